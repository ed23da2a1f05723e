#!/usr/bin/env bash
# Generates the input of bench/site_bench.sh: a site of PROJECTS projects, each a git repository with
# VERSIONS release tags and CLASSES classes per version spread over headers of ten, named after their
# project as the classes of different libraries are, documented with `quillmark-cli build`, as a real
# site's version folders are.
# Usage: site_bench_gen.sh <quillmark-cli> <work_dir>   Environment: PROJECTS, VERSIONS, CLASSES.
set -euo pipefail
cli="$1"
work="$2"
projects="${PROJECTS:-10}"
versions="${VERSIONS:-3}"
classes="${CLASSES:-116}"

export HOME="$work/.home" GIT_CONFIG_NOSYSTEM=1 TZ=UTC
mkdir -p "$HOME" "$work/repos" "$work/site/projects"

# One header: classes first..last of project p at release v (a later release adds a method to each).
header() {  # header <p> <v> <first> <last>
  local p="$1" v="$2" c m
  echo "#pragma once"
  echo "#include <cstddef>"
  echo
  echo "namespace proj$p {"
  for ((c = $3; c <= $4; c++)); do
    cat <<CPP

/// P${p}Widget$c keeps a buffer of samples and the settings that shape it.
///
/// It is copied cheaply and can be shared between threads once built. Release $v.
class P${p}Widget$c {
public:
    /// How samples are combined.
    enum class Mode { Sum, Mean, Max };

    /// Makes an empty widget with the given capacity.
    explicit P${p}Widget$c(std::size_t capacity);
CPP
    for ((m = 0; m < 6 + v; m++)); do
      cat <<CPP
    /// Returns the value of step $m, scaled by \`factor\`.
    /// @param factor scale applied to the result
    /// @param mode how the samples are combined
    double step$m(double factor, Mode mode) const;
CPP
    done
    cat <<CPP
    /// Number of samples held.
    std::size_t size() const;

    int weight = 0;        ///< Weight of this widget among its siblings.
    double bias = 0.0;     ///< Offset added to every result.
};
CPP
  done
  echo
  echo "}  // namespace proj$p"
}

for ((p = 1; p <= projects; p++)); do
  repo="$work/repos/proj$p"
  mkdir -p "$repo/include/proj$p" "$repo/docs"
  printf '# proj%s\n\nA generated library for the site benchmark.\n' "$p" > "$repo/README.md"
  printf 'MIT License\n\nCopyright (c) 2026 proj%s\n' "$p" > "$repo/LICENSE"
  printf '# Guide\n\n## Building\n\nCall `make`.\n\n## Using\n\nInclude the headers.\n' > "$repo/docs/guide.md"
  cat > "$repo/.quillmark" <<JSON
{
  "format": 1,
  "build": {
    "includes": ["include/proj$p"],
    "external": ["include"],
    "readme": "README.md",
    "license": "LICENSE",
    "topics": [ { "slug": "guide", "label": "Guide", "title": "Guide", "source": "docs/guide.md" } ],
    "api_groups": [ { "name": "Core", "files": ["include/proj$p/widgets0.h"] } ]
  }
}
JSON
  git -C "$repo" init -q -b main
  for ((v = 0; v < versions; v++)); do
    for ((first = 0, h = 0; first < classes; first += 10, h++)); do
      last=$((first + 9 < classes - 1 ? first + 9 : classes - 1))
      header "$p" "$v" "$first" "$last" > "$repo/include/proj$p/widgets$h.h"
    done
    date="2025-0$((v + 1))-15T10:00:00"
    git -C "$repo" add -A
    GIT_AUTHOR_DATE="$date" GIT_COMMITTER_DATE="$date" git -C "$repo" -c user.name=bench \
      -c user.email=bench@example.invalid -c commit.gpgsign=false commit -q -m "release 1.$v.0"
    git -C "$repo" tag "1.$v.0"
  done

  mkdir -p "$work/site/projects/proj$p"
  cat > "$work/site/projects/proj$p/.quillmark-project" <<JSON
{
  "format": 1,
  "slug": "proj$p",
  "name": "proj$p",
  "tagline": "Generated project $p",
  "build": { "source_path": "../../../repos/proj$p" }
}
JSON
done

entries=""
for ((p = 1; p <= projects; p++)); do
  entries+="${entries:+, }{ \"config\": \"projects/proj$p/.quillmark-project\" }"
done
cat > "$work/site/.quillmark-site" <<JSON
{
  "format": 1,
  "title": "Bench site",
  "description": "A generated site",
  "copyright": "(c) 2026",
  "output": "./output",
  "branding": { "tab_text": "Bench" },
  "projects": [ $entries ],
  "home": { "sections": [ { "type": "description" }, { "type": "projects" } ] }
}
JSON

# Every version of every project, built from its tags as a real site's folders are.
for ((p = 1; p <= projects; p++)); do
  "$cli" build "$work/site/projects/proj$p/.quillmark-project" --porcelain > "$work/build-proj$p.log" 2>&1 ||
    { echo "site_bench_gen: build of proj$p failed:"; tail -20 "$work/build-proj$p.log"; exit 1; } >&2
done
