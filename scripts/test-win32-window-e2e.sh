#!/usr/bin/env bash
# End-to-end test of the native window ConvertFromZentu.exe: runs the real program under Wine in a
# virtual X server with a window manager, in a fresh Wine prefix, and drives it with xdotool as a
# user would. A probe program of the test's own (window-probe.exe), run under the same Wine
# server, reads what X cannot see: client area, controls, texts, focus, styles, owner and boxes.
# Screenshots of the window (at 96 and at 120 dpi), both boxes and the browse dialog go to
# <build>/e2e/screenshots.
#
#   scripts/test-win32-window-e2e.sh BUILD_DIR
#
# BUILD_DIR holds a Windows cross-build of ConvertFromZentu, window-probe and make-sample-log;
# `bash scripts/stage.sh win32-window-e2e` makes one and runs this on it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine.sh
source scripts/x-session.sh

build=${1:?usage: scripts/test-win32-window-e2e.sh BUILD_DIR}
exe=$(realpath "$build/src/win32-window/ConvertFromZentu.exe")
probe_exe=$(realpath "$build/tests/win32-window/window-probe.exe")
samplelog_exe=$(realpath "$build/tools/sample-log/make-sample-log.exe")
for program in "$exe" "$probe_exe" "$samplelog_exe"; do
    [ -f "$program" ] || { echo "FAIL: no program at $program" >&2; exit 1; }
done

out=$(realpath -m "$build/e2e")
rm -rf "$out"
mkdir -p "$out/screenshots" "$out/work/my logs"
work="$out/work"
shots="$out/screenshots"
# Paths as the programs see them: Wine's drive Z: is the root folder.
win_work="Z:${work//\//\\}"
win_exe="Z:${exe//\//\\}"

app_pid=''
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    wine_stop "$out/wine"
    stop_x_session
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -n "${DISPLAY:-}" ] && import -window root "$shots/failure-screen.png" 2>/dev/null &&
        echo "(screen at the failure: $shots/failure-screen.png)" >&2
    exit 1
}

# Runs the probe; its facts, one "name=value" a line.
probe() {
    timeout 20 "$wine" "$probe_exe" "$@" 2>/dev/null | tr -d '\r'
}

# The value of fact $1 in the facts $2.
fact() {
    sed -n "s/^$1=//p" <<<"$2" | head -n 1
}

# Waits up to 10 s for "probe $1" to report fact $2 as $3; leaves the facts in $facts.
facts=''
wait_fact() {
    local deadline=$((SECONDS + 10))
    while :; do
        facts=$(probe "$1") || true
        [ "$(fact "$2" "$facts")" = "$3" ] && return 0
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.1
    done
}

# Waits up to 10 s until "probe $1" finds nothing (no box, no dialog).
wait_gone() {
    local deadline=$((SECONDS + 10))
    while probe "$1" >/dev/null; do
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.1
    done
}

expect() {
    local name=$1 want=$2 what=$3 got
    got=$(fact "$name" "$facts")
    [ "$got" = "$want" ] || fail "$what: $name is '$got', not '$want'"
}

# Saves the screen's rectangle "left,top,WIDTHxHEIGHT" (as the probe gives it) as $1.png.
shot() {
    local name=$1 rect=$2 left top size
    IFS=, read -r left top size <<<"$rect"
    import -window root -crop "${size}+${left}+${top}" +repage "$shots/$name.png" ||
        fail "no screenshot $name"
}

field_is() {
    wait_fact focus focus_text "$1" || fail "$2: the field holds '$(fact focus_text "$facts")'"
}

focus_on() {
    wait_fact focus focus_text "$1" || fail "$2: the focus is on '$(fact focus_text "$facts")'"
}

start_tool() {
    (cd "$work" && exec "$wine" "$exe") >>"$out/app.log" 2>&1 </dev/null &
    app_pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Correct log file Zentu test$' |
        head -n 1) || fail "the main window did not come up"
    wait_fact focus focus_class Edit || fail "the focus is not in the field at the start"
}

# Waits up to 15 s for the tool to end (Wine's tear-down takes a second or two) with code 0.
tool_ended() {
    local code=0
    timeout 15 tail --pid="$app_pid" -f /dev/null || fail "$1 did not end the tool"
    wait "$app_pid" || code=$?
    app_pid=''
    [ "$code" -eq 0 ] || fail "the tool ended with exit code $code after $1"
}

echo "== starting Xvfb and openbox"
start_x_session "$out" || fail "no X session"

echo "== a fresh Wine prefix"
wine_window_prefix "$out/wine" || fail "Wine cannot start"

# A log of three records and a stray tail, what a conversion makes of it, and the logs to convert.
sample() {
    timeout 60 "$wine" "$samplelog_exe" "$@" >/dev/null 2>&1 </dev/null ||
        fail "cannot make the sample log $*"
}
sample --records 3 --trailing 2 "Z:${out//\//\\}\\original.bin"
sample --records 3 --corrected "Z:${out//\//\\}\\corrected.bin"
cp "$out/original.bin" "$work/cq log.bin"
cp "$out/original.bin" "$work/my logs/picked log.bin"

# The log at $1 is now its correction, with the untouched log as its backup.
converted() {
    cmp -s "$1.old" "$out/original.bin" && cmp -s "$1" "$out/corrected.bin"
}

echo "== the window: caption, geometry, controls, owner"
start_tool
facts=$(probe window) || fail "the probe found no window"
expect caption 'Correct log file Zentu test' "the window"
expect client '0,0,377x57' "the window's client area"
expect sysmenu 0 "the title bar"
expect minimizebox 0 "the title bar"
expect maximizebox 0 "the title bar"
expect sizable 0 "the frame"
expect owner_class TApplication "the owner"
expect owner_text Convertfromzentu "the owner"
expect control0_class Static "Label1"
expect control0_text 'Log to correct :' "Label1"
expect control0_rect '0,4,72x13' "Label1"
expect control0_tabstop 0 "Label1"
expect control1_class Edit "OpenEdit"
expect control1_text '' "OpenEdit"
expect control1_rect '80,0,297x21' "OpenEdit"
expect control1_inner_class Button "the browse button"
interior=$(fact control1_interior "$facts")
interior_height=${interior##*x}
interior_width=${interior%x*}
interior_width=${interior_width##*,}
expect control1_inner_rect "$((interior_width - 21)),0,21x$interior_height" "the browse button"
expect control2_text Convert "ConvertButton"
expect control2_rect '72,32,75x25' "ConvertButton"
expect control2_default 0 "ConvertButton"
expect control3_text Exit "ExitButton"
expect control3_rect '240,32,75x25' "ExitButton"
expect control3_default 0 "ExitButton"
# A 10-pixel band between frame and client area, and the whole window, frame included, centred.
IFS=',x' read -r left top width height <<<"$(fact frame "$facts")"
IFS=, read -r client_left client_top <<<"$(fact client_origin "$facts")"
IFS=x read -r screen_width screen_height <<<"$(fact screen "$facts")"
frame_side=$(((width - 377 - 20) / 2))
[ "$client_left" -eq $((left + frame_side + 10)) ] ||
    fail "no 10-pixel band on the left: frame at $left, client area at $client_left"
[ "$((left + width - client_left - 377))" -eq $((frame_side + 10)) ] ||
    fail "the band on the right is not 10 pixels"
[ "$((top + height - client_top - 57))" -eq $((frame_side + 10)) ] ||
    fail "the band at the bottom is not 10 pixels"
[ $((2 * left + width - screen_width)) -le 1 ] && [ $((screen_width - 2 * left - width)) -le 1 ] &&
    [ $((2 * top + height - screen_height)) -le 1 ] &&
    [ $((screen_height - 2 * top - height)) -le 1 ] ||
    fail "the window at $left,$top (${width}x$height) is not centred on ${screen_width}x$screen_height"
# The X window is exactly the Windows window: no decoration of the window manager's.
xgeometry=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$xgeometry" = "${width}x$height" ] || fail "the X window is $xgeometry, not ${width}x$height"
# The application window carries the icon to the taskbar.
app_window=$(xdotool search --name '^Convertfromzentu$' | head -n 1) ||
    fail "no X window for the application window"
xprop -id "$app_window" _NET_WM_ICON | grep -q 'Icon (' || fail "the application window has no icon"
shot window "$(fact frame "$facts")"

echo "== focus path: Tab, Shift+Tab and the arrow keys"
xdotool key Tab
focus_on Convert "Tab from the field"
xdotool key Tab
focus_on Exit "Tab from Convert"
xdotool key Tab
wait_fact focus focus_class Edit || fail "Tab from Exit did not wrap to the field"
xdotool key shift+Tab
focus_on Exit "Shift+Tab from the field"
xdotool key shift+Tab
focus_on Convert "Shift+Tab from Exit"
xdotool key Right
focus_on Exit "Right on Convert"
xdotool key Left
focus_on Convert "Left on Exit"
xdotool key Down
focus_on Exit "Down on Convert"
xdotool key Down
wait_fact focus focus_class Edit || fail "Down on Exit did not wrap to the field"
xdotool key Tab Up
wait_fact focus focus_class Edit || fail "Up on Convert did not go back to the field"
# Alt with an arrow on a button is no arrow, and Escape on a button triggers nothing.
xdotool key Tab alt+Up alt+Down Escape Right
focus_on Exit "Alt+Up, Alt+Down, Escape and Right on Convert"
probe box >/dev/null && fail "Escape on a button brought up a box"
# Enter and Escape in the field trigger nothing, and Enter is not typed.
xdotool key Tab
xdotool type --delay 20 'ab'
xdotool key Return Escape ctrl+Return
xdotool type --delay 20 'c'
field_is abc "Enter and Escape in the field"
probe box >/dev/null && fail "a key in the field brought up a box"
# No caption has an accelerator: Alt and a letter does nothing, even after Tab selected all.
xdotool key Tab shift+Tab alt+z alt+Z
xdotool key Right
xdotool type --delay 20 'd'
field_is abcd "Alt and a letter in the field"

echo "== converting a log: type its path, Tab, Enter"
xdotool key Tab shift+Tab
xdotool type --delay 10 "$win_work\\cq log.bin"
field_is "$win_work\\cq log.bin" "typing the path"
xdotool key Tab Return
wait_fact box text 'All right!' || fail "no information box after Convert"
expect caption Convertfromzentu "the information box"
expect icon 0 "the information box"
expect buttons 1 "the information box"
expect button OK "the information box"
expect owner_class TApplication "the information box's owner"
expect main_enabled 0 "the main window while the box is up"
shot information-box "$(fact frame "$facts")"
xdotool key Return
wait_gone box || fail "Enter did not dismiss the information box"
converted "$work/cq log.bin" || fail "the files on disk are wrong"

echo "== a missing log: the failure report, and the window goes on"
focus_on Convert "after the information box"
xdotool key shift+Tab
xdotool type --delay 10 "$win_work\\missing.log"
xdotool key Tab Return
wait_fact box text 'File not found.' || fail "no failure report for a missing log"
expect caption Convertfromzentu "the failure report"
expect icon 1 "the failure report (stop icon)"
expect buttons 1 "the failure report"
expect main_enabled 0 "the main window while the report is up"
shot failure-report "$(fact frame "$facts")"
xdotool key Return
wait_gone box || fail "Enter did not dismiss the failure report"
focus_on Convert "after the failure report"
facts=$(probe window)
expect enabled 1 "the main window after the failure report"
[ "$(ls "$work")" = "$(printf '%s\n' 'cq log.bin' 'cq log.bin.old' 'my logs')" ] ||
    fail "unexpected files after the failed conversion: $(ls "$work" | tr '\n' ' ')"

echo "== a seed whose folder does not exist comes back as typed"
xdotool key shift+Tab
xdotool type --delay 10 "$win_work\\nope\\x.log"
xdotool key alt+Down
wait_fact dialog caption Browse || fail "Alt+Down did not open the browse dialog"
expect name "$win_work\\nope\\x.log" "the dialog's name box"
xdotool key Return
wait_gone dialog || fail "Open did not close the dialog"
field_is "$win_work\\nope\\x.log" "Open on the seed as typed"

echo "== browse with Alt+Down, pick a file whose path has a blank, convert it"
xdotool key Tab shift+Tab
xdotool type --delay 10 "\"$win_work\\my logs\\\""
xdotool key alt+Down
wait_fact dialog caption Browse || fail "Alt+Down did not open the browse dialog"
expect sizable 0 "the browse dialog"
expect readonly_box 0 "the browse dialog"
expect filter 'All files (*.*)' "the browse dialog"
expect owner_text 'Correct log file Zentu test' "the browse dialog"
sleep 0.5 # the folder's listing fills in after the dialog is up
shot browse-dialog "$(fact frame "$facts")"
xdotool type --delay 10 'picked log.bin'
xdotool key Return
wait_gone dialog || fail "Open did not close the dialog"
field_is "$win_work\\my logs\\picked log.bin" "the picked path (unquoted)"
xdotool key Tab Return
wait_fact box text 'All right!' || fail "no information box after converting the picked log"
xdotool key Return
wait_gone box || fail "Enter did not dismiss the information box"
converted "$work/my logs/picked log.bin" || fail "the picked log's files are wrong"

echo "== a click on the browse button, from a button; Cancel keeps the text, the focus in the field"
focus_on Convert "after converting the picked log"
facts=$(probe window)
IFS=, read -r origin_x origin_y <<<"$(fact client_origin "$facts")"
IFS=',x' read -r edit_left edit_top edit_width edit_height <<<"$(fact control1_rect "$facts")"
xdotool mousemove $((origin_x + edit_left + edit_width - 12)) $((origin_y + edit_top + edit_height / 2)) \
    click 1
wait_fact dialog caption Browse || fail "a click on the browse button did not open the dialog"
xdotool key Escape
wait_gone dialog || fail "Escape did not cancel the dialog"
wait_fact focus focus_class Edit || fail "the focus is not in the field after Cancel"
field_is "$win_work\\my logs\\picked log.bin" "Cancel"
xdotool mousemove 0 0

# The browse button is drawn over the field's frame: the folder's olive pixels (35 of them in
# the bitmap) are on the screen where the probe finds the button. $1 says when.
browse_button_drawn() {
    local rect left top size olive
    facts=$(probe window) || fail "the probe found no window ($1)"
    rect=$(fact control1_inner_screen "$facts")
    IFS=, read -r left top size <<<"$rect"
    sleep 0.3 # what repaints comes after the key
    olive=$(import -window root -crop "${size}+${left}+${top}" +repage -depth 8 txt:- |
        grep -ci '#808000') || true
    [ "$olive" -ge 30 ] || {
        shot browse-button-missing "$rect"
        fail "the browse button is not drawn $1 (${olive:-0} of its pixels at $rect)"
    }
}

# Every change of the focus repaints the field's frame; the browse button stays drawn over it,
# through a Tab cycle, a Shift+Tab cycle, a click into the field and a box closing.
browse_button_through_focus_changes() {
    echo "== the browse button stays drawn through focus changes and a box"
    browse_button_drawn "at the start of the check"
    xdotool key Tab Tab Tab
    wait_fact focus focus_class Edit || fail "a Tab cycle did not come back to the field"
    browse_button_drawn "after a Tab cycle"
    xdotool key shift+Tab shift+Tab shift+Tab
    wait_fact focus focus_class Edit || fail "a Shift+Tab cycle did not come back to the field"
    browse_button_drawn "after a Shift+Tab cycle"
    xdotool key Tab
    IFS=, read -r origin_x origin_y <<<"$(fact client_origin "$facts")"
    xdotool mousemove $((origin_x + 100)) $((origin_y + 10)) click 1 mousemove 0 0
    wait_fact focus focus_class Edit || fail "a click did not put the focus into the field"
    browse_button_drawn "after a click into the field"
    xdotool key Tab shift+Tab
    xdotool type --delay 10 "$win_work\\missing.log"
    xdotool key Tab Return
    wait_fact box text 'File not found.' || fail "no failure report for a missing log"
    xdotool key Return
    wait_gone box || fail "Enter did not dismiss the failure report"
    browse_button_drawn "after a box"
    xdotool key shift+Tab
    wait_fact focus focus_class Edit || fail "Shift+Tab from Convert did not reach the field"
}

# A line break that arrives by pasting stays in the field (a typed Enter does not), and Convert
# passes it on, where it fails as the system's invalid name and touches nothing.
pasted_line_break_stays() {
    echo "== a pasted line break stays in the field and is passed on"
    probe clipboard "$win_work\\cq log.bin"$'\n' >/dev/null || fail "cannot fill the clipboard"
    xdotool key ctrl+v
    field_is "$win_work\\cq log.bin\\n" "a paste of a path and a line break"
    xdotool key Tab Return
    wait_fact box text 'I/O error 123.' || fail "no failure report for a name with a line break"
    xdotool key Return
    wait_gone box || fail "Enter did not dismiss the failure report"
    converted "$work/cq log.bin" || fail "the failed conversion touched the log"
    xdotool key shift+Tab
    wait_fact focus focus_class Edit || fail "Shift+Tab from Convert did not reach the field"
}

# A file picked in the browse dialog whose name has a letter outside the ANSI code page
# ("Ωmega.log", beside an "Omega.log" that a look-alike spelling would name) is refused with
# I/O error 123, and neither file is touched.
name_outside_the_code_page_is_refused() {
    echo "== a picked name outside the ANSI code page: I/O error 123, nothing touched"
    mkdir -p "$work/greek"
    cp "$out/original.bin" "$work/greek/Ωmega.log"
    cp "$out/original.bin" "$work/greek/Omega.log"
    # Typed, such a letter is not taken at all (sent as typed characters: xdotool's typing of a
    # letter the keyboard lacks is not reliable under Wine).
    probe type 'xΩy' >/dev/null || fail "cannot type into the field"
    field_is xy "typing a letter outside the code page"
    xdotool key Tab shift+Tab
    xdotool type --delay 10 "$win_work\\greek\\"
    xdotool key alt+Down
    wait_fact dialog caption Browse || fail "Alt+Down did not open the browse dialog"
    probe clipboard 'Ωmega.log' >/dev/null || fail "cannot fill the clipboard"
    xdotool key ctrl+v
    # The probe reads the name box through the 8-bit calls, which spell "Ω" as an "O".
    wait_fact dialog name 'Omega.log' || fail "the dialog's name box holds '$(fact name "$facts")'"
    xdotool key Return
    wait_gone dialog || fail "Open did not close the dialog"
    wait_fact focus focus_class Edit || fail "the focus is not in the field after the pick"
    xdotool key Tab Return
    wait_fact box text 'I/O error 123.' ||
        fail "no I/O error 123 for a picked name outside the code page (box: $(probe box | tr '\n' ' '))"
    xdotool key Return
    wait_gone box || fail "Enter did not dismiss the failure report"
    cmp -s "$work/greek/Ωmega.log" "$out/original.bin" && cmp -s "$work/greek/Omega.log" "$out/original.bin" ||
        fail "a refused name touched a log"
    [ "$(ls "$work/greek")" = "$(printf '%s\n' Omega.log Ωmega.log)" ] ||
        fail "unexpected files after the refused name: $(ls "$work/greek" | tr '\n' ' ')"
    rm -r "$work/greek"
    xdotool key shift+Tab
    wait_fact focus focus_class Edit || fail "Shift+Tab from Convert did not reach the field"
}

browse_button_through_focus_changes
pasted_line_break_stays
name_outside_the_code_page_is_refused

echo "== Exit"
xdotool key Tab Tab Return
tool_ended "Exit"

# Starts the tool through the probe with the start command $1 (as nCmdShow); the probe waits for
# the tool to end and reports its exit code into $out/started.log.
start_with() {
    (cd "$work" && exec "$wine" "$probe_exe" start "$1" "$win_exe") >"$out/started.log" 2>&1 \
        </dev/null &
    app_pid=$!
}

started_ended() {
    timeout 15 tail --pid="$app_pid" -f /dev/null || fail "$1 did not end the tool"
    wait "$app_pid" || true
    app_pid=''
    grep -q '^exit_code=0' "$out/started.log" ||
        fail "the tool did not end with exit code 0 after $1: $(tr -d '\r' <"$out/started.log")"
}

echo "== started maximised, ended by a close request from the window manager (Alt+F4)"
start_with 3 # SW_SHOWMAXIMIZED
wait_fact window maximized 1 || fail "the show-maximised start command did not maximise the window"
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Correct log file Zentu test$' |
    head -n 1) || fail "the maximised window is not visible"
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key alt+F4
started_ended "a close request"

echo "== started minimised, restored and closed from the application window (taskbar button)"
start_with 7 # SW_SHOWMINNOACTIVE
wait_fact window owner_minimized 1 ||
    fail "the show-minimised-without-activation start command did not minimise the application"
expect visible 0 "the main window of the minimised application"
app_window=$(xdotool search --name '^Convertfromzentu$' | head -n 1) ||
    fail "no X window for the application window"
xdotool windowactivate "$app_window"
wait_fact window visible 1 || fail "restoring the application did not show the main window"
wait_fact focus focus_class Edit || fail "the focus is not in the field after the restore"
wmctrl -i -c "$app_window"
started_ended "Close on the application window"
[ "$(ls "$work")" = "$(printf '%s\n' 'cq log.bin' 'cq log.bin.old' 'my logs')" ] ||
    fail "unexpected files after closing: $(ls "$work" | tr '\n' ' ')"

# A program at a path longer than 255 characters takes the first 255 for its title, nothing
# past them; a box with that long a title stays on the screen, as wide as it at most and
# centred on it.
long_program_path_and_its_boxes() {
    echo "== a program path of more than 255 characters: its title, and boxes on the screen"
    local name full cut title left top width height
    name=Long$(printf 'x%.0s' $(seq 236)).exe
    cp "$exe" "$work/$name"
    full="$win_work\\$name"
    [ ${#full} -gt 255 ] || fail "the program's path is only ${#full} characters long"
    cut=${full:0:255}
    title=${cut##*\\}
    title=${title%%.*}
    (cd "$work" && exec "$wine" "./$name") >>"$out/app.log" 2>&1 </dev/null &
    app_pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Correct log file Zentu test$' |
        head -n 1) || fail "the main window of the long path did not come up"
    wait_fact focus focus_class Edit || fail "the focus is not in the field at the start"
    facts=$(probe window)
    expect owner_text "$title" "the title of a program at a path of ${#full} characters"
    IFS=x read -r screen_width screen_height <<<"$(fact screen "$facts")"
    xdotool type --delay 10 "$win_work\\missing.log"
    xdotool key Tab Return
    wait_fact box text 'File not found.' || fail "no failure report under the long title"
    expect caption "$title" "the failure report under the long title"
    IFS=',x' read -r left top width height <<<"$(fact frame "$facts")"
    [ "$left" -ge 0 ] && [ $((left + width)) -le "$screen_width" ] ||
        fail "the box at $left (${width} wide) is not within the screen's $screen_width pixels"
    [ $((2 * left + width - screen_width)) -le 1 ] && [ $((screen_width - 2 * left - width)) -le 1 ] ||
        fail "the box at $left (${width} wide) is not centred on the screen's $screen_width pixels"
    shot long-title-box "$(fact frame "$facts")"
    xdotool key Return
    wait_gone box || fail "Enter did not dismiss the failure report"
    xdotool key Tab Return
    tool_ended "Exit of the program at the long path"
    rm "$work/$name"
}

long_program_path_and_its_boxes

# A program whose name begins with a period has an empty title, and its boxes an empty caption.
empty_title_stays_empty() {
    echo "== a program named .hidden.exe: an empty title, in its boxes too"
    cp "$exe" "$work/.hidden.exe"
    (cd "$work" && exec "$wine" ./.hidden.exe) >>"$out/app.log" 2>&1 </dev/null &
    app_pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Correct log file Zentu test$' |
        head -n 1) || fail "the main window of .hidden.exe did not come up"
    wait_fact focus focus_class Edit || fail "the focus is not in the field at the start"
    facts=$(probe window)
    expect owner_text '' "the title of .hidden.exe"
    xdotool type --delay 10 "$win_work\\missing.log"
    xdotool key Tab Return
    wait_fact box text 'File not found.' || fail "no failure report under the empty title"
    expect caption '' "the failure report under the empty title"
    xdotool key Return
    wait_gone box || fail "Enter did not dismiss the failure report"
    xdotool key Tab Return
    tool_ended "Exit of .hidden.exe"
    rm "$work/.hidden.exe"
}

empty_title_stays_empty

echo "== at 120 dpi: the font by the resolution, the layout by the text height (16 pixels)"
timeout 60 "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 120 /f \
    >/dev/null || fail "cannot set the screen's resolution"
"$wineserver" -k
timeout 30 "$wineserver" -w || true
"$wineserver" -p
start_tool
facts=$(probe window) || fail "the probe found no window at 120 dpi"
expect client '0,0,464x70' "the client area at 120 dpi"
expect control0_rect '0,5,89x16' "Label1 at 120 dpi"
expect control1_rect '98,0,366x26' "OpenEdit at 120 dpi"
expect control2_rect '89,39,92x31' "ConvertButton at 120 dpi"
expect control3_rect '295,39,92x31' "ExitButton at 120 dpi"
shot window-120dpi "$(fact frame "$facts")"
xdotool key Tab Tab Tab
wait_fact focus focus_class Edit || fail "a Tab cycle at 120 dpi did not come back to the field"
browse_button_drawn "after a Tab cycle at 120 dpi"
xdotool key Tab Tab Return
tool_ended "Exit at 120 dpi"

echo "PASS: end-to-end test of the native window (screenshots in $shots)"
