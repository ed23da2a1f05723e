#!/usr/bin/env bash
# Times the desktop runtime's SVG animation on our own animated icons (a spinner, a pulsing dot, the
# CSS-animated logo) and on generated SVGs of 128 KiB to 1 MiB with 1,000 animations per MiB: one parse,
# one frame and one recolouring of that frame, each the median of BENCH_RUNS (default 400; a twentieth of
# that for the generated ones). The last columns are the parse and frame times per MiB: flat when the cost
# grows linearly with the text.
# Environment: QUILLMARK_BUILD_DIR (default build/), BENCH_RUNS.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLMARK_BUILD_DIR:-$root/build}"
runs="${BENCH_RUNS:-400}"

[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target svg_frame_bench >/dev/null

"$build/bench/svg_frame_bench" "$runs" "$root/assets/lumora/icons/spinner.svg" "$root/assets/lumora/icons/pulse.svg" \
  "$root/assets/app/icons/quillmark.svg" |
  awk '
    BEGIN {
      printf "%-18s %9s %6s %10s %10s %11s %13s %13s\n", "input", "bytes", "tracks", "parse us", "frame us", "recolour us", "parse ms/MiB", "frame ms/MiB"
    }
    {
      mib = $2 / 1048576
      printf "%-18s %9d %6d %10.2f %10.2f %11.2f %13.2f %13.2f\n", $1, $2, $3, $4, $5, $6, $4 / 1000 / mib, $5 / 1000 / mib
    }'
