#!/usr/bin/env bash
# Times the UI framework core on a generated component of 10,000 nodes (a list of 2,000 entries with
# four children each): one render-tree build, one render (build plus diff against the previous tree, with
# the selection moved and one text changed in between) and the diff alone, each the median and the best of
# BENCH_RUNS (default 30); and the peak memory of the whole run (GNU time).
# Environment: QUILLMARK_BUILD_DIR (default build/), BENCH_RUNS.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLMARK_BUILD_DIR:-$root/build}"
runs="${BENCH_RUNS:-30}"

[ -x /usr/bin/time ] || { echo "render_bench: GNU time is missing (scripts/install-deps installs it)" >&2; exit 1; }
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target lumora_render_bench >/dev/null

out="$(mktemp "${TMPDIR:-/tmp}/lumora-bench.XXXXXX")"
trap 'rm -f "$out" "$out.time"' EXIT
/usr/bin/time -v -o "$out.time" "$build/bench/lumora_render_bench" "$runs" >"$out"
peak_kib="$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$out.time")"
awk -v peak="$peak_kib" '
  { median[$1] = $2; best[$1] = $3 }
  END {
    printf "nodes per tree:      %d\n", median["nodes"]
    printf "                     median    best  (of %d runs)\n", median["runs"]
    printf "build:               %6.2f  %6.2f ms\n", median["build_ms"], best["build_ms"]
    printf "render (build+diff): %6.2f  %6.2f ms, %d patches\n", median["render_ms"], best["render_ms"], median["patches_per_render"]
    printf "diff alone:          %6.2f  %6.2f ms\n", median["diff_ms"], best["diff_ms"]
    printf "peak memory:         %.1f MiB (whole run)\n", peak / 1024
  }' "$out"
