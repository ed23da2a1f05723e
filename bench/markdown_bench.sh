#!/usr/bin/env bash
# Times a README written as one long paragraph, 1 to 32 MB: the Markdown converter alone (markdown_bench,
# best of BENCH_RUNS runs, and the plain road up to 4 MB with the same HTML), then the whole road: `build`
# of a one-header library whose tag holds that README, and `site build` of a site with that project (best
# wall time of BENCH_RUNS, peak memory, seconds per MB). Up to 4 MB the site is built once more on the
# plain road (QUILLMARK_MARKDOWN_PIECES=0) and the two output trees must be the same. Any failure fails the
# bench. Environment: QUILLMARK_BUILD_DIR (default build/), BENCH_RUNS (default 3), BENCH_SIZES (MB,
# default "1 2 4 8 16 32").
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLMARK_BUILD_DIR:-$root/build}"
runs="${BENCH_RUNS:-3}"
sizes="${BENCH_SIZES:-1 2 4 8 16 32}"
cli="$build/bin/quillmark-cli"

[ -x /usr/bin/time ] || { echo "markdown_bench: GNU time is missing (scripts/install-deps installs it)" >&2; exit 1; }
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target markdown_bench quillmark-cli >/dev/null

work="$(mktemp -d "${TMPDIR:-/tmp}/quillmark-markdown-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

echo "converter (markdown_to_html, best of $runs):"
"$build/bench/markdown_bench" "$runs" |
  awk 'NR == 1 { printf "%-4s %10s %10s %10s %10s\n", "MB", "pieces_s", "s/MB", "plain_s", "s/MB"; next }
       { printf "%-4s %10s %10s %10s %10s\n", $1, $2, $3, ($4 == "" ? "-" : $4), ($5 == "" ? "-" : $5) }'

export HOME="$work/.home" GIT_CONFIG_NOSYSTEM=1 TZ=UTC
mkdir -p "$HOME"
# The README of `MB` megabytes, the same lines the converter bench uses.
readme() {
  awk -v bytes="$(($1 * 1000 * 1000))" 'BEGIN {
    line[0] = "The widget keeps *samples* and `settings`, see [the guide](docs/guide.md) for more."
    line[1] = "Bare addresses such as https://example.org/widgets and www.example.org link themselves."
    line[2] = "Its **options** are few: ![logo](images/logo.png \"Logo\") and <kbd>Ctrl</kbd> &amp; more."
    line[3] = "Read [the API][api] or mail widgets@example.org about `Widget::size()` today."
    out = "# Widget\n\n[api]: docs/api.html\n"; printf "%s\n", out; n = length(out) + 1
    for (i = 0; n < bytes; i++) { printf "%s\n", line[i % 4]; n += length(line[i % 4]) + 1 }
  }'
}

echo
echo "whole road (best of $runs; peak memory of that run):"
printf "%-4s %8s %8s %10s %12s %12s\n" MB build_s site_s site_s/MB site_peak_MiB same_tree
for mb in $sizes; do
  w="$work/$mb"
  mkdir -p "$w/repo/include" "$w/site/projects/p"
  readme "$mb" > "$w/repo/README.md"
  printf '#pragma once\n/// A widget.\nstruct Widget { int n; };\n' > "$w/repo/include/w.h"
  echo '{"format":1,"build":{"includes":["include"],"readme":"README.md"}}' > "$w/repo/.quillmark"
  git -C "$w/repo" init -q -b main
  git -C "$w/repo" add -A
  git -C "$w/repo" -c user.name=bench -c user.email=bench@example.invalid -c commit.gpgsign=false commit -qm r
  git -C "$w/repo" tag 1.0.0
  echo '{"format":1,"slug":"p","name":"p","build":{"source_path":"../../../repo"}}' > "$w/site/projects/p/.quillmark-project"
  echo '{"format":1,"title":"S","output":"./output","projects":[{"config":"projects/p/.quillmark-project"}],"home":{"sections":[{"type":"projects"}]}}' \
    > "$w/site/.quillmark-site"

  /usr/bin/time -f '%e' -o "$w/build.time" "$cli" build "$w/site/projects/p/.quillmark-project" --porcelain > "$w/build.log" 2>&1 ||
    { echo "markdown_bench: build failed at $mb MB:" >&2; tail -5 "$w/build.log" >&2; exit 1; }
  : > "$w/site.runs"
  for ((i = 0; i < runs; i++)); do
    rm -rf "$w/site/output"
    /usr/bin/time -f '%e %M' -o "$w/site.time" "$cli" site build "$w/site/.quillmark-site" --porcelain > "$w/site.log" 2>&1 ||
      { echo "markdown_bench: site build failed at $mb MB:" >&2; tail -5 "$w/site.log" >&2; exit 1; }
    cat "$w/site.time" >> "$w/site.runs"
  done
  read -r site_s site_kib < <(sort -n "$w/site.runs" | head -1)
  same="-"
  if [ "$mb" -le 4 ]; then
    mv "$w/site/output" "$w/pieces"
    QUILLMARK_MARKDOWN_PIECES=0 "$cli" site build "$w/site/.quillmark-site" --porcelain > "$w/plain.log" 2>&1 ||
      { echo "markdown_bench: plain site build failed at $mb MB" >&2; exit 1; }
    if diff -r -q -x .quillmark-batches "$w/pieces" "$w/site/output" > "$w/diff.txt"; then same=yes; else
      echo "markdown_bench: the output trees differ at $mb MB:" >&2; head -5 "$w/diff.txt" >&2; exit 1
    fi
  fi
  awk -v mb="$mb" -v b="$(cat "$w/build.time")" -v s="$site_s" -v k="$site_kib" -v same="$same" \
    'BEGIN { printf "%-4s %8s %8s %10.3f %12.0f %12s\n", mb, b, s, s / mb, k / 1024, same }'
  rm -rf "$w"
done
