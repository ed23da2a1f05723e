#!/usr/bin/env bash
# Times the desktop configurator model-level on the shipped layouts: build_app, and one refresh after a
# keystroke with a site open (input event, recorded edit, render and diff); median and best of BENCH_RUNS
# builds (default 20) and of 20 keystrokes each. Then each list panel with BENCH_ITEMS entries (default
# 5000): the configuration opened, the panel shown and rendered, median and best of BENCH_PANEL_RUNS
# (default 3), and the memory the process gained. Environment: QUILLMARK_BUILD_DIR (default build/),
# BENCH_RUNS, BENCH_ITEMS, BENCH_PANEL_RUNS.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLMARK_BUILD_DIR:-$root/build}"
runs="${BENCH_RUNS:-20}"
items="${BENCH_ITEMS:-5000}"
panel_runs="${BENCH_PANEL_RUNS:-3}"

[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target configurator_bench >/dev/null
"$build/bench/configurator_bench" "$root/assets" "$runs" |
  awk '{ printf "%-10s median %7.3f ms, best %7.3f ms\n", $1, $2, $3 }'
for panel in socials policies projects topics dependencies downloads; do
  "$build/bench/configurator_bench" "$root/assets" "$panel_runs" "$panel" "$items" |
    awk -v items="$items" '/^panel_/ { printf "%-20s %6d items: median %9.1f ms, best %9.1f ms", $1, items, $2, $3 }
                           /^memory_/ { printf ", memory +%.1f MB\n", $2 }'
done
