#!/usr/bin/env bash
# Documents the include trees of eight Debian library packages with `quillmark-cli build` and with Doxygen
# (EXTRACT_ALL), and reports for each: files, wall time, CPU time (user + system) and peak memory of both
# (GNU time), the ratios of quillmark's to Doxygen's, the classes and structs that both found, that only
# quillmark found and that only Doxygen found, and whether one more build on the reference road (one unit
# per header and no shared work: QUILLMARK_PARSE_PREAMBLE=0, untimed) writes the very same output tree and
# Error lines. The bench fails when any library's tree or Error lines differ.
#   fmt (libfmt-dev), nlohmann (nlohmann-json3-dev), spdlog (libspdlog-dev, with the defines of
#   `pkg-config --cflags spdlog`), spdlog-ho (the same headers without them: its default, header-only
#   mode), yaml-cpp (libyaml-cpp-dev), toml++ (libtomlplusplus-dev, with its pkg-config defines), glm
#   (libglm-dev), CLI11 (libcli11-dev), googletest (libgtest-dev and libgmock-dev).
# Classes are "1/2/3": found by both, by quillmark only, by Doxygen only.
# Doxygen runs over the same files (*.h, *.hpp, *.cpp, recursive) with the same defines and its default
# settings besides EXTRACT_ALL (see doxyfile below); a second, untimed run writes XML, from which its class
# list is read. Names are compared
# without their namespaces and without blanks (Doxygen writes "vec< 3, T >", quillmark "vec<3, T>"); unions
# count for neither. The names behind each count go to $BENCH_KEEP/<library>.{both,quillmark,doxygen}
# when BENCH_KEEP is set.
# Doxygen and the libraries are installed here when missing; nothing else uses them.
# A second table (page_trust_table, below the loop) reads each library's pages again: member cards of deleted
# functions marked "= delete", local links whose page or anchor is missing, and anchor ids with a blank
# (bench/page_trust_counts.py); comment words taken for tags (elements HTML does not have), links without
# text, and end tags that close nothing or out of order, elements left open and blocks in a paragraph
# (bench/page_html_check.py). The bench fails when a word is taken for a tag or a link has no text.
# Each round runs quillmark then Doxygen, so both meet the same load; of each, the round of median wall time
# counts (the machine is shared, so wall times are noisy; CPU times less so).
# Environment: QUILLMARK_BUILD_DIR (default build/), BENCH_RUNS (default 3 rounds), BENCH_LIBRARIES
# (default: all nine, names as above), BENCH_KEEP (a folder for the name lists).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLMARK_BUILD_DIR:-$root/build}"
runs="${BENCH_RUNS:-3}"
libraries="${BENCH_LIBRARIES:-fmt nlohmann spdlog spdlog-ho yaml-cpp toml++ glm CLI11 googletest}"
cli="$build/bin/quillmark-cli"

[ -x /usr/bin/time ] || { echo "library_bench: GNU time is missing (scripts/install-deps installs it)" >&2; exit 1; }
command -v python3 >/dev/null || { echo "library_bench: python3 is missing (scripts/install-deps installs it)" >&2; exit 1; }
packages=(doxygen libfmt-dev nlohmann-json3-dev libspdlog-dev libyaml-cpp-dev libtomlplusplus-dev libglm-dev
  libcli11-dev libgtest-dev libgmock-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target quillmark-cli >/dev/null

work="$(mktemp -d "${TMPDIR:-/tmp}/quillmark-library-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# name -> include folders and defines (NAME or NAME=VALUE), separated by "|".
library_set() {
  case "$1" in
    fmt) echo "/usr/include/fmt|" ;;
    nlohmann) echo "/usr/include/nlohmann|" ;;
    spdlog) echo "/usr/include/spdlog|$(pkg-config --cflags-only-other spdlog | tr ' ' '\n' | sed -n 's/^-D//p' | xargs)" ;;
    spdlog-ho) echo "/usr/include/spdlog|" ;;
    yaml-cpp) echo "/usr/include/yaml-cpp|" ;;
    toml++) echo "/usr/include/toml++|$(pkg-config --cflags-only-other tomlplusplus | tr ' ' '\n' | sed -n 's/^-D//p' | xargs)" ;;
    glm) echo "/usr/include/glm|" ;;
    CLI11) echo "/usr/include/CLI|" ;;
    googletest) echo "/usr/include/gtest /usr/include/gmock|" ;;
    *) echo "library_bench: unknown library $1" >&2; exit 1 ;;
  esac
}

# Runs a command under GNU time; prints "<wall s> <cpu s> <peak KiB>".
measure() {
  /usr/bin/time -v -o "$work/time.txt" "$@" >/dev/null 2>&1 || true
  awk -F': ' '
    /Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; wall = s }
    /User time/ { user = $2 } /System time/ { sys = $2 }
    /Maximum resident set size/ { peak = $2 }
    END { printf "%.2f %.2f %d\n", wall, user + sys, peak }' "$work/time.txt"
}

median() {  # "<wall> <cpu> <peak>" lines on stdin: the one of median wall time
  sort -n -k1,1 | awk '{ line[NR] = $0 } END { print line[int((NR + 1) / 2)] }'
}

# Doxygen's own defaults (`doxygen -g`: HTML, LaTeX, search index, header listings) with EXTRACT_ALL, over
# the set's folders and defines; HAVE_DOT off, since Graphviz is not installed (Doxygen then draws its own
# class diagrams). The untimed run that lists the classes writes XML alone.
doxyfile() {  # output folder, timed|xml, folders, defines
  local out="$1" kind="$2" folders="$3" defines="$4"
  cat "$work/Doxyfile.defaults"
  cat <<EOF
OUTPUT_DIRECTORY = $out
INPUT = $folders
RECURSIVE = YES
FILE_PATTERNS = *.h *.hpp *.cpp
EXTRACT_ALL = YES
PREDEFINED = $defines
HAVE_DOT = NO
QUIET = YES
WARNINGS = NO
WARN_IF_UNDOCUMENTED = NO
EOF
  if [ "$kind" = xml ]; then
    printf 'GENERATE_HTML = NO\nGENERATE_LATEX = NO\nGENERATE_XML = YES\n'
  fi
}

doxygen -g "$work/Doxyfile.defaults" >/dev/null

printf '%-10s %5s | %-26s | %-26s | %-17s | %-15s | %s\n' library files "quillmark: wall  CPU  peak" \
  "Doxygen: wall  CPU  peak" "x: wall CPU peak" "classes 1/2/3" "reference road"
failed=""
for library in $libraries; do
  IFS='|' read -r folders defines <<<"$(library_set "$library")"
  # shellcheck disable=SC2086
  files="$(find $folders -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) | wc -l)"
  dir="$work/$library"
  mkdir -p "$dir"
  python3 - "$dir/lib.quillmark" "$dir/out" "$folders" "$defines" <<'EOF'
import json, sys
path, out, folders, defines = sys.argv[1:]
json.dump({"defines": defines.split(), "includes": folders.split(), "output": out}, open(path, "w"), indent=2)
EOF
  doxyfile "$dir/dox-timed" timed "$folders" "$defines" >"$dir/Doxyfile.html"
  doxyfile "$dir/dox-xml" xml "$folders" "$defines" >"$dir/Doxyfile.xml"
  : >"$dir/quill.runs"
  : >"$dir/dox.runs"
  for run in $(seq 1 "$runs"); do
    measure "$cli" build "$dir/lib.quillmark" --porcelain >>"$dir/quill.runs"
    measure doxygen "$dir/Doxyfile.html" >>"$dir/dox.runs"
  done
  quill="$(median <"$dir/quill.runs")"
  dox="$(median <"$dir/dox.runs")"
  "$cli" build "$dir/lib.quillmark" --porcelain >"$dir/shared.log" 2>&1 || true
  sed "s|\"$dir/out\"|\"$dir/out-alone\"|" "$dir/lib.quillmark" >"$dir/alone.quillmark"
  QUILLMARK_PARSE_PREAMBLE=0 "$cli" build "$dir/alone.quillmark" --porcelain >"$dir/alone.log" 2>&1 || true
  same="same"
  # diff names a missing tree only on standard error, so a road that wrote nothing is caught here
  if [ ! -f "$dir/out/api.json" ] || [ ! -f "$dir/out-alone/api.json" ]; then
    same="a road wrote no tree"
  else
    differing="$( (diff -rq "$dir/out" "$dir/out-alone" 2>&1 || true) | wc -l)"
    [ "$differing" -eq 0 ] || same="$differing differ"
  fi
  diff -q <(grep -P '^E\t' "$dir/shared.log" | sort) <(grep -P '^E\t' "$dir/alone.log" | sort) >/dev/null ||
    same+=", Error lines differ"
  [ "$same" = same ] || failed+=" $library"
  doxygen "$dir/Doxyfile.xml" >/dev/null 2>&1 || true

  counts="$(python3 - "$dir/out/api.json" "$dir/dox-xml/xml/index.xml" "${BENCH_KEEP:-}" "$library" <<'EOF'
import collections, json, os, sys, xml.etree.ElementTree as ET
api, index, keep, library = sys.argv[1:]
ours = collections.Counter(e["name"].replace(" ", "") for e in json.load(open(api)) if e["kind"] in ("class", "struct"))
root = ET.parse(index).getroot()
namespaces = {c.findtext("name") for c in root.iter("compound") if c.get("kind") == "namespace"}
def local(name):
    parts = name.split("::")
    for i in range(len(parts) - 1, 0, -1):
        if "::".join(parts[:i]) in namespaces:
            return "::".join(parts[i:])
    return name
theirs = collections.Counter(local(c.findtext("name")).replace(" ", "") for c in root.iter("compound")
                             if c.get("kind") in ("class", "struct"))
both, only_ours, only_theirs = ours & theirs, ours - theirs, theirs - ours
if keep:
    os.makedirs(keep, exist_ok=True)
    for suffix, names in (("both", both), ("quillmark", only_ours), ("doxygen", only_theirs)):
        with open(os.path.join(keep, library + "." + suffix), "w") as f:
            f.writelines(n + "\n" for n in sorted(names.elements()))
print(sum(both.values()), sum(only_ours.values()), sum(only_theirs.values()))
EOF
)"
  read -r qw qc qp <<<"$quill"
  read -r dw dc dp <<<"$dox"
  read -r both only_ours only_theirs <<<"$counts"
  awk -v l="$library" -v f="$files" -v qw="$qw" -v qc="$qc" -v qp="$qp" -v dw="$dw" -v dc="$dc" -v dp="$dp" \
    -v b="$both" -v o="$only_ours" -v t="$only_theirs" -v s="$same" 'BEGIN {
    printf "%-10s %5d | %6.2f s %6.2f s %5.0f MiB | %6.2f s %6.2f s %5.0f MiB | %5.2f %5.2f %5.2f | %-15s | %s\n",
           l, f, qw, qc, qp / 1024, dw, dc, dp / 1024, (dw > 0 ? qw / dw : 0), (dc > 0 ? qc / dc : 0),
           (dp > 0 ? qp / dp : 0), b " / " o " / " t, s }'
done

# --- Page trust counts: a table of its own, read from the pages the loop above wrote ---
page_trust_table() {
  local library counts deleted dangling spaced tags textless faults
  printf '\n%-10s | %14s | %20s | %15s | %14s | %14s | %11s\n' library "deleted marked" "dangling local links" \
    "ids with blanks" "words as tags" "textless links" "HTML faults"
  for library in $libraries; do
    [ -d "$work/$library/out" ] || continue
    counts="$(python3 "$root/bench/page_trust_counts.py" "$work/$library/out")"
    read -r deleted dangling spaced <<<"$counts"
    read -r tags textless faults <<<"$(python3 "$root/bench/page_html_check.py" --count "$work/$library/out")"
    printf '%-10s | %14d | %20d | %15d | %14d | %14d | %11d\n' "$library" "$deleted" "$dangling" "$spaced" \
      "$tags" "$textless" "$faults"
    [ "$tags" -eq 0 ] && [ "$textless" -eq 0 ] || lost_words+=" $library"
  done
}
lost_words=""
page_trust_table
[ -z "$lost_words" ] || echo "library_bench: comment words taken for tags or links without text in:$lost_words" >&2
# --- end of page trust counts ---
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) hardware threads"
if [ -n "$failed" ]; then
  echo "library_bench: the output differs from the reference road's for:$failed" >&2
  exit 1
fi
[ -z "$lost_words" ] || exit 1
