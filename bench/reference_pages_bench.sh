#!/usr/bin/env bash
# Times the reference pages of generated API models (no parse) at growing class counts, so that the
# time per class shows whether the output steps stay linear. Arguments: class counts (default 500 1000 2000 4000).
# Environment: QUILLMARK_BUILD_DIR (default build/).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLMARK_BUILD_DIR:-$root/build}"
"$root/scripts/build" >/dev/null
"$build/bench/reference_pages_bench" "$@"
