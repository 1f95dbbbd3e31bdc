"""The sound table: every action a player takes and what it sounds like, measured from the game's
audio output. Each action is played in a window (an X display; Xvfb will do; Play is clicked with
xdotool, the rest comes from input scripts) with SDL's disk audio
driver writing what the game sends to the sound card into a file; the sounds in that file are cut
at the silences between them, each is named by the clip it matches best, and the table gives the
clip, its length, and its peak and RMS level at the output.

    python3 tools/sound_table/measure.py BINARY OUT.md [DISPLAY]   (default :77; needs sox)

The music is switched off through the data folder, except in the run that measures it, so that
each run hears only the effects."""
import array, json, math, os, pathlib, subprocess, sys, tempfile, time

from segments import RATE, db, read, segments

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
ASSETS = ROOT / "assets"

# What each clip sounds like, for the table.
SOUNDS = {
    "pop": "a short soft pop, a sine falling in pitch",
    "tap": "a tiny high plip",
    "wait": "a soft wooden tick-tock, a fifth down",
    "brush": "a soft brush swish of filtered noise",
    "sparkle": "a quick glassy run of plucks going up, with a shimmer",
    "count": "ding-ding, a fifth up, with a little echo",
    "sleep": "a slow sigh, a soft tone gliding down and wobbling",
    "step": "three little plucked notes going up",
    "play": "a soft whoosh into a bright plucked chord",
    "shutter": "a toy camera's double click",
    "nopaint": "uh-oh: two round notes bending down",
    "music": "the gentle plucked tune over soft chords, looping",
    "cheer": "a rising arpeggio and a bright chord",
}


def scene(name):
    return {o["id"]: o for o in json.loads((ASSETS / "scenes" / name).read_text(encoding="utf-8"))["objects"]}


def centre(o):
    """The middle of a target's collider, where a tap reaches it."""
    x, y = o["position"][:2]
    k = o.get("scale", [1, 1, 1])
    off = o.get("collider", {}).get("offset", [0, 0])
    return [round(x + off[0] * k[0], 3), round(y + off[1] * k[1], 3)]


def caller(objs, call):
    return next(i for i, o in objs.items() if any(b.get("call") == call for b in o.get("button", {}).get("onPress", [])))


def runs():
    """(name, scene index, frames, input events, music on, [(action, clip, first frame it may start)]
    and, for some, real clicks [(seconds after the window shows, logical x, logical y)])"""
    s1, s2, tut = scene("stage1.json"), scene("stage2.json"), scene("tutorial.json")
    ground = [-3.0, 0.5]
    bed = s1["tired"]["position"][:2]
    arm = caller(s1, "Light.Active")
    return [
        # a real click (xdotool) on Play, at its logical pixels: world (0, 0.1) at 72 pixels a unit
        ("main menu, clicked", 0, 240, [], False, [("Play on the main menu", "play", 0)], [(1.5, 640, 353)]),
        ("tutorial", 1, 600, [{"frame": 60, "tap": tut["arrow"]["position"][:2]}], False,
         [("a tutorial step learnt (the star flashes)", "step", 60)]),
        # one thing at a time: window frames come at the machine's pace, so sounds that follow
        # one another are given seconds apart
        ("stage 1, a tap", 2, 200, [{"frame": 5, "click_id": "chooseGirl"}, {"frame": 90, "tap": ground}], False,
         [("a button or a lamp", "pop", 5), ("a tap on the ground (with the tap marker)", "tap", 90)]),
        ("stage 1, painting", 2, 900,
         [{"frame": 5, "click_id": "chooseGirl"}, {"frame": 30, "click_id": "lamp4"}, {"frame": 40, "tap": centre(s1["tree0"])}], False,
         [("the paint pose begins", "brush", 40), ("the colour appears on the target (the sparkle)", "sparkle", 40),
          ("the count goes up (the badge hops)", "count", 40)]),
        ("stage 1, asleep", 2, 1900,
         [{"frame": 5, "click_id": "chooseGirl"}, {"frame": 20, "click_id": arm}, {"frame": 40, "tap": bed},
          {"frame": 1300, "key": "F12"}, {"frame": 1700, "tap": ground}], False,
         [("falling asleep on the bed", "sleep", 40), ("a screenshot (the white flash)", "shutter", 1300),
          ("a tap while asleep (the hourglass)", "wait", 1700)]),
        ("stage 2", 3, 600, [{"frame": 5, "click_id": "chooseGirl"}, {"frame": 40, "tap": centre(s2["tree0"])}], False,
         [("a target met with the clean brush (the buckets hop)", "nopaint", 40)]),
        ("music", 2, 600, [], True, [("the music, on from the start", "music", 0)]),
    ]


def reference(name, tmp):
    """The clip decoded as the game keeps it: 16-bit mono at 22.05 kHz."""
    out = tmp / f"{name}.raw"
    subprocess.run(["sox", str(ASSETS / "sound" / f"{name}.ogg"), "-t", "raw", "-e", "signed-integer", "-b", "16", "-c", "1",
                    "-r", str(RATE), str(out)], check=True)
    return read(out)


def cosine(w, r, m, r_norm=None):
    """How alike the first m values of w and r are, -1 to 1 (r's norm over all of it when given)."""
    dot = sum(w[i] * r[i] for i in range(m))
    nw = math.sqrt(sum(v * v for v in w[:m])) or 1.0
    nr = r_norm if r_norm is not None else (math.sqrt(sum(v * v for v in r[:m])) or 1.0)
    return dot / (nw * nr)


def likeness(a, s, ref, n=11025, lags=48):
    """How much the sound at a[s:] looks like the first half second of `ref` (1: the same shape)."""
    best = 0.0
    r = ref[:n]
    rr = math.sqrt(sum(v * v for v in r)) or 1.0
    for lag in range(-lags, lags + 1, 8):
        lo = max(0, s + lag)
        w = a[lo:lo + len(r)]
        m = min(len(w), len(r))
        if m < 64:
            continue
        best = max(best, cosine(w, r, m, rr))
    return best


def envelope(a, s, n, block=110):
    """RMS of 5 ms blocks of a[s:s+n], scaled to its own largest."""
    e = [math.sqrt(sum(v * v for v in a[i:i + block]) / block) for i in range(s, min(len(a), s + n) - block + 1, block)]
    top = max(e, default=0.0) or 1.0
    return [x / top for x in e]


def shape_likeness(a, s, ref_env, n=22050, lags=10):
    """How much the loudness of a[s:] rises and falls like the clip's (noise has no waveform to match)."""
    e = envelope(a, max(0, s - lags * 110), n + 2 * lags * 110)
    best = 0.0
    for lag in range(0, 2 * lags + 1):
        w = e[lag:lag + len(ref_env)]
        m = min(len(w), len(ref_env))
        if m < 4:
            continue
        best = max(best, cosine(w, ref_env, m))
    return best


def click(pid, display, clicks):
    """Real mouse clicks in the game's window, as a player's would come."""
    env = dict(os.environ, DISPLAY=display)
    xdo = lambda *a: subprocess.run(["xdotool", *map(str, a)], env=env, check=True, capture_output=True, text=True).stdout
    win = xdo("search", "--sync", "--onlyvisible", "--pid", pid, "--name", "[Vv]elmora").split()[0]
    geo = dict(line.split("=") for line in xdo("getwindowgeometry", "--shell", win).split())
    x0, y0, w, h = (int(geo[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
    # the 1280x720 frame, centred at the largest scale that fits
    k = min(w / 1280, h / 720)
    ox, oy = x0 + (w - 1280 * k) / 2, y0 + (h - 720 * k) / 2
    start = time.monotonic()
    for at, lx, ly in clicks:
        time.sleep(max(0.0, at - (time.monotonic() - start)))
        xdo("mousemove", round(ox + lx * k), round(oy + ly * k))
        xdo("mousedown", 1)
        time.sleep(0.1)
        xdo("mouseup", 1)


def main():
    binary, out_md = sys.argv[1], sys.argv[2]
    display = sys.argv[3] if len(sys.argv) > 3 else ":77"
    tmp = pathlib.Path(tempfile.mkdtemp(prefix="velmora-sounds-"))
    refs = {n: reference(n, tmp) for n in SOUNDS}
    shapes = {n: envelope(r, 0, 22050) for n, r in refs.items()}
    rows = []
    for name, index, frames, events, music, actions, *more in runs():
        clicks = more[0] if more else []
        data = tmp / f"data-{len(rows)}-{name.replace(' ', '-').replace(',', '')}"
        data.mkdir()
        if not music:
            (data / "settings.txt").write_text("music=off\n")
        script = tmp / "script.json"
        script.write_text(json.dumps(events))
        raw = tmp / "out.raw"
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=str(raw))
        game = subprocess.Popen([binary, "--scene", str(index), "--frames", str(frames), "--input", str(script), "--data-dir", str(data)],
                                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if clicks:
            click(game.pid, display, clicks)
        if game.wait() != 0:
            sys.exit(f"measure.py: the {name} run failed")
        a = read(raw)
        found = []
        for s, e in segments(a):
            # a sound is as long as its clip, give or take a merged echo; only the music runs on
            length = (e - s) / RATE
            # the waveform names a tone, the rise and fall of its loudness a noise
            scores = {n: 0.6 * likeness(a, s, r) + 0.4 * shape_likeness(a, s, shapes[n]) for n, r in refs.items()
                      if (length > 2.0 if n == "music" else 0.6 * len(r) / RATE <= length <= 1.6 * len(r) / RATE + 0.1)}
            if not scores:
                scores = {"?": 0.0}
            clip = max(scores, key=scores.get)
            peak = max(abs(v) for v in a[s:e])
            rms = math.sqrt(sum(v * v for v in a[s:e]) / (e - s))
            found.append((s / RATE, (e - s) / RATE, clip, scores[clip], db(peak), db(rms)))
        print(f"{name}: " + ", ".join(f"{c} at {t:.2f} s" for t, _, c, *_ in found), file=sys.stderr)
        for action, clip, frame in actions:
            # the first sound of that clip once the action could have made it (frames at about 60 a second)
            hit = next((f for f in found if f[2] == clip and f[0] >= frame / 60.0), None)
            rows.append((action, clip, name, hit))
    with open(out_md, "w", encoding="utf-8") as f:
        f.write("# Velmora: the sound table\n\n")
        f.write("Every action and what it sounds like, measured from the game's audio output: each action played in a\n"
                "window under Xvfb (Play clicked with a real mouse through xdotool, the others from input scripts,\n"
                "which go through the same frame input) with SDL's disk audio driver (`SDL_AUDIODRIVER=disk`), which writes what the game\n"
                "sends to the sound card (16-bit mono, 22.05 kHz) into a file. Sounds are cut at silences (below\n"
                "-60 dBFS for 80 ms) and named by the clip they match best. Levels are at the output, after the\n"
                "source's volume and the game's factor: dBFS, 0 being full scale. Made by\n"
                "`python3 tools/sound_table/measure.py build/release/velmora OUT.md`.\n\n")
        f.write("| action | clip | what it sounds like | length | peak | RMS | run |\n|---|---|---|---|---|---|---|\n")
        for action, clip, run, hit in rows:
            if hit:
                t, length, _, score, peak, rms = hit
                length_text = f"{length:.2f} s" if clip != "music" else f"{length:.1f} s heard (a 16 s loop)"
                f.write(f"| {action} | `{clip}.ogg` | {SOUNDS[clip]} | {length_text} | {peak:.1f} dBFS | {rms:.1f} dBFS | {run}, at {t:.2f} s |\n")
            else:
                f.write(f"| {action} | `{clip}.ogg` | {SOUNDS[clip]} | not heard | | | {run} |\n")
        f.write("\nNot in the table: the end of a stage's cheer (`cheer.ogg`, " + SOUNDS["cheer"] + "), which takes a whole\n"
                "stage of play to reach. Headless runs open no audio device and stay silent.\n")
    subprocess.run(["rm", "-rf", str(tmp)])


if __name__ == "__main__":
    main()
