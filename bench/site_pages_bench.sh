#!/usr/bin/env bash
# Times the site page renderer on N version cards (a versions page, two downloads per card) and on N API
# header rows with their selection variants, for N = 250, 500, 1,000 and 2,000 (or the counts given as
# arguments), each count in a process of its own on a fresh renderer: CPU time of its one thread, the time
# per card and per row, and the peak memory of that process (GNU time). The page components are the
# renderer tests' fixtures unless BENCH_FRAMEWORK, BENCH_PAGES and BENCH_IMAGES name other folders (for
# example assets/lumora, assets/templates/site/pages and assets/templates/site/framework/images).
# Environment: QUILLMARK_BUILD_DIR (default build/).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLMARK_BUILD_DIR:-$root/build}"
fixtures="$root/tests/site/pages/fixtures"
framework="${BENCH_FRAMEWORK:-$fixtures/framework}"
pages="${BENCH_PAGES:-$fixtures/pages}"
images="${BENCH_IMAGES:-$fixtures/images}"
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(250 500 1000 2000)

[ -x /usr/bin/time ] || { echo "site_pages_bench: GNU time is missing (scripts/install-deps installs it)" >&2; exit 1; }
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target site_pages_bench >/dev/null

out="$(mktemp "${TMPDIR:-/tmp}/site-pages-bench.XXXXXX")"
trap 'rm -f "$out" "$out.time"' EXIT
printf "%7s %9s %9s %9s %10s %9s %10s %9s\n" count "init ms" "cards ms" "per card" "rows ms" "per row" "css KiB" "peak MiB"
for count in "${counts[@]}"; do
  /usr/bin/time -v -o "$out.time" "$build/bench/site_pages_bench" "$framework" "$pages" "$images" "$count" >"$out"
  peak_kib="$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$out.time")"
  awk -v peak="$peak_kib" '{
      for (i = 1; i < NF; i += 2) v[$i] = $(i + 1)
      printf "%7d %9.1f %9.1f %6.0f us %10.1f %6.0f us %10d %9.1f\n", v["count"], v["init_ms"], v["cards_ms"],
             1000 * v["cards_ms"] / v["count"], v["rows_ms"], 1000 * v["rows_ms"] / v["count"], v["css_kib"], peak / 1024
    }' "$out"
done
