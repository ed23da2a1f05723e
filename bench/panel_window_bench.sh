#!/usr/bin/env bash
# Times the configurator's window offscreen (1000 x 700) opening each card panel with BENCH_ITEMS
# entries (default "1000 5000 20000"): configuration opened, tab clicked, widgets made, laid out and
# painted (and the part after the model's render); one process a figure, with the memory it gained and
# the widgets the window holds. With BENCH_PLAIN=1 also the plain road (a widget for every item) at the
# sizes in BENCH_PLAIN_ITEMS (default "1000"), which grows far faster. Environment: QUILLMARK_BUILD_DIR
# (default build/), BENCH_ITEMS, BENCH_PANELS (default "socials projects dependencies downloads"),
# BENCH_PLAIN, BENCH_PLAIN_ITEMS.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLMARK_BUILD_DIR:-$root/build}"
items="${BENCH_ITEMS:-1000 5000 20000}"
panels="${BENCH_PANELS:-socials projects dependencies downloads}"

[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target panel_window_bench >/dev/null
run() {
  QT_QPA_PLATFORM=offscreen "$build/bench/panel_window_bench" "$root/assets" "$@" 2>/dev/null |
    awk -v road="$road" '{ printf "%-13s %-5s %6d items: %7.1f ms (window %7.1f ms), memory +%6.1f MB, %5d widgets\n",
                                  $1, road, $2, $3, $6, $4, $5 }'
}
for panel in $panels; do
  road=lists
  for n in $items; do run "$panel" "$n"; done
  if [ "${BENCH_PLAIN:-0}" = 1 ]; then
    road=plain
    for n in ${BENCH_PLAIN_ITEMS:-1000}; do run "$panel" "$n" plain; done
  fi
done
