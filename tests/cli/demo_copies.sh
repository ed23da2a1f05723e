# Sourced by the tests that build the demo site: `demo_copies <copy>...` makes the demo in $work (with the
# programs of $build, from the repository at $root) and a copy of its site without the output for each name;
# `fail` ends the test; `list` prints a folder's entries with their kinds and link targets, sorted.
cli="$build/bin/quillmark-cli"

demo_copies() {
  rm -rf "$work"
  mkdir -p "$work"
  QUILLMARK_BUILD_DIR="$build" QUILLMARK_DEMO_DIR="$work/demo" "$root/scripts/demo" --no-build >"$work/demo.log" 2>&1 ||
    { cat "$work/demo.log"; exit 1; }
  local copy
  for copy in "$@"; do
    cp -R "$work/demo/site" "$work/$copy"
    rm -rf "$work/$copy/output"
  done
}

fail() { echo "FAIL: $*" >&2; exit 1; }

list() { (cd "$1" && find . -printf '%y %p %l\n' | LC_ALL=C sort); }
