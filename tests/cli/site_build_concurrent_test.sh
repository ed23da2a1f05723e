#!/usr/bin/env bash
# Three `site build`s of the demo site started together over one output: each either builds or refuses at
# once with the line naming the output folder and the run that holds it, and what is left equals a clean
# build's output. Then the same for `build` of one project's version.
# Usage: site_build_concurrent_test.sh <repository root> <build folder> <work folder>
set -euo pipefail
root="$1"
build="$2"
work="$3"
. "$(dirname "${BASH_SOURCE[0]}")/demo_copies.sh"

demo_copies clean together
"$cli" site build --strict "$work/clean/.quillmark-site" >"$work/clean.log" 2>&1 || { cat "$work/clean.log"; fail "clean build"; }

# Every run that did not build refused: no other error, and no run fails part-way.
check_runs() {
  local what="$1" refusal="$2" built=0
  shift 2
  for log in "$@"; do
    if [ "$(cat "$log.rc")" = 0 ]; then
      built=$(( built + 1 ))
    elif [ "$(grep -c '^E' "$log")" != 1 ] || ! grep -q "$refusal" "$log"; then
      cat "$log"; fail "a $what run failed other than by refusing"
    fi
  done
  [ "$built" -ge 1 ] || fail "no $what run built"
  echo "$what: $built of $# runs built, the others refused"
}

logs=()
for run in 1 2 3; do
  log="$work/together-$run.log"
  logs+=("$log")
  ( rc=0; "$cli" site build --porcelain "$work/together/.quillmark-site" >"$log" 2>&1 || rc=$?; echo "$rc" >"$log.rc" ) &
done
wait
check_runs "site build" "^E	\[Site\] Refusing output folder $work/together/output: another site build.* is writing it; run again once it has finished$" "${logs[@]}"

diff <(list "$work/clean/output") <(list "$work/together/output") || fail "the output lists other files than a clean build's"
# Bytes too, but for the record of the run's own file stamps, which no two outputs share.
diff -r --no-dereference -x .quillmark-batches "$work/clean/output" "$work/together/output" || fail "the output differs from a clean build's"

# One project's versions folder: the same rule for `build`.
project="$(find "$work/demo" -name .quillmark-project -path '*/projects/*' -print -quit)"
[ -n "$project" ] || fail "the demo has no project configuration"
label="$(ls "$(dirname "$project")/versions" | head -1)"
logs=()
for run in 1 2 3; do
  log="$work/version-$run.log"
  logs+=("$log")
  ( rc=0; "$cli" build --working-tree "$project" "$label" --porcelain >"$log" 2>&1 || rc=$?; echo "$rc" >"$log.rc" ) &
done
wait
check_runs "build" "^E	Error: Refusing versions folder $(dirname "$project")/versions: another build.* is writing it; run again once it has finished$" "${logs[@]}"
rm -rf "$work"
