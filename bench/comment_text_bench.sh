#!/usr/bin/env bash
# Times the comment text steps of the reference pages on one comment of growing size (comment_text_bench,
# thread CPU time, best of three), so that the time per MB shows each step stays linear. Arguments: sizes in
# KiB (default 128 256 512 1024). Environment: QUILLMARK_BUILD_DIR (default build/).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLMARK_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target comment_text_bench >/dev/null
"$build/bench/comment_text_bench" "$@"
