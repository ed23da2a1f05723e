#!/usr/bin/env bash
# Times the site Build panel model-level on the shipped layouts: LINES porcelain lines (default 10000) fed
# to its line handler one at a time, then again with a render and diff after every BATCH lines (default
# 100), as the window coalesces its refreshes. Environment: QUILLMARK_BUILD_DIR (default build/), LINES, BATCH.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLMARK_BUILD_DIR:-$root/build}"

[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target build_panel_bench >/dev/null
"$build/bench/build_panel_bench" "$root/assets" "${LINES:-10000}" "${BATCH:-100}"
