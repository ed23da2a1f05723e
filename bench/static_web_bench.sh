#!/usr/bin/env bash
# Times the static-web emitter on a generated render tree of 10,001 nodes with 1,000 distinct looks
# (1,000 cards of ten nodes, each card with an inline SVG icon): the first emission with every class new,
# a later emission with every class known, the 1,000 inline icons alone, the stylesheet, and one media
# variant of the whole tree, each the median and the best of BENCH_RUNS (default 30) in CPU time of its
# one thread (so that a shared machine's other work does not count); and the peak memory of the whole run
# (GNU time). Environment: QUILLMARK_BUILD_DIR (default build/), BENCH_RUNS.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLMARK_BUILD_DIR:-$root/build}"
runs="${BENCH_RUNS:-30}"

[ -x /usr/bin/time ] || { echo "static_web_bench: GNU time is missing (scripts/install-deps installs it)" >&2; exit 1; }
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target lumora_static_web_bench >/dev/null

out="$(mktemp "${TMPDIR:-/tmp}/static-web-bench.XXXXXX")"
trap 'rm -f "$out" "$out.time"' EXIT
/usr/bin/time -v -o "$out.time" "$build/bench/lumora_static_web_bench" "$runs" >"$out"
peak_kib="$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$out.time")"
awk -v peak="$peak_kib" '
  { median[$1] = $2; best[$1] = $3 }
  END {
    printf "nodes per tree:        %d (%d classes; %d KiB of HTML, %d KiB of stylesheet)\n", median["nodes"], median["classes"], median["html_kib"], median["css_kib"]
    printf "                       median    best  (of %d runs)\n", median["runs"]
    printf "first emission:        %6.2f  %6.2f ms\n", median["first_ms"], best["first_ms"]
    printf "later emission:        %6.2f  %6.2f ms\n", median["later_ms"], best["later_ms"]
    printf "  of it 1,000 icons:   %6.2f  %6.2f ms\n", median["icons_ms"], best["icons_ms"]
    printf "stylesheet:            %6.2f  %6.2f ms\n", median["stylesheet_ms"], best["stylesheet_ms"]
    printf "media variant:         %6.2f  %6.2f ms (%d KiB)\n", median["variant_ms"], best["variant_ms"], median["variant_kib"]
    printf "peak memory:           %.1f MiB (whole run)\n", peak / 1024
  }' "$out"
