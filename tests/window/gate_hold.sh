#!/bin/bash
# The grown-ups' gate on the main menu with a real mouse, in a window on an X display (Xvfb will
# do; needs xdotool): a short click on the padlock opens nothing, so a click where Quit would be
# does nothing; a hold of three seconds and more opens it, and Quit then ends the game.
# usage: tests/window/gate_hold.sh BINARY [DISPLAY]   (exit 0 when it holds)
set -eu
bin=$1
export DISPLAY=${2:-${DISPLAY:-:77}}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The padlock, (7.6, -4.0) in the world, is at logical pixels (1187, 648) of the 1280x720 frame;
# Quit, once open, at (6.2, -2.6): (1086, 547).
at() { xdotool mousemove $((X + WIDTH * $1 / 1280)) $((Y + HEIGHT * $2 / 720)); }
start() {
    "$bin" --frames "$1" --dump "$out/$2.json" --data-dir "$out/data" >"$out/$2.log" 2>&1 &
    game=$!
    win=$(xdotool search --sync --onlyvisible --pid "$game" --name '[Vv]elmora' | head -1)
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$win")"
}

start 240 short
at 1187 648
sleep 0.2
xdotool mousedown 1
sleep 0.2
xdotool mouseup 1
sleep 0.3
at 1086 547
xdotool click 1
wait "$game" || true

start 1200 held
at 1187 648
sleep 0.2
xdotool mousedown 1
sleep 3.4
xdotool mouseup 1
sleep 0.3
at 1086 547
sleep 0.1
xdotool click 1
wait "$game" || true

python3 - "$out" <<'PY'
import json, sys
out = sys.argv[1]
ok = True
for run, quits, limit in (("short", False, 240), ("held", True, 1200)):
    dump = json.load(open(f"{out}/{run}.json"))
    quit_said = "Quit!" in dump["log"]
    good = quit_said == quits and (dump["frame"] < limit) == quits
    ok = ok and good
    what = "a three-second hold opens Quit, and Quit ends the game" if quits else "a short click on the gate opens nothing"
    print(("ok    " if good else "FAIL  ") + "%s (frame %d, Quit! %s)" % (what, dump["frame"], "said" if quit_said else "not said"))
sys.exit(0 if ok else 1)
PY
