#!/usr/bin/env bash
# Times quillmark's start-up offscreen to its first screenshot: LUMORA_SHOT with the shortest delay, so a
# run is start-up, the first frame, the screenshot and quit. Reports the median and best wall time of
# BENCH_RUNS runs (default 15) and the median peak resident memory (GNU time), with settings in a private
# folder. Environment: QUILLMARK_BUILD_DIR (default build/), BENCH_RUNS.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLMARK_BUILD_DIR:-$root/build}"
runs="${BENCH_RUNS:-15}"

[ -x /usr/bin/time ] || { echo "desktop_start_bench: GNU time is missing (scripts/install-deps installs it)" >&2; exit 1; }
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target quillmark quillmark_assets >/dev/null

home="$(mktemp -d "${TMPDIR:-/tmp}/quillmark-bench.XXXXXX")"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/config" "$home/runtime"
chmod 700 "$home/runtime"
for i in $(seq "$runs"); do
  env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=offscreen \
    LUMORA_SHOT="$home/shot.png" LUMORA_SHOT_DELAY=1 \
    /usr/bin/time -f "%e %M" -o "$home/time.$i" "$build/bin/quillmark" >/dev/null 2>&1
  [ -s "$home/shot.png" ] || { echo "desktop_start_bench: run $i wrote no screenshot" >&2; exit 1; }
  rm -f "$home/shot.png"
done
walls="$(cat "$home"/time.* | awk '{ print $1 }' | sort -n)"
rss="$(cat "$home"/time.* | awk '{ print $2 }' | sort -n)"
median() { awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
printf 'runs: %d\n' "$runs"
printf 'start-up to first screenshot and quit: median %.0f ms, best %.0f ms\n' \
  "$(echo "$walls" | median | awk '{ print $1 * 1000 }')" "$(echo "$walls" | head -n 1 | awk '{ print $1 * 1000 }')"
printf 'peak resident memory: median %.1f MiB\n' "$(echo "$rss" | median | awk '{ print $1 / 1024 }')"
