#!/usr/bin/env bash
# Times the compile of pathological layout folders (deep nesting, long traversals, large expansions,
# many attributes, long chains of bases and links, inheritance that multiplies) through the strata_dump
# test tool, and reports wall time, peak memory, the objects built and the messages logged.
# Environment: QUILLMARK_BUILD_DIR (default build/), STRATA_DUMP (default the tool of that build),
# BENCH_TIMEOUT (seconds per case, default 120), BENCH_MEMORY (KiB of address space per case, default
# 8 GiB, so that a case that multiplies cannot exhaust the machine), BENCH_CASES (names, default all).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLMARK_BUILD_DIR:-$root/build}"
timeout_s="${BENCH_TIMEOUT:-120}"
memory_kb="${BENCH_MEMORY:-8388608}"
cases="${BENCH_CASES:-nesting nesting_bases traversal expansion nested_expansion wide_expansion attributes bases links
  overrides fanout merges inherited_chain qualified_links deep_unresolved}"

[ -x /usr/bin/time ] || { echo "strata_bench: GNU time is missing (scripts/install-deps installs it)" >&2; exit 1; }
if [ -z "${STRATA_DUMP:-}" ]; then
  cmake --build "$build" --target strata_dump >/dev/null
  STRATA_DUMP="$build/tests/strata/strata_dump"
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/strata-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# Each generator writes one layout file to standard output.
gen_nesting() { awk 'BEGIN { for (i = 0; i < 10000; i++) printf "%*sL%d:\n", i, "", i; printf "%*sEnd\n", 10000, "" }'; }
gen_nesting_bases() {
  awk 'BEGIN { print "Base"; for (i = 0; i < 10000; i++) printf "%*sL%d << Base:\n", i, "", i; printf "%*sEnd\n", 10000, "" }'
}
gen_traversal() { awk 'BEGIN { for (i = 0; i < 100000; i++) printf "L%d/", i; print "A: 1" }' | sed 's|/A: 1|: 1|'; }
gen_expansion() { awk 'BEGIN { for (i = 0; i < 20; i++) printf "(a,b) "; print ": 1" }' | sed 's| :|:|'; }
gen_nested_expansion() { awk 'BEGIN { for (i = 0; i < 20; i++) printf "%*s(a%d,b%d):\n", i, "", i, i; printf "%*sA: 1\n", 20, "" }'; }
gen_attributes() { awk 'BEGIN { print "Panel:"; for (i = 0; i < 1048576; i++) printf "  A%d: %d\n", i, i }'; }
gen_bases() { awk 'BEGIN { print "L0"; for (i = 1; i <= 100000; i++) printf "L%d << L%d\n", i, i - 1 }'; }
gen_links() { awk 'BEGIN { print "A0: 1"; for (i = 1; i <= 100000; i++) printf "A%d: A%d\n", i, i - 1 }'; }
gen_overrides() { awk 'BEGIN { for (i = 0; i < 50000; i++) printf "@S%d:\n  Fill: %d\n", i, i }'; }
gen_fanout() { awk 'BEGIN { print "L0:\n  A: 1"; for (i = 1; i <= 40; i++) printf "L%d:\n  C << L%d\n  D << L%d\n", i, i - 1, i - 1 }'; }
gen_wide_expansion() { awk 'BEGIN { printf "A ("; for (i = 0; i < 150000; i++) printf "a%d,", i; print "z): 1" }'; }
gen_inherited_chain() { awk 'BEGIN { print "L0:\n  A0: 0"; for (i = 1; i <= 50000; i++) printf "L%d << L%d:\n  A%d: %d\n", i, i - 1, i, i }'; }
gen_qualified_links() {
  awk 'BEGIN { print "L0:\n  A: 1"; for (i = 1; i <= 50000; i++) printf "L%d:\n  A: L%d/A\n", i, i - 1 }'
}
gen_deep_unresolved() {
  awk 'BEGIN { for (i = 0; i < 255; i++) printf "L%d/", i; print "Deep:"; for (i = 0; i < 50000; i++) printf "  A%d: Missing\n", i }'
}
gen_merges() { awk 'BEGIN { print "L0:\n  C:\n    A: 1"; for (i = 1; i <= 50000; i++) printf "L%d << L%d:\n  C\n", i, i - 1 }'; }

printf '%-17s %9s %9s %10s  %s\n' case "input KB" "wall s" "peak MiB" "result"
for name in $cases; do
  dir="$work/$name"
  mkdir -p "$dir"
  "gen_$name" >"$dir/case.sta"
  size_kb=$(( $(stat -c %s "$dir/case.sta") / 1024 ))
  code=0
  (ulimit -v "$memory_kb"; exec /usr/bin/time -f '%e %M' -o "$work/time.txt" timeout "$timeout_s" \
    "$STRATA_DUMP" --stats "$dir") >"$work/out.txt" 2>"$work/err.txt" || code=$?
  read -r wall peak < <(tail -n 1 "$work/time.txt") || { wall="?"; peak=0; }
  case "$code" in
    0) result="$(head -c 200 "$work/out.txt" | head -n 1)" ;;
    124) result="timeout after ${timeout_s} s"; wall=">$timeout_s" ;;
    *) result="failed (exit $code) $(grep -m1 -oE 'Segmentation fault|AddressSanitizer[^ ]*|std::[a-z_]+|terminate[a-z ]*' "$work/err.txt" || true)" ;;
  esac
  printf '%-17s %9d %9s %10.1f  %s\n' "$name" "$size_kb" "$wall" "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')" "$result"
  rm -rf "$dir"
done
