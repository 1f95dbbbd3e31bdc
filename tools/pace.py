#!/usr/bin/env python3
# Plays a stage headless as a child at an ordinary pace would, and tells how the race went.
#
#   python3 tools/pace.py 1 [2 3 ...] [--every 2.0] [--binary build/release/velmora] [--seed N]
#                                      [--character lily|tom] [--limit 900] [--quiet] [--within S]
#                                      [--save DIR]
#
# The child taps the card of a character, then taps once every `--every` seconds: a lamp while
# the brush has no lamp's colour (a clean brush), else the nearest thing still to paint (its
# reach's middle), and it keeps tapping that one until it is done. Taps made while the pose
# holds the character are lost, as a finger's are. The game runs from the start again for each
# tap, with every tap so far as its input script, and the tap after it is chosen from the dump.
# Prints the child's and the rival's counts every ten seconds, then the stage's time (the end
# button shown), the rival's finish (its sign at its total) and each side's count at the
# other's finish. Exit status 1 when the child does not finish within `--limit` seconds, or
# with `--within`, when the rival does not finish within that many seconds of the child.
# `--save DIR` keeps each stage's taps as an input script (DIR/stageN.json), to play again with
# `velmora --headless --scene K --input DIR/stageN.json --frames F --screenshot shot.png`.
import argparse, json, pathlib, re, subprocess, sys, tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
FPS = 60
CARDS = {"lily": "chooseGirl", "tom": "chooseBoy"}
PLAYERS = {"lily": "player", "tom": "player2"}
HOLD = 6   # frames a finger rests on the glass


def counted(label):
    m = re.search(r"(\d+)\s*/\s*(\d+)", label or "")
    return (int(m.group(1)), int(m.group(2))) if m else (0, 0)


class Stage:
    """What the scene file says: the camera, the cards, the painter's rows."""

    def __init__(self, number):
        self.file = ROOT / "assets" / "scenes" / f"stage{number}.json"
        doc = json.loads(self.file.read_text(encoding="utf-8"))
        order = json.loads((ROOT / "assets" / "scenes" / "scenes.json").read_text(encoding="utf-8"))["scenes"]
        self.index = order.index(f"scenes/stage{number}.json")
        self.objs = {o["id"]: o for o in doc["objects"]}
        cam = next(o for o in doc["objects"] if "camera" in o)
        self.half_h = cam["camera"]["halfHeight"]
        self.size = cam["camera"]["logicalSize"]
        self.cam = cam.get("position", [0, 0, 0])[:2]
        self.ppu = self.size[1] / 2 / self.half_h
        tables = doc["stageTables"]
        painter = next(c for c in self.objs["player"]["components"] if c["class"] in tables and "rows" in tables[c["class"]])
        self.rows = tables[painter["class"]]["rows"]
        self.painter = painter["class"]

    def screen(self, x, y):
        return [round(self.size[0] / 2 + (x - self.cam[0]) * self.ppu, 1), round(self.size[1] / 2 - (y - self.cam[1]) * self.ppu, 1)]


class State:
    """One dump, read for what a child sees."""

    def __init__(self, doc, stage, pid):
        self.objs = {o["id"]: o for o in doc["objects"]}
        self.paused = doc["timeScale"] == 0
        me = self.objs[pid]
        self.at = me["position"][:2]
        comps = {c["class"]: c for c in me["components"]}
        self.walker_on = next(c["enabled"] for c in me["components"] if "colls" in c["fields"])
        fields = comps[stage.painter]["fields"]
        names = {}
        for tid in next(c["fields"]["colls"] for c in me["components"] if "colls" in c["fields"]):
            names[self.objs[tid]["name"]] = tid
        self.targets = []   # (target id, the object whose change shows it done, kind)
        for r in stage.rows:
            self.targets.append((names[r["target"]], fields[r["list"]][r["index"]], r["kind"]))
        self.brush = self.objs[pid + "Brush"]["tint"]
        self.lamps = [self.objs[f"lamp{k}"] for k in range(1, 7) if f"lamp{k}" in self.objs]
        self.child = counted(self.objs["badge"].get("label"))
        self.rival = counted(self.objs["rivalSign"].get("label"))
        self.done = self.objs["endButton"]["activeInHierarchy"]

    def is_done(self, first, target):
        tid, shown, kind = target
        o = self.objs[shown]
        if kind == "uncover":
            return not o["activeInHierarchy"]
        return o["tint"] != first.objs[shown]["tint"]

    def reach(self, tid):
        c = self.objs[tid]["collider"]
        return c["center"]

    def clean_brush(self):
        return all(sum((a - b) ** 2 for a, b in zip(self.brush, lamp["tint"])) > 1e-6 for lamp in self.lamps)


def run(binary, stage, taps, frames, seed, out):
    script = out / "taps.json"
    script.write_text(json.dumps(taps), encoding="utf-8")
    dump = out / "dump.json"
    cmd = [str(binary), "--headless", "--scene", str(stage.index), "--frames", str(frames), "--seed", str(seed),
           "--input", str(script), "--dump", str(dump)]
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return json.loads(dump.read_text(encoding="utf-8"))


def play(number, args, out):
    stage = Stage(number)
    pid = PLAYERS[args.character]
    card = stage.objs[CARDS[args.character]]["position"]
    taps = [{"frame": 30, "tap_screen": stage.screen(card[0], card[1]), "hold": HOLD}]
    step = round(args.every * FPS)
    frame = 30 + step
    first = None
    goal = None
    history = []   # (seconds, child, rival)
    child_done = rival_done = None
    lost = 0
    while frame <= args.limit * FPS:
        st = State(run(args.binary, stage, taps, frame, args.seed, out), stage, pid)
        first = first or st
        t = frame / FPS
        history.append((t, st.child[0], st.rival[0]))
        if st.paused:
            raise SystemExit(f"stage {number}: a tap at {t:.1f} s paused the game")
        if st.rival[1] and st.rival[0] == st.rival[1] and rival_done is None:
            rival_done = (t, st.child[0])
        if st.done:
            child_done = (t, st.rival[0])
            break
        if not st.walker_on:
            lost += 1   # the pose holds: this tap is lost, as a child's would be
        todo = [tg for tg in st.targets if not st.is_done(first, tg)]
        if goal not in todo:
            here = st.at
            goal = min(todo, key=lambda tg: sum((a - b) ** 2 for a, b in zip(st.reach(tg[0]), here))) if todo else None
        if st.clean_brush() and st.lamps:
            lamp = st.lamps[0]["position"]
            point = stage.screen(lamp[0], lamp[1])
        elif goal is not None:
            point = stage.screen(*st.reach(goal[0]))
        else:
            point = None
        if point:
            taps.append({"frame": frame, "tap_screen": point, "hold": HOLD})
        frame += step
    # after the child: the rival goes on until it is done
    if rival_done is None and child_done is not None:
        for extra in range(1, 600):
            f = frame + extra * FPS
            st = State(run(args.binary, stage, taps, f, args.seed, out), stage, pid)
            history.append((f / FPS, st.child[0], st.rival[0]))
            if st.rival[0] == st.rival[1]:
                rival_done = (f / FPS, st.child[0])
                break
    if args.save:
        pathlib.Path(args.save).mkdir(parents=True, exist_ok=True)
        (pathlib.Path(args.save) / f"stage{number}.json").write_text("[\n" + ",\n".join(json.dumps(t) for t in taps) + "\n]\n", encoding="utf-8")
    return stage, first, history, child_done, rival_done, len(taps) - 1, lost


def report(number, result, quiet):
    stage, first, history, child_done, rival_done, taps, lost = result
    total = first.child[1]
    print(f"stage {number}: {total} things to paint, a tap every {ARGS.every:g} s ({taps} taps, {lost} of them lost in a pose)")
    if not quiet:
        print("    time   child   rival")
        shown = set()
        for t, c, r in history:
            mark = int(t // 10)
            if mark in shown:
                continue
            shown.add(mark)
            print(f"  {t:6.1f} s  {c:3d}/{total}  {r:3d}/{first.rival[1]}")
    if child_done:
        print(f"  child done at {child_done[0]:.1f} s (rival then {child_done[1]}/{first.rival[1]})")
    else:
        print(f"  child not done within {ARGS.limit} s")
    if rival_done:
        print(f"  rival done at {rival_done[0]:.1f} s (child then {rival_done[1]}/{total})")
    else:
        print("  rival not done")
    if child_done is None:
        return False
    if ARGS.within is not None:
        gap = (rival_done[0] if rival_done else float("inf")) - child_done[0]
        if abs(gap) > ARGS.within:
            print(f"  the rival finishes {abs(gap):.1f} s {'after' if gap > 0 else 'before'} the child: more than {ARGS.within:g} s apart")
            return False
    return True


def main():
    global ARGS
    p = argparse.ArgumentParser(description="Plays stages headless at a child's pace.")
    p.add_argument("stages", nargs="+", type=int)
    p.add_argument("--every", type=float, default=2.0, help="seconds between taps")
    p.add_argument("--binary", default=str(ROOT / "build" / "release" / "velmora"))
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--character", choices=sorted(CARDS), default="lily")
    p.add_argument("--limit", type=float, default=900, help="seconds the child is given")
    p.add_argument("--quiet", action="store_true", help="only the summary")
    p.add_argument("--save", metavar="DIR", help="keep each stage's taps there as an input script")
    p.add_argument("--within", type=float, help="fail unless the rival finishes within this many seconds of the child")
    ARGS = p.parse_args()
    ok = True
    with tempfile.TemporaryDirectory(prefix="velmora-pace-") as tmp:
        for n in ARGS.stages:
            ok &= report(n, play(n, ARGS, pathlib.Path(tmp)), ARGS.quiet)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
