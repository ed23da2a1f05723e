#!/usr/bin/env bash
# `site build` of the demo site killed (SIGKILL) at several moments of its run, one run after the other over
# the same output: after every kill no page, stylesheet, script, manifest or download in the output is
# empty or cut short, and a run after the kills leaves exactly what a clean build of the same site does.
# Usage: site_build_kill_test.sh <repository root> <build folder> <work folder>
set -euo pipefail
root="$1"
build="$2"
work="$3"
. "$(dirname "${BASH_SOURCE[0]}")/demo_copies.sh"

# Two copies of the built demo site without its output: one built clean, one built under the kills.
demo_copies clean killed

# Every file a run wrote is whole: no empty file, every page ends its document, every JSON file parses,
# every staged download is its source's bytes. A temporary file of an unfinished write, and the lock file
# of a run killed while it took the lock, are not part of the site and are not looked at.
check_whole() {
  python3 - "$1" "$work/killed/downloads" "$2" <<'PY' || exit 1
import json, os, sys
out, sources, moment = sys.argv[1:4]
def fail(what, path):
    sys.exit("FAIL: %s: %s %s" % (moment, what, os.path.relpath(path, out)))
for folder, _, names in os.walk(out):
    for name in names:
        path = os.path.join(folder, name)
        if name.startswith(".quillmark-write-") or name == ".quillmark-lock" or not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            data = f.read()
        if not data:
            fail("empty file", path)
        if name.endswith(".html") and not data.rstrip(b"\n").endswith(b"</html>"):
            fail("page cut short", path)
        if name.endswith((".json", ".webmanifest")):
            try:
                json.loads(data)
            except ValueError:
                fail("JSON cut short", path)
        if os.path.basename(folder) == "downloads" and name.endswith(".tar.gz"):
            with open(os.path.join(sources, name), "rb") as f:
                if f.read() != data:
                    fail("download cut short", path)
PY
}

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

start="$(now_ms)"
"$cli" site build --strict "$work/clean/.quillmark-site" >"$work/clean.log" 2>&1 || { cat "$work/clean.log"; fail "clean build"; }
took=$(( $(now_ms) - start ))
check_whole "$work/clean/output" "clean build"

# Kills spread over the length of a whole run, one run after the other over what the last one left.
kills=0
left_unfinished=0
for step in $(seq 1 20); do
  delay_ms=$(( took * step / 20 ))
  "$cli" site build "$work/killed/.quillmark-site" >/dev/null 2>&1 &
  pid=$!
  sleep "$(printf '%d.%03d' $(( delay_ms / 1000 )) $(( delay_ms % 1000 )))"
  if kill -KILL "$pid" 2>/dev/null; then kills=$(( kills + 1 )); fi
  wait "$pid" 2>/dev/null || true
  if [ -d "$work/killed/output" ]; then
    check_whole "$work/killed/output" "after a kill at ${delay_ms} ms"
    if [ -n "$(find "$work/killed/output" -name '.quillmark-write-*' -print -quit)" ]; then
      left_unfinished=$(( left_unfinished + 1 ))
    fi
  fi
done
[ "$kills" -ge 8 ] || fail "only $kills of 20 runs were still running when killed"

"$cli" site build --strict "$work/killed/.quillmark-site" >"$work/again.log" 2>&1 || { cat "$work/again.log"; fail "build after the kills"; }
check_whole "$work/killed/output" "build after the kills"
# The same files, links and bytes as the clean build, and no unfinished write left behind.
diff <(list "$work/clean/output") <(list "$work/killed/output") || fail "the output after the kills lists other files than a clean build's"
# Bytes too, but for the record of the run's own file stamps, which no two outputs share.
diff -r --no-dereference -x .quillmark-batches "$work/clean/output" "$work/killed/output" || fail "the output after the kills differs from a clean build's"
echo "site build killed $kills times (a whole run took $took ms; $left_unfinished kills left an unfinished write); the next run's output equals a clean build's"
rm -rf "$work"
