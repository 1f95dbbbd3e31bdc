#!/usr/bin/env bash
# Screenshots of every scene as screens of other shapes show it, after a few taps: the 16:9
# frame, a wide phone, a square tablet and a 21:9 screen.
#
#   tools/screens.sh [OUT_DIR] [GAME]     (default: build/screens, build/release/velmora)
#
# Writes OUT_DIR/<scene>_<W>x<H>.png; the scripts it played are left beside them.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screens}
game=${2:-build/release/velmora}
sizes=${SIZES:-"1280x720 2400x1080 1000x1000 2560x1080"}
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# A finger's taps: each held for a few frames.
cat > "$out/menu.json" <<'JSON'
[{"frame": 20, "tap_screen": [-100, 600], "hold": 6}, {"frame": 40, "tap_screen": [640, -120]}]
JSON
cat > "$out/tutorial.json" <<'JSON'
[{"frame": 30, "tap_screen": [420, 560], "hold": 6},
 {"frame": 200, "tap_screen": [760, 600], "hold": 6}]
JSON
# Every control once (the paw where the stage has one; a click on what a stage lacks is skipped),
# Tom chosen again, and last the music button, so the shot shows where a control's tap leaves him.
cat > "$out/stage.json" <<'JSON'
[{"frame": 20, "click": "ChooseLily"},
 {"frame": 80, "click": "Lamp2"},
 {"frame": 200, "click": "SleepOn"},
 {"frame": 260, "click": "SleepOff"},
 {"frame": 320, "click": "MusicButton"},
 {"frame": 380, "click": "PauseButton"},
 {"frame": 420, "click": "Resume"},
 {"frame": 500, "click": "ChooseAgain"},
 {"frame": 560, "click": "ChooseTom"},
 {"frame": 640, "click": "Paw"},
 {"frame": 700, "tap_screen": [520, 560], "hold": 6},
 {"frame": 1000, "click": "MusicButton"}]
JSON

shots=0
for size in $sizes; do
    for scene in 0 1 2 3 4; do
        case $scene in
            0) name=menu script=menu.json frames=60 ;;
            1) name=tutorial script=tutorial.json frames=400 ;;
            *) name=stage$((scene - 1)) script=stage.json frames=1900 ;;
        esac
        "$game" --headless --scene "$scene" --size "$size" --frames "$frames" --input "$out/$script" \
            --data-dir "$data" --screenshot "$out/${name}_${size}.png" 2> >(grep -v "^INFO: " >&2 || true)
        shots=$((shots + 1))
    done
done
echo "$shots screenshots in $out"
