#!/usr/bin/env bash
# Times the desktop configurator model-level on the shipped layouts: build_app, and one refresh after a
# keystroke with a site open (input event, recorded edit, render and diff); median and best of BENCH_RUNS
# builds (default 20) and of 20 keystrokes each. Environment: QUILLMARK_BUILD_DIR (default build/), BENCH_RUNS.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLMARK_BUILD_DIR:-$root/build}"
runs="${BENCH_RUNS:-20}"

[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target configurator_bench >/dev/null
"$build/bench/configurator_bench" "$root/assets" "$runs" |
  awk '{ printf "%-10s median %7.3f ms, best %7.3f ms\n", $1, $2, $3 }'
