#!/usr/bin/env bash
# End-to-end test of the window: starts the real ConvertFromZentu in a virtual X server with a
# window manager and drives it with xdotool as a user would. Screenshots of the window, of the
# whole screen, of the browse dialog and of both boxes go to <build>/e2e/screenshots.
#
#   scripts/test-gui-e2e.sh BUILD_DIR
#
# BUILD_DIR holds a native build of ConvertFromZentu and make-sample-log; `bash scripts/stage.sh
# gui-e2e` makes one and runs this on it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/x-session.sh

build=${1:?usage: scripts/test-gui-e2e.sh BUILD_DIR}
exe=$(realpath "$build/src/qt-window/app/ConvertFromZentu")
[ -x "$exe" ] || { echo "FAIL: no executable at $exe" >&2; exit 1; }

out=$(realpath -m "$build/e2e")
rm -rf "$out"
mkdir -p "$out/screenshots" "$out/work"
work="$out/work"
shots="$out/screenshots"
samplelog=$(realpath "$build/tools/sample-log/make-sample-log")

app_pid=''
cleanup() {
    [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null || true
    stop_x_session
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    import -window root "$shots/failure-screen.png" 2>/dev/null || true
    echo "(screen at the failure: $shots/failure-screen.png)" >&2
    exit 1
}

# The first visible window whose name is exactly $1, waiting up to 10 s for it.
window_named() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# Waits up to 10 s for the window $1 to go away.
window_gone() {
    for _ in $(seq 100); do
        xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable' || return 0
        sleep 0.1
    done
    return 1
}

# How far the centre of the window $1, frame included, lies from the centre of the screen, as
# "DX DY" in half pixels.
offset_from_centre() {
    local extents x y w h sw sh
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)
    [ -n "$extents" ] || return 1
    read -r left right top bottom <<<"$extents"
    read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4}
        /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
    read -r sw sh < <(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
    echo $(( 2 * (x - left) + w + left + right - sw )) $(( 2 * (y - top) + h + top + bottom - sh ))
}

# The fraction of strongly red pixels in an image: the stop icon's share of a box.
red_share() {
    convert "$1" -fx '(r>0.6 && g<0.35 && b<0.35) ? 1 : 0' -format '%[fx:mean]' info:
}

# Waits for the box captioned with the application title, saves its screenshot as NAME.png, checks
# the share of red pixels in it (the stop icon is red) against RED_TEST, and dismisses it with
# Enter.
answer_box() {
    local name=$1 red_test=$2 what=$3 box share
    box=$(window_named Convertfromzentu) || fail "no $what"
    sleep 0.3
    import -frame -window "$box" "$shots/$name.png" || fail "no screenshot of the $what"
    share=$(red_share "$shots/$name.png")
    awk -v s="$share" "BEGIN {exit !(s $red_test)}" ||
        fail "the $what: its share of red pixels, $share, is not $red_test"
    xdotool key Return
    window_gone "$box" || fail "Enter did not dismiss the $what"
}

echo "== starting Xvfb and openbox"
start_x_session "$out" || fail "no X session"

echo "== starting ConvertFromZentu on $DISPLAY"
log="$work/cq log.bin"
"$samplelog" --records 3 --trailing 2 "$log"
"$samplelog" --records 3 --trailing 2 "$out/original.bin"
"$samplelog" --records 3 --corrected "$out/corrected.bin"
(cd "$work" && exec "$exe") >"$out/app.log" 2>&1 &
app_pid=$!
window=$(window_named 'Correct log file Zentu test') || fail "the main window did not come up"
xdotool windowactivate --sync "$window" 2>/dev/null || true
sleep 0.3

geometry=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$geometry" = 397x77 ] || fail "the window is $geometry, not 397x77 (377x57 and a 10-pixel border)"
title=$(xprop -id "$window" _NET_WM_NAME)
[ "$title" = '_NET_WM_NAME(UTF8_STRING) = "Correct log file Zentu test"' ] ||
    fail "the window's caption is $title"
# The taskbar groups and names the window by its class: the application title.
xprop -id "$window" WM_CLASS | grep -q '"Convertfromzentu"' ||
    fail "the window's class is not the application title: $(xprop -id "$window" WM_CLASS)"
import -frame -window "$window" "$shots/window.png" || fail "no screenshot of the window"

# Centred to the pixel, frame included. The window manager adds the frame, with its title bar,
# only as the window comes up.
centred() {
    local dx dy
    read -r dx dy <<<"$1"
    [ -n "$dy" ] && [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ]
}
offset=''
for _ in $(seq 20); do
    offset=$(offset_from_centre "$window") || true
    centred "$offset" && break
    sleep 0.1
done
centred "$offset" ||
    fail "the whole window is not centred on the screen: its centre is off by ($offset) half pixels"
import -window root "$shots/screen.png" || fail "no screenshot of the screen"

echo "== Alt+keypad Down in the field opens the browse dialog"
xdotool key alt+KP_Down
dialog=$(window_named Browse) || fail "Alt+keypad Down did not open the browse dialog"
sleep 0.3
import -frame -window "$dialog" "$shots/browse-dialog.png" || fail "no screenshot of the dialog"
xdotool key Escape
window_gone "$dialog" || fail "Escape did not close the browse dialog"

echo "== converting a log: type its path and Alt+X (types nothing), Tab, Alt+Down (stays), Enter"
xdotool type --delay 20 "$log"
xdotool key alt+x Tab alt+Down Return
answer_box information-box "< 0.001" \
    "information box after Convert (no icon; Alt+X must not type, Alt+Down must not leave Convert)"
cmp -s "$log.old" "$out/original.bin" && cmp -s "$log" "$out/corrected.bin" ||
    fail "the files on disk are wrong"

echo "== a missing log: the failure report, and the window goes on"
xdotool key shift+Tab
xdotool type --delay 20 "$work/missing.log"
xdotool key Tab Return
answer_box failure-report "> 0.01" "failure report for a missing log (stop icon)"
kill -0 "$app_pid" 2>/dev/null || fail "the tool ended after the failure report"
[ "$(ls "$work")" = "$(printf '%s\n' 'cq log.bin' 'cq log.bin.old')" ] ||
    fail "unexpected files after the failed conversion: $(ls "$work" | tr '\n' ' ')"

echo "== AltGr still types: a log whose name holds an @, typed with AltGr on a German keyboard"
altgr_log="$out/altgr/at@sign.bin"
mkdir -p "$out/altgr"
"$samplelog" --records 3 --trailing 2 "$altgr_log"
setxkbmap -layout de
xdotool key shift+Tab
xdotool type --delay 20 "$out/altgr/at"
xdotool key ISO_Level3_Shift+q
xdotool type --delay 20 "sign.bin"
setxkbmap -layout us
xdotool key Tab Return
answer_box information-box-altgr "< 0.001" "information box for the log typed with AltGr (no icon)"
cmp -s "$altgr_log.old" "$out/original.bin" && cmp -s "$altgr_log" "$out/corrected.bin" ||
    fail "the files typed with AltGr are wrong"

# The box captioned with the application title, waited for until the window manager has framed
# it and it sits centred on the screen; fails with what, naming where it is instead.
box_centred() {
    local box offset=''
    box=$(window_named Convertfromzentu) || fail "no $1"
    for _ in $(seq 20); do
        offset=$(offset_from_centre "$box") || true
        centred "$offset" && break
        sleep 0.1
    done
    centred "$offset" || fail "the $1 is not centred on the screen: its centre is off by ($offset) half pixels"
    xdotool key Return
    window_gone "$box" || fail "Enter did not dismiss the $1"
}

# Both boxes come up centred on the screen, not over the main window, wherever that was moved;
# the browse dialog keeps the size it comes up with (its smallest and largest sizes are it).
boxes_centred_and_dialog_fixed() {
    echo "== the window moved away: both boxes centred on the screen; the browse dialog not resizable"
    xdotool windowmove "$window" 20 30
    sleep 0.3
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    xdotool key shift+Tab
    xdotool type --delay 20 "$log"
    xdotool key Tab Return
    box_centred "information box"
    xdotool key shift+Tab
    xdotool type --delay 20 "$work/missing.log"
    xdotool key Tab Return
    box_centred "failure report"
    xdotool key shift+Tab alt+Down
    local dialog hints smallest largest
    dialog=$(window_named Browse) || fail "Alt+Down did not open the browse dialog"
    hints=$(xprop -id "$dialog" WM_NORMAL_HINTS)
    smallest=$(sed -n 's/.*program specified minimum size: //p' <<<"$hints")
    largest=$(sed -n 's/.*program specified maximum size: //p' <<<"$hints")
    [ -n "$smallest" ] && [ "$smallest" = "$largest" ] ||
        fail "the browse dialog can be resized: smallest '$smallest', largest '$largest'"
    xdotool key Escape
    window_gone "$dialog" || fail "Escape did not close the browse dialog"
    xdotool key Tab
}

boxes_centred_and_dialog_fixed

# Waits up to 10 s for the tool to end and checks that it ended with exit code 0.
tool_ended() {
    for _ in $(seq 100); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$app_pid" 2>/dev/null && fail "$1 did not end the tool"
    local code=0
    wait "$app_pid" || code=$?
    app_pid=''
    [ "$code" -eq 0 ] || fail "the tool ended with exit code $code after $1"
}

echo "== Tab to Exit, Enter"
xdotool key Tab Return
tool_ended "Exit"

echo "== a close request from the window manager (Alt+F4)"
(cd "$work" && exec "$exe") >>"$out/app.log" 2>&1 &
app_pid=$!
window=$(window_named 'Correct log file Zentu test') || fail "the main window did not come up again"
xdotool windowactivate --sync "$window" 2>/dev/null || true
sleep 0.3
xdotool key alt+F4
tool_ended "a close request"
[ "$(ls "$work")" = "$(printf '%s\n' 'cq log.bin' 'cq log.bin.old')" ] ||
    fail "unexpected files after closing: $(ls "$work" | tr '\n' ' ')"

echo "PASS: end-to-end window test (screenshots in $shots)"
