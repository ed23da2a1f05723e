#!/usr/bin/env bash
# Makes a site of real header libraries: each named Debian include folder becomes a git repository with
# two release tags (the same headers), documented by `quillmark-cli build`, and the site lists them all.
# The site bench reads its page and sidebar sizes; the screenshots of a long-named library come from it.
# Usage: site_library_gen.sh <quillmark-cli> <work_dir> <name>=<include folder> ...
#   for example fmt=/usr/include/fmt nlohmann=/usr/include/nlohmann CLI11=/usr/include/CLI
# The site configuration is <work_dir>/site/.quillmark-site, its output <work_dir>/site/output.
set -euo pipefail
cli="$1"
work="$2"
shift 2
[ $# -gt 0 ] || { echo "usage: site_library_gen.sh <quillmark-cli> <work_dir> <name>=<include folder> ..." >&2; exit 2; }

export HOME="$work/.home" GIT_CONFIG_NOSYSTEM=1 TZ=UTC
mkdir -p "$HOME" "$work/repos" "$work/site/projects"
entries=""
for library in "$@"; do
  name="${library%%=*}"
  folder="${library#*=}"
  [ -d "$folder" ] || { echo "site_library_gen: $folder is not a folder (is its package installed?)" >&2; exit 1; }
  repo="$work/repos/$name"
  mkdir -p "$repo/include"
  cp -R "$folder" "$repo/include/"
  printf '# %s\n\nThe headers of %s as Debian ships them.\n' "$name" "$name" > "$repo/README.md"
  cat > "$repo/.quillmark" <<JSON
{
  "format": 1,
  "build": { "includes": ["include/$(basename "$folder")"], "external": ["include"], "readme": "README.md" }
}
JSON
  git -C "$repo" init -q -b main
  for tag in 1.0.0 1.1.0; do
    echo "$tag" > "$repo/VERSION"
    git -C "$repo" add -A
    GIT_AUTHOR_DATE="2025-01-15T10:00:00" GIT_COMMITTER_DATE="2025-01-15T10:00:00" git -C "$repo" -c user.name=bench \
      -c user.email=bench@example.invalid -c commit.gpgsign=false commit -q -m "release $tag"
    git -C "$repo" tag "$tag"
  done
  mkdir -p "$work/site/projects/$name"
  cat > "$work/site/projects/$name/.quillmark-project" <<JSON
{
  "format": 1,
  "slug": "$name",
  "name": "$name",
  "tagline": "The $name headers",
  "build": { "source_path": "../../../repos/$name" }
}
JSON
  "$cli" build "$work/site/projects/$name/.quillmark-project" --porcelain > "$work/build-$name.log" 2>&1 ||
    { echo "site_library_gen: build of $name failed:"; tail -20 "$work/build-$name.log"; exit 1; } >&2
  entries+="${entries:+, }{ \"config\": \"projects/$name/.quillmark-project\" }"
done
cat > "$work/site/.quillmark-site" <<JSON
{
  "format": 1,
  "title": "Libraries",
  "description": "Header libraries as Debian ships them",
  "copyright": "(c) 2026",
  "output": "./output",
  "branding": { "tab_text": "Libraries" },
  "projects": [ $entries ],
  "home": { "sections": [ { "type": "description" }, { "type": "projects" } ] }
}
JSON
