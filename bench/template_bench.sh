#!/usr/bin/env bash
# Times parsing and rendering of a 1 MB template with a 10,000-round loop (site_template_bench,
# best of 7 runs in one process) and reports the process's peak memory (GNU time).
# Environment: QUILLMARK_BUILD_DIR (default build/).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLMARK_BUILD_DIR:-$root/build}"

[ -x /usr/bin/time ] || { echo "template_bench: GNU time is missing (scripts/install-deps installs it)" >&2; exit 1; }
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target site_template_bench >/dev/null

work="$(mktemp -d "${TMPDIR:-/tmp}/quillmark-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
/usr/bin/time -v -o "$work/time.txt" "$build/bench/site_template_bench"
awk -F': ' '/Maximum resident set size/ { printf "peak memory %.1f MiB\n", $2 / 1024 }' "$work/time.txt"
