#!/bin/bash
# A real mouse held on stage 1's Lily card for a quarter of a second, in a window on an X display
# (Xvfb will do; needs xdotool): Lily is chosen and walks to her start point, not to the card.
# usage: tests/window/card_hold.sh BINARY [DISPLAY]   (exit 0 when it holds)
set -eu
bin=$1
export DISPLAY=${2:-${DISPLAY:-:77}}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$bin" --scene 2 --frames 600 --dump "$out/dump.json" --data-dir "$out/data" >"$out/log" 2>&1 &
game=$!
win=$(xdotool search --sync --onlyvisible --pid "$game" --name '[Vv]elmora' | head -1)
sleep 1
eval "$(xdotool getwindowgeometry --shell "$win")"
# The card's centre, (-5, -1.2) in the world, at logical pixels (280, 430) of the 1280x720 frame.
xdotool mousemove $((X + WIDTH * 280 / 1280)) $((Y + HEIGHT * 430 / 720))
sleep 0.2
xdotool mousedown 1
sleep 0.25
xdotool mouseup 1
wait "$game"
python3 - "$out/dump.json" <<'PY'
import json, sys
objs = {o.get("id"): o for o in json.load(open(sys.argv[1]))["objects"]}
lily, start = objs["player"], objs["point"]["position"]
ok = lily["active"] and lily["position"] == start
print(("ok    " if ok else "FAIL  ") + "Lily chosen by a held click, at her start point %s (%s)" % (lily["position"], start))
sys.exit(0 if ok else 1)
PY
