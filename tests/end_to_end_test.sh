#!/usr/bin/env bash
# Drives the real program as a person would: on an X server of its own (Xvfb) with a window
# manager, it unchecks "Lento", clicks "Procesar", waits for the hundred trials, checks in
# screenshots that the path picture shows markers and a polygon and that the chart holds one
# pixel a trial, opens and closes the About dialog, and closes the window. Then it closes the
# window in the middle of a slow run. The screenshots stay in end-to-end/ beside the program.
set -u
program=$(readlink -f "$1")

if [ -z "${INSIDE_XVFB:-}" ]; then
    INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$program"
fi

shots=$(dirname "$program")/end-to-end
rm -rf "$shots"
mkdir -p "$shots"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

openbox >/dev/null 2>&1 &
for _ in $(seq 50); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done

main_title='^Relación camino más corto$'
about_title='^Sobre el programa$'

# start_program: runs the program in its folder; sets $pid and $window.
start_program() {
    (cd "$(dirname "$program")" && exec "$program") >"$shots/program.log" 2>&1 &
    pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "$main_title" | head -n 1)
    sleep 0.5 # let the window manager maximise it
}

# click X Y: a click at a point of the main window's client area.
click() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
    sleep 0.2
}

shot() {
    import -window "$window" "$shots/$1.png"
}

# count COLOUR FILE GEOMETRY: how many pixels of the colour lie in that part of the screenshot.
count() {
    convert "$2" -crop "$3" +repage -fill white +opaque "$1" -fill black -opaque "$1" \
        -format '%[fx:round(w*h*(1-mean))]' info:
}

start_program
[ -n "$window" ] || { echo "FAIL: no main window"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -gt 1000 ] && [ "$HEIGHT" -gt 800 ] || fail "not maximised: ${WIDTH}x${HEIGHT}"
chart="369x$((HEIGHT - 89))+$((WIDTH - 369))+89"
picture="$((WIDTH - 372))x$((HEIGHT - 89))+0+89"
shot start

click 120 16 # "Lento" off
click 45 20  # "Procesar"
plotted=0
for _ in $(seq 120); do
    shot run
    plotted=$(count black "$shots/run.png" "$chart")
    [ "$plotted" -ge 100 ] && break
    sleep 0.5
done
[ "$plotted" -eq 100 ] || fail "the chart holds $plotted pixels after 100 trials"
markers=$(count '#FF0000' "$shots/run.png" "$picture")
ink=$(count black "$shots/run.png" "$picture")
[ "$markers" -ge 7 ] || fail "the path picture shows no markers ($markers red pixels)"
[ "$ink" -gt $((2 * (WIDTH - 372) + 2 * (HEIGHT - 89) + 300)) ] \
    || fail "the path picture shows no polygon ($ink black pixels)"
cp "$shots/run.png" "$shots/after-run.png"

click 57 60 # "Sobre el programa"
about=$(timeout 10 xdotool search --sync --onlyvisible --name "$about_title" | head -n 1)
if [ -n "$about" ]; then
    import -window "$about" "$shots/about.png"
    [ "$(count '#0000FF' "$shots/about.png" 313x82+0+0)" -gt 50 ] || fail "the About dialog is blank"
    wmctrl -c 'Sobre el programa'
    sleep 0.5
    xdotool search --onlyvisible --name "$about_title" >/dev/null && fail "the About dialog stays open"
else
    fail "no About dialog"
fi

wmctrl -c 'Relación camino más corto'
timeout 10 tail --pid="$pid" -f /dev/null || fail "the program did not end when its window closed"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"

# A close request during a slow run: the run stops, the program ends without a message.
start_program
click 45 20 # "Procesar", "Lento" on: 300 ms a improvement
sleep 1.5
shot slow-run
wmctrl -c 'Relación camino más corto'
timeout 10 tail --pid="$pid" -f /dev/null || fail "the program did not end when closed during a run"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status after a close during a run"

grep -v -e XDG_RUNTIME_DIR -e '^$' "$shots/program.log" && fail "the program wrote messages"

if [ "$failures" -ne 0 ]; then
    echo "$failures failed; screenshots in $shots"
    exit 1
fi
echo "end to end: all passed; screenshots in $shots"
