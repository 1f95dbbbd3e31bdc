#!/bin/bash
# A quick double tap with a real mouse, in a window on an X display (Xvfb will do; needs xdotool):
# the first click on the tutorial's Next button opens stage 1, the second, a tenth of a second
# later on Lily's card, chooses nobody; a click on Tom's card a second later chooses him.
# usage: tests/window/double_tap.sh BINARY [DISPLAY]   (exit 0 when it holds)
set -eu
bin=$1
export DISPLAY=${2:-${DISPLAY:-:77}}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# Where the Next button is: its world position, at 72 logical pixels a unit around the frame's centre.
"$bin" --headless --scene 1 --frames 1 --dump "$out/first.json" --data-dir "$out/data" >/dev/null 2>&1
read -r nx ny < <(python3 - "$out/first.json" <<'PY'
import json, sys
o = next(o for o in json.load(open(sys.argv[1]))["objects"] if o.get("id") == "next")
x, y = o["position"][:2]
print(round(640 + 72 * x), round(360 - 72 * y))
PY
)
"$bin" --scene 1 --frames 300 --dump "$out/dump.json" --data-dir "$out/data" >"$out/log" 2>&1 &
game=$!
win=$(xdotool search --sync --onlyvisible --pid "$game" --name '[Vv]elmora' | head -1)
sleep 1
eval "$(xdotool getwindowgeometry --shell "$win")"
at() { xdotool mousemove $((X + WIDTH * $1 / 1280)) $((Y + HEIGHT * $2 / 720)); }
click() { xdotool mousedown 1; sleep "$1"; xdotool mouseup 1; }
at "$nx" "$ny"; sleep 0.1; click 0.08
sleep 0.1
at 280 430; click 0.08          # Lily's card, as the second tap of a double tap
sleep 1
at 582 430; click 0.1           # Tom's card, once the stage has settled
wait "$game"
python3 - "$out/dump.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
objs = {o.get("id"): o for o in d["objects"]}
checks = [
    ("stage 1 is open", "player2" in objs and "chooseGirl" in objs),
    ("the quick second tap chose nobody: Lily is not playing", not objs.get("player", {}).get("active", True)),
    ("the later tap chose Tom", objs.get("player2", {}).get("active", False)),
]
for what, ok in checks:
    print(("ok    " if ok else "FAIL  ") + what)
sys.exit(0 if all(ok for _, ok in checks) else 1)
PY
