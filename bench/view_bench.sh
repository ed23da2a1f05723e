#!/usr/bin/env bash
# Times the desktop view offscreen on a generated list of 500 entries (2,002 nodes): building the widgets
# of the whole tree, the first frame of a 1000 x 700 window, and refreshes that change 1, 50 and 500 texts
# (render, diff, patches, layout and repaint), each the median and the best of BENCH_RUNS (default 20);
# and the peak memory of the whole run (GNU time). Aims: the whole tree under 150 ms, a 50-text refresh
# under 8 ms.
# Environment: QUILLMARK_BUILD_DIR (default build/), BENCH_RUNS.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLMARK_BUILD_DIR:-$root/build}"
runs="${BENCH_RUNS:-20}"

[ -x /usr/bin/time ] || { echo "view_bench: GNU time is missing (scripts/install-deps installs it)" >&2; exit 1; }
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target lumora_view_bench >/dev/null

out="$(mktemp "${TMPDIR:-/tmp}/lumora-view-bench.XXXXXX")"
trap 'rm -f "$out" "$out.time"' EXIT
QT_QPA_PLATFORM=offscreen /usr/bin/time -v -o "$out.time" "$build/bench/lumora_view_bench" "$runs" \
  "$root/assets/lumora" >"$out" 2>/dev/null
peak_kib="$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$out.time")"
awk -v peak="$peak_kib" -v runs="$runs" '
  { median[$1] = $2; best[$1] = $3; extra[$1] = $4; parts[$1] = sprintf("%.1f + %.1f + %.1f + %.1f", $5, $6, $7, $8) }
  END {
    printf "nodes per tree:          %d (%d list entries)\n", median["nodes"], best["nodes"]
    printf "                          median     best  (of %d runs)\n", runs
    printf "build the whole tree:    %7.2f  %7.2f ms\n", median["build"], best["build"]
    printf "first frame (1000x700):  %7.2f           ms, once\n", median["first_frame"]
    printf "refresh,   1 change:     %7.2f  %7.2f ms, %3d patches (%s)\n", median["refresh_1"], best["refresh_1"], extra["refresh_1"], parts["refresh_1"]
    printf "refresh,  50 changes:    %7.2f  %7.2f ms, %3d patches (%s)\n", median["refresh_50"], best["refresh_50"], extra["refresh_50"], parts["refresh_50"]
    printf "refresh, 500 changes:    %7.2f  %7.2f ms, %3d patches (%s)\n", median["refresh_500"], best["refresh_500"], extra["refresh_500"], parts["refresh_500"]
    printf "                         (medians of render and diff + patches + layout + repaint)\n"
    printf "peak memory:             %.1f MiB (whole run)\n", peak / 1024
  }' "$out"
