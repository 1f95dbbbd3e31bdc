#!/usr/bin/env bash
# Makes the game's sound clips into assets/sound/ with sox (a developer tool: apt-get install sox
# libsox-fmt-base). The clips are committed, so building and testing need no sox.
#   brush.ogg  a soft brush swish (clip 0)
#   pop.ogg    a short soft pop for lamps and buttons (clip 1)
#   music.ogg  a gentle music loop (clip 2)
#   cheer.ogg  a little jingle for the end of a stage
#   tap.ogg    a soft plip where a tap sends the character
#   wait.ogg   a soft tick-tock for a tap that has to wait (the character is busy)
#   sparkle.ogg a shimmer as the colour appears on a painted thing
#   count.ogg  a two-note ding as the count goes up
#   sleep.ogg  a sleepy sigh, falling asleep
#   step.ogg   three little notes for a tutorial step learnt
#   play.ogg   a bright start for Play
#   shutter.ogg a soft camera click for a screenshot
#   nopaint.ogg a bouncy "uh-oh" for a brush with no paint yet
# Everything is mono, 22.05 kHz, OGG Vorbis. Run again after a change and commit the clips.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$here/../assets/sound"
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

command -v sox >/dev/null || { echo "make_sounds.sh: sox is not installed (apt-get install sox libsox-fmt-base)" >&2; exit 2; }

# -R seeds sox's noise and dither the same every run, so the same script makes the same clips
sox() { command sox -R "$@"; }

RATE=44100   # sox plucks need 44.1 kHz; the clips are written at 22.05 kHz
# intermediate files are floating point, so nothing clips before the final level is set
S=(-r "$RATE" -c 1)
F=(-e floating-point -b 32)
OGG=(-r 22050 -C 3)

# frequency of a MIDI note number
hz() { awk -v n="$1" 'BEGIN { printf "%.3f", 440 * 2 ^ ((n - 69) / 12) }'; }

# ---- brush: pink noise through a band that sweeps up, swelling in and out ------------------------
sox "${S[@]}" -n "${F[@]}" "$tmp/n1.wav" synth 0.6 pinknoise
sox "$tmp/n1.wav" "${F[@]}" "$tmp/brush_a.wav" sinc 900-4200 fade q 0.18 0.6 0.34
sox "${S[@]}" -n "${F[@]}" "$tmp/n2.wav" synth 0.6 brownnoise
sox "$tmp/n2.wav" "${F[@]}" "$tmp/brush_b.wav" sinc 300-1400 fade h 0.08 0.6 0.4
sox -m -v 0.8 "$tmp/brush_a.wav" -v 0.5 "$tmp/brush_b.wav" "${F[@]}" "$tmp/brush_m.wav"
sox "$tmp/brush_m.wav" "${OGG[@]}" "$out/brush.ogg" tremolo 9 25 gain -n -3

# ---- pop: a sine that drops in pitch, with a quick fall --------------------------------------------
sox "${S[@]}" -n "${F[@]}" "$tmp/pop_a.wav" synth 0.12 sine 950-420 fade q 0.004 0.12 0.1
sox "${S[@]}" -n "${F[@]}" "$tmp/pop_b.wav" synth 0.12 sine 1900-840 fade q 0.002 0.12 0.11
sox -m -v 0.85 "$tmp/pop_a.wav" -v 0.2 "$tmp/pop_b.wav" "${F[@]}" "$tmp/pop_m.wav"
sox "$tmp/pop_m.wav" "${OGG[@]}" "$out/pop.ogg" lowpass 3500 gain -n -4

# ---- music: 8 bars at 120 beats a minute (16 s), C G Am F twice -----------------------------------
EIGHTH=0.25
# a plucked note of N eighths, its tail faded inside its own slot so the bars join without clicks
pluck() {  # file midi eighths [level]
    local d; d=$(awk -v e="$3" -v s="$EIGHTH" 'BEGIN { printf "%.3f", e * s }')
    if [ "$2" = r ]; then sox "${S[@]}" -n "${F[@]}" "$1" trim 0 "$d"; return; fi
    sox "${S[@]}" -n "${F[@]}" "$1" synth "$d" pluck "$(hz "$2")" fade q 0.005 "$d" 0.08 vol "${4:-1}"
}
# melody: note, length in eighths
MELODY="76 2 79 2 84 1 83 1 79 2
74 2 79 2 83 2 81 1 79 1
72 2 76 2 81 2 79 1 76 1
77 2 81 2 79 2 77 1 76 1
76 1 77 1 79 2 76 1 74 1 72 2
74 2 71 1 74 1 79 2 77 1 74 1
76 1 74 1 72 2 69 2 72 2
69 2 72 1 74 1 72 3 r 1"
CHORDS=("48 55 60 64" "43 55 59 62" "45 57 60 64" "41 57 60 65" "48 55 60 64" "43 55 59 62" "45 57 60 64" "41 57 60 65")

list=(); k=0
set -- $MELODY
while [ $# -gt 0 ]; do
    pluck "$tmp/m$k.wav" "$1" "$2" 0.9; list+=("$tmp/m$k.wav"); k=$((k + 1)); shift 2
done
sox "${list[@]}" "${F[@]}" "$tmp/melody.wav"

pad=(); bass=(); arp=(); b=0
for chord in "${CHORDS[@]}"; do
    set -- $chord
    root=$1; tones=("$2" "$3" "$4")
    # soft pad: the three upper tones as quiet triangles for the whole bar
    parts=()
    for t in "${tones[@]}"; do
        sox "${S[@]}" -n "${F[@]}" "$tmp/p$b-$t.wav" synth 2.0 triangle "$(hz "$t")" fade h 0.25 2.0 0.35 vol 0.33
        parts+=("$tmp/p$b-$t.wav")
    done
    sox -m "${parts[@]}" "${F[@]}" "$tmp/pad$b.wav"; pad+=("$tmp/pad$b.wav")
    # bass on beats one and three
    pluck "$tmp/b$b-1.wav" "$root" 4 1.0; pluck "$tmp/b$b-2.wav" "$((root + 7))" 4 0.8
    bass+=("$tmp/b$b-1.wav" "$tmp/b$b-2.wav")
    # a light arpeggio of the chord on the off-beats
    j=0
    for t in "${tones[0]}" "${tones[1]}" "${tones[2]}" "${tones[1]}" "${tones[0]}" "${tones[1]}" "${tones[2]}" "${tones[1]}"; do
        pluck "$tmp/a$b-$j.wav" "$((t + 12))" 1 0.35; arp+=("$tmp/a$b-$j.wav"); j=$((j + 1))
    done
    b=$((b + 1))
done
sox "${pad[@]}" "${F[@]}" "$tmp/pad.wav"
sox "${bass[@]}" "${F[@]}" "$tmp/bass.wav"
sox "${arp[@]}" "${F[@]}" "$tmp/arp.wav"
sox -m -v 0.4 "$tmp/melody.wav" -v 0.26 "$tmp/pad.wav" -v 0.3 "$tmp/bass.wav" -v 0.24 "$tmp/arp.wav" "${F[@]}" "$tmp/loop.wav"
# the room's echo of the loop's end rings on into its start: render two rounds, keep the second
sox "$tmp/loop.wav" "$tmp/loop.wav" "${F[@]}" "$tmp/twice.wav"
sox "$tmp/twice.wav" "${F[@]}" "$tmp/wet.wav" gain -n -6 reverb 35 50 60 lowpass 4000 trim 16
sox "$tmp/wet.wav" "${OGG[@]}" "$out/music.ogg" gain -n -9

# ---- cheer: a quick rising arpeggio and a bright chord --------------------------------------------
EIGHTH=0.09
run=()
for n in 72 76 79 84 88; do pluck "$tmp/c$n.wav" "$n" 1 0.9; run+=("$tmp/c$n.wav"); done
sox "${run[@]}" "${F[@]}" "$tmp/run.wav"
ch=()
for n in 72 76 79 84; do
    sox "${S[@]}" -n "${F[@]}" "$tmp/h$n.wav" synth 1.1 pluck "$(hz "$n")" fade q 0.005 1.1 0.6 vol 0.5; ch+=("$tmp/h$n.wav")
    sox "${S[@]}" -n "${F[@]}" "$tmp/t$n.wav" synth 1.1 triangle "$(hz $((n + 12)))" fade q 0.01 1.1 0.9 vol 0.08; ch+=("$tmp/t$n.wav")
done
sox -m "${ch[@]}" "${F[@]}" "$tmp/chord.wav"
sox "$tmp/run.wav" "$tmp/chord.wav" "${F[@]}" "$tmp/cheer.wav"
sox "$tmp/cheer.wav" "${OGG[@]}" "$out/cheer.ogg" gain -n -6 reverb 25 50 50 gain -n -3.5

# ---- tap: a short high sine blip, very soft ------------------------------------------------------
sox "${S[@]}" -n "${F[@]}" "$tmp/tap.wav" synth 0.07 sine 1500-1150 fade q 0.003 0.07 0.06
sox "$tmp/tap.wav" "${OGG[@]}" "$out/tap.ogg" lowpass 4000 gain -n -12

# ---- wait: tick-tock, two woody plucks a fifth apart ------------------------------------------------
EIGHTH=0.16
pluck "$tmp/w1.wav" 79 1 0.9; pluck "$tmp/w2.wav" 72 1 0.9
sox "$tmp/w1.wav" "$tmp/w2.wav" "${F[@]}" "$tmp/wait.wav"
sox "$tmp/wait.wav" "${OGG[@]}" "$out/wait.ogg" lowpass 2500 gain -n -11

# ---- sparkle: quick high plucks running up, with a glassy triangle shimmer ---------------------------
EIGHTH=0.05
run=()
for n in 84 88 91 96 100; do pluck "$tmp/s$n.wav" "$n" 1 0.7; run+=("$tmp/s$n.wav"); done
sox "${run[@]}" "${F[@]}" "$tmp/srun.wav" pad 0 0.35
sox "${S[@]}" -n "${F[@]}" "$tmp/sglass.wav" synth 0.6 triangle "$(hz 103)" fade q 0.05 0.6 0.5 tremolo 14 60 vol 0.12
sox -m "$tmp/srun.wav" "$tmp/sglass.wav" "${F[@]}" "$tmp/sparkle.wav"
sox "$tmp/sparkle.wav" "${OGG[@]}" "$out/sparkle.ogg" gain -n -6 reverb 20 50 40 gain -n -8

# ---- count: ding-ding, a fifth up ---------------------------------------------------------------------
sox "${S[@]}" -n "${F[@]}" "$tmp/d1.wav" synth 0.16 sine "$(hz 84)" fade q 0.003 0.16 0.13
sox "${S[@]}" -n "${F[@]}" "$tmp/d2.wav" synth 0.3 sine "$(hz 91)" fade q 0.003 0.3 0.26
sox "$tmp/d1.wav" "$tmp/d2.wav" "${F[@]}" "$tmp/count.wav"
sox "$tmp/count.wav" "${OGG[@]}" "$out/count.ogg" gain -n -6 reverb 15 50 30 gain -n -9

# ---- sleep: a slow sigh, a soft sine gliding down with a gentle wobble ----------------------------------
sox "${S[@]}" -n "${F[@]}" "$tmp/z1.wav" synth 0.9 sine 520-260 fade h 0.15 0.9 0.45 tremolo 5 30
sox "${S[@]}" -n "${F[@]}" "$tmp/z2.wav" synth 0.9 sine 780-390 fade h 0.15 0.9 0.5 vol 0.2
sox -m "$tmp/z1.wav" "$tmp/z2.wav" "${F[@]}" "$tmp/sleep.wav"
sox "$tmp/sleep.wav" "${OGG[@]}" "$out/sleep.ogg" lowpass 1800 gain -n -10

# ---- step: three plucked notes going up --------------------------------------------------------------
EIGHTH=0.09
run=()
for n in 79 84 88; do pluck "$tmp/t$n.wav" "$n" 1 0.8; run+=("$tmp/t$n.wav"); done
sox "${run[@]}" "${F[@]}" "$tmp/step.wav" pad 0 0.2
sox "$tmp/step.wav" "${OGG[@]}" "$out/step.ogg" gain -n -6 reverb 20 50 40 gain -n -8

# ---- play: a soft upward whoosh into a bright plucked chord --------------------------------------------
sox "${S[@]}" -n "${F[@]}" "$tmp/pn.wav" synth 0.3 pinknoise
sox "$tmp/pn.wav" "${F[@]}" "$tmp/whoosh.wav" sinc 600-3000 fade q 0.2 0.3 0.08 vol 0.25
ch=()
for n in 72 76 79 84; do
    sox "${S[@]}" -n "${F[@]}" "$tmp/pc$n.wav" synth 0.6 pluck "$(hz "$n")" fade q 0.005 0.6 0.4 vol 0.45; ch+=("$tmp/pc$n.wav")
done
sox -m "${ch[@]}" "${F[@]}" "$tmp/pchord.wav"
sox "$tmp/whoosh.wav" "$tmp/pchord.wav" "${F[@]}" "$tmp/play.wav"
sox "$tmp/play.wav" "${OGG[@]}" "$out/play.ogg" gain -n -6 reverb 20 50 40 gain -n -6

# ---- shutter: two short clicks of filtered noise, like a toy camera -------------------------------------
sox "${S[@]}" -n "${F[@]}" "$tmp/k.wav" synth 0.03 whitenoise fade q 0.001 0.03 0.025
sox "$tmp/k.wav" "${F[@]}" "$tmp/k1.wav" sinc 1500-6000 pad 0 0.05
sox "$tmp/k.wav" "${F[@]}" "$tmp/k2.wav" sinc 800-3500 vol 0.7
sox "$tmp/k1.wav" "$tmp/k2.wav" "${F[@]}" "$tmp/shutter.wav"
sox "$tmp/shutter.wav" "${OGG[@]}" "$out/shutter.ogg" gain -n -9

# ---- nopaint: uh-oh, two round notes bending down -------------------------------------------------------
sox "${S[@]}" -n "${F[@]}" "$tmp/u1.wav" synth 0.16 sine "$(hz 76)-$(hz 75)" fade q 0.01 0.16 0.08
sox "${S[@]}" -n "${F[@]}" "$tmp/u2.wav" synth 0.3 sine "$(hz 71)-$(hz 68)" fade q 0.01 0.3 0.2
sox "$tmp/u1.wav" "$tmp/u2.wav" "${F[@]}" "$tmp/nopaint.wav"
sox "$tmp/nopaint.wav" "${OGG[@]}" "$out/nopaint.ogg" lowpass 2500 gain -n -10

for f in brush pop music cheer tap wait sparkle count sleep step play shutter nopaint; do
    printf '%-10s %6s bytes  %s s\n' "$f.ogg" "$(stat -c %s "$out/$f.ogg")" "$(soxi -D "$out/$f.ogg")"
done
