#!/usr/bin/env bash
# Times the engine's parse run on two header sets against the floor of the same files checked by
# `clang++ -fsyntax-only` in parallel, and reports wall time, peak memory and the ratio.
#   (a) 400 generated headers, each including <map>, <regex> and <string> with one documented struct;
#   (b) the headers of an installed library (nlohmann-json3-dev's /usr/include/nlohmann).
# Runs bin/quillmark-cli build <config> --porcelain on a legacy configuration over each set.
# Environment: QUILLMARK_BUILD_DIR (default build/), BENCH_RUNS (default 3; the best run counts),
# BENCH_LIBRARY (default /usr/include/nlohmann).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLMARK_BUILD_DIR:-$root/build}"
runs="${BENCH_RUNS:-3}"
library="${BENCH_LIBRARY:-/usr/include/nlohmann}"
threads="$(nproc)"

[ -x /usr/bin/time ] || { echo "parse_bench: GNU time is missing (scripts/install-deps installs it)" >&2; exit 1; }
command -v clang++ >/dev/null || { echo "parse_bench: clang++ is missing" >&2; exit 1; }
[ -d "$library" ] || { echo "parse_bench: $library is missing (apt-get install nlohmann-json3-dev)" >&2; exit 1; }

"$root/scripts/build" >/dev/null
engine=("$build/bin/quillmark-cli" build)
engine_tail=(--porcelain)
engine_name="bin/quillmark-cli build --porcelain"

work="$(mktemp -d "${TMPDIR:-/tmp}/quillmark-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/generated"
for i in $(seq -w 1 400); do
  cat >"$work/generated/record_$i.h" <<EOF
#pragma once
#include <map>
#include <regex>
#include <string>

/// Record number $i: a name and its patterns.
struct Record$i {
    /// What the record is called.
    std::string name;
    /// Patterns by key.
    std::map<std::string, std::regex> patterns;
};
EOF
done

# A legacy single-file configuration over one include entry.
write_config() {  # name include_dir
  printf '{\n  "includes": [\n    "%s"\n  ],\n  "output": "%s"\n}' "$2" "$work/out-$1" >"$work/$1.quillmark"
}

# Runs a command under GNU time; prints "<wall seconds> <peak KiB>".
measure() {
  /usr/bin/time -v -o "$work/time.txt" "$@" >/dev/null 2>&1 || true
  awk -F': ' '
    /Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; wall = s }
    /Maximum resident set size/ { peak = $2 }
    END { printf "%.2f %d\n", wall, peak }' "$work/time.txt"
}

best_of() {  # runs the measurement $runs times, keeps the fastest
  local best="" line
  for _ in $(seq 1 "$runs"); do
    line="$(measure "$@")"
    if [ -z "$best" ] || awk -v a="${line%% *}" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then best="$line"; fi
  done
  echo "$best"
}

bench_set() {  # name folder
  local name="$1" dir="$2" files count
  write_config "$name" "$dir"
  files="$work/$name.files"
  find "$dir" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) | sort >"$files"
  count="$(wc -l <"$files")"

  read -r engine_wall engine_peak < <(best_of "${engine[@]}" "$work/$name.quillmark" "${engine_tail[@]}")
  read -r floor_wall _ < <(best_of xargs -a "$files" -P "$threads" -n 1 clang++ -fsyntax-only -x c++ -std=c++17)
  awk -v n="$name" -v c="$count" -v ew="$engine_wall" -v ep="$engine_peak" -v fw="$floor_wall" 'BEGIN {
    printf "%-10s %5d files   engine %7.2f s  peak %7.1f MiB   floor %7.2f s   ratio %5.2f\n",
           n, c, ew, ep / 1024, fw, (fw > 0 ? ew / fw : 0) }'
}

echo "engine: $engine_name; floor: clang++ -fsyntax-only, xargs -P $threads; best of $runs runs"
bench_set generated "$work/generated"
bench_set library "$library"
