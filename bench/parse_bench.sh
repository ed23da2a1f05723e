#!/usr/bin/env bash
# Times the engine's parse run on three header sets against the floor of the same files checked by
# `clang++ -fsyntax-only` in parallel, and reports wall time, CPU time (user + system), peak memory, the
# ratio and the Error lines; each set is built twice, with the shared preambles (headers that many files
# include, parsed once) and without them (QUILLMARK_PARSE_PREAMBLE=0), and the two output folders and Error
# lines are compared: "pages same" means every file of both is byte for byte the same.
#   generated: 400 headers, each including <map>, <regex> and <string> with one documented struct;
#   nlohmann:  the headers of nlohmann-json3-dev (/usr/include/nlohmann);
#   spdlog:    the headers of libspdlog-dev (/usr/include/spdlog), with the defines of `pkg-config --cflags spdlog`.
# Runs bin/quillmark-cli build <config> --porcelain on a legacy configuration over each set. Build and floor
# run back to back, so that a machine that other work shares slows both alike; the best run of each counts.
# Afterwards each Error line's location is looked up among the errors that clang++ reports for the same
# header compiled as an included file: "not from clang++" counts those it does not report.
# Environment: QUILLMARK_BUILD_DIR (default build/), BENCH_RUNS (default 3).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLMARK_BUILD_DIR:-$root/build}"
runs="${BENCH_RUNS:-3}"
threads="$(nproc)"

[ -x /usr/bin/time ] || { echo "parse_bench: GNU time is missing (scripts/install-deps installs it)" >&2; exit 1; }
command -v clang++ >/dev/null || { echo "parse_bench: clang++ is missing" >&2; exit 1; }
for dir in /usr/include/nlohmann /usr/include/spdlog; do
  [ -d "$dir" ] || { echo "parse_bench: $dir is missing (scripts/install-deps installs it)" >&2; exit 1; }
done

"$root/scripts/build" >/dev/null
cli="$build/bin/quillmark-cli"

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

# A legacy single-file configuration over one include entry, with the defines given (NAME or NAME=VALUE).
write_config() {  # config_file output include_dir define...
  local config="$1" output="$2" dir="$3" defines="" d
  shift 3
  for d in "$@"; do defines+="${defines:+, }\"$d\""; done
  printf '{\n  "defines": [%s],\n  "includes": [\n    "%s"\n  ],\n  "output": "%s"\n}' \
    "$defines" "$dir" "$output" >"$config"
}

# Runs a command under GNU time; prints "<wall seconds> <cpu seconds> <peak KiB>". Its standard output goes
# to $2.
measure() {  # output_file command...
  local output="$1"
  shift
  /usr/bin/time -v -o "$work/time.txt" "$@" >"$output" 2>/dev/null || true
  awk -F': ' '
    /Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; wall = s }
    /User time/ { user = $2 } /System time/ { sys = $2 }
    /Maximum resident set size/ { peak = $2 }
    END { printf "%.2f %.2f %d\n", wall, user + sys, peak }' "$work/time.txt"
}

faster() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

bench_set() {  # name folder define...
  local name="$1" dir="$2" files count flags=() d run
  shift 2
  for d in "$@"; do flags+=("-D$d"); done
  write_config "$work/$name.quillmark" "$work/out-$name" "$dir" "$@"
  write_config "$work/$name-alone.quillmark" "$work/out-$name-alone" "$dir" "$@"
  files="$work/$name.files"
  find "$dir" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) | sort >"$files"
  count="$(wc -l <"$files")"

  local best_engine="" best_alone="" best_floor="" line
  for run in $(seq 1 "$runs"); do
    line="$(measure "$work/$name.log" "$cli" build "$work/$name.quillmark" --porcelain)"
    if [ -z "$best_engine" ] || faster "${line%% *}" "${best_engine%% *}"; then best_engine="$line"; fi
    line="$(measure "$work/$name-alone.log" env QUILLMARK_PARSE_PREAMBLE=0 "$cli" build "$work/$name-alone.quillmark" --porcelain)"
    if [ -z "$best_alone" ] || faster "${line%% *}" "${best_alone%% *}"; then best_alone="$line"; fi
    line="$(measure /dev/null xargs -a "$files" -P "$threads" -n 1 clang++ -fsyntax-only -x c++ -std=c++17 "${flags[@]}")"
    if [ -z "$best_floor" ] || faster "${line%% *}" "${best_floor%% *}"; then best_floor="$line"; fi
  done

  # The pages and the Error lines of the two builds.
  local pages="pages same" differing
  differing="$( (diff -rq "$work/out-$name" "$work/out-$name-alone" || true) | wc -l)"
  [ "$differing" -eq 0 ] || pages="pages differ ($differing files)"
  if ! diff -q <(grep -P '^E\t' "$work/$name.log" | sort) <(grep -P '^E\t' "$work/$name-alone.log" | sort) >/dev/null; then
    pages+=", Error lines differ"
  fi

  # Error locations (file:line:col) of the build, and of clang++ on each header included from a main file.
  local errors unexplained=0
  errors="$(grep -cP '^E\t' "$work/$name.log" || true)"
  if [ "$errors" -gt 0 ]; then
    grep -P '^E\t\[Parser\] ' "$work/$name.log" | sed -E 's/^E\t\[Parser\] ([^ ]+:[0-9]+:[0-9]+): .*/\1/' |
      sort -u >"$work/$name.engine-errors" || true
    # shellcheck disable=SC2016
    xargs -a "$files" -P "$threads" -n 1 bash -c 'header="${*: -1}"; set -- "${@:1:$#-1}"
      printf "#include \"%s\"\n" "$header" | clang++ -fsyntax-only -x c++ -std=c++17 "$@" - 2>&1 || true' \
      bash "${flags[@]}" | grep -E 'error: ' | sed -E 's/^([^ ]+:[0-9]+:[0-9]+): .*/\1/' | sort -u >"$work/$name.clang-errors" || true
    unexplained="$(comm -23 "$work/$name.engine-errors" "$work/$name.clang-errors" | wc -l)"
  fi

  read -r engine_wall engine_cpu engine_peak <<<"$best_engine"
  read -r alone_wall alone_cpu alone_peak <<<"$best_alone"
  read -r floor_wall floor_cpu _ <<<"$best_floor"
  awk -v n="$name" -v c="$count" -v ew="$engine_wall" -v ec="$engine_cpu" -v ep="$engine_peak" -v aw="$alone_wall" \
    -v ac="$alone_cpu" -v ap="$alone_peak" -v fw="$floor_wall" -v fc="$floor_cpu" -v e="$errors" -v u="$unexplained" \
    -v pg="$pages" 'BEGIN {
    printf "%-10s %4d files | shared %6.2f s %7.2f s CPU %6.0f MiB | alone %6.2f s %7.2f s CPU %6.0f MiB | floor %6.2f s %7.2f s CPU | wall ratio %4.2f | Error lines %3d (%d not from clang++) | %s\n",
           n, c, ew, ec, ep / 1024, aw, ac, ap / 1024, fw, fc, (fw > 0 ? ew / fw : 0), e, u, pg }'
}

echo "build: bin/quillmark-cli build --porcelain, shared preambles and alone (QUILLMARK_PARSE_PREAMBLE=0); floor: clang++ -fsyntax-only, xargs -P $threads; best of $runs runs, back to back"
mapfile -t spdlog_defines < <(pkg-config --cflags-only-other spdlog 2>/dev/null | tr ' ' '\n' | sed -n 's/^-D//p')
bench_set generated "$work/generated"
bench_set nlohmann /usr/include/nlohmann
bench_set spdlog /usr/include/spdlog "${spdlog_defines[@]}"
