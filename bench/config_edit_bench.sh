#!/usr/bin/env bash
# Times 1,000 successive edits of a site configuration of 200 projects (config_edit_bench) in the system's
# temporary folder, or in TMPDIR when it is set, and prints the time per edit.
# Environment: QUILLMARK_BUILD_DIR (default build/).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLMARK_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target config_edit_bench >/dev/null
"$build/bench/config_edit_bench"
