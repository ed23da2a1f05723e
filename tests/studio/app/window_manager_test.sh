#!/bin/sh
# The program on an X server with a real window manager (openbox), driven by real keys (xdotool): text typed
# in the Text view, Ctrl+Q asks, the window manager's close (Alt+F4) on the question is its Cancel and leaves
# the window usable, then Ctrl+Q and Enter save the text and quit. The saved file must hold the typed bytes.
# Usage: window_manager_test.sh BIN_DIR. Exits 77 (skipped) when xvfb-run, openbox or xdotool is missing.
set -u

if [ "${1:-}" = "--inside" ]; then
    bin=$2
    work=$3
    fail() {
        echo "FAIL: $*"
        [ -s "$work/openbox.log" ] && sed 's/^/openbox: /' "$work/openbox.log"
        shot failed
        exit 1
    }
    # Polls a condition every 50 ms for at most the given seconds.
    wait_for() {
        seconds=$1
        shift
        tries=$((seconds * 20))
        while ! "$@" >/dev/null 2>&1; do
            tries=$((tries - 1))
            [ "$tries" -gt 0 ] || return 1
            sleep 0.05
        done
    }
    # The program's windows that are shown: the main one, and a dialog when one is open.
    shown_windows() {
        for window in $(xdotool search --class '^quillmark$' 2>/dev/null); do
            xwininfo -id "$window" 2>/dev/null | grep -q 'IsViewable' && echo "$window"
        done
    }
    windows_are() { [ "$(shown_windows | wc -l)" -eq "$1" ]; }
    shot() { command -v xwd >/dev/null && xwd -root -silent >"$work/$1.xwd" 2>/dev/null; }
    running() { kill -0 "$app" 2>/dev/null; }
    # Waits (at most 20 s) until the program has used no CPU time for 200 ms: it has handled every key sent
    # so far. A fixed pause is not enough on a loaded machine.
    settle() {
        tries=100
        last=""
        while [ "$tries" -gt 0 ]; do
            now=$(awk '{print $14 + $15}' "/proc/$app/stat" 2>/dev/null) || return 0
            [ "$now" = "$last" ] && return 0
            last=$now
            tries=$((tries - 1))
            sleep 0.2
        done
    }

    # The window manager is the machine's, not the program under test: one that cannot take the screen
    # (seen on a heavily loaded machine) is started again, and after three tries the test is skipped.
    managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    for try in 1 2 3; do
        openbox >"$work/openbox.log" 2>&1 &
        wm=$!
        wait_for 20 managed && break
        kill "$wm" 2>/dev/null
        wait "$wm" 2>/dev/null
        echo "openbox did not take the screen (try $try):"
        sed 's/^/openbox: /' "$work/openbox.log"
        [ "$try" -lt 3 ] || exit 77
    done

    mkdir -p "$work/config" "$work/runtime"
    chmod 700 "$work/runtime"
    env -u LUMORA_THEME -u LUMORA_SHOT -u LUMORA_SHOT2 -u LUMORA_CLICK -u LUMORA_WIDTH -u LUMORA_HEIGHT \
        -u QUILLMARK_DEV_OPEN QT_QPA_PLATFORM=xcb HOME="$work" XDG_CONFIG_HOME="$work/config" \
        XDG_RUNTIME_DIR="$work/runtime" "$bin/quillmark" "$work/site/.quillmark-site" >"$work/app.log" 2>&1 &
    app=$!
    wait_for 60 windows_are 1 || fail "the window did not show"
    main=$(shown_windows | head -1)
    xdotool windowactivate --sync "$main" || fail "the window did not take the focus"
    sleep 0.5
    settle

    # The site opens with the focus on its title: back past the sidebar's five entries to the Text view tab,
    # Enter, Tab into the text, replace it.
    for _ in 1 2 3 4 5 6; do xdotool key shift+Tab; done
    settle
    xdotool key Return
    settle
    xdotool key Tab ctrl+a
    xdotool type --delay 10 '{"title": "Typed"}'
    settle
    xdotool key ctrl+q
    wait_for 15 windows_are 2 || fail "Ctrl+Q asked nothing"
    settle
    xdotool key alt+F4
    wait_for 15 windows_are 1 || fail "the question did not go on the window manager's close"
    running || fail "the window manager's close on the question ended the program"
    settle

    xdotool key ctrl+q
    wait_for 15 windows_are 2 || fail "after the closed question, Ctrl+Q asked nothing: the window is stuck"
    settle
    xdotool key Return
    wait_for 30 sh -c "! kill -0 $app" || fail "Enter on the question did not quit"
    wait "$app"
    kill "$wm" 2>/dev/null
    printf '{"title": "Typed"}' >"$work/expected"
    cmp "$work/expected" "$work/site/.quillmark-site" || fail "the saved file is not the typed text"
    echo "PASS"
    exit 0
fi

bin=${1:?usage: window_manager_test.sh BIN_DIR}
for tool in xvfb-run openbox xdotool xprop xwininfo; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (scripts/install-deps installs it)"
        exit 77
    fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/quillmark-cli" site init "$work/site" >/dev/null || exit 1
timeout 170 xvfb-run -a -s "-screen 0 1280x800x24" sh "$0" --inside "$bin" "$work"
status=$?
[ "$status" -eq 0 ] || cat "$work/app.log"
exit "$status"
