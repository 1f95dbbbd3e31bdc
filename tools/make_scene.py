#!/usr/bin/env python3
# Lays out a stage and writes its scene file: python3 tools/make_scene.py 2 writes
# assets/scenes/stage2.json from tools/layout/stage2.py; python3 tools/make_scene.py tutorial
# writes assets/scenes/tutorial.json from tools/layout/tutorial.py. The scene file is what the game reads;
# change the layout there and run this again, so the two stay in step. Before it writes
# anything it runs the layout's checks and refuses a layout that fails one.
#   --check       checks only, writes nothing (exit status 1 on a problem)
#   --verify      checks, and tells whether the scene file is what the layout makes (status 1 if not)
#   --root DIR    lay out against the art and game of another checkout, and write there
#   --out FILE    write the scene there instead
# STAGE may also be the path of a layout module of its own (the tests' small stage is one): a new
# stage is a module and its art.
import importlib, pathlib, runpy, sys, types

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from layout import art  # noqa: E402


def main(argv):
    argv = list(argv)
    if "--root" in argv:
        i = argv.index("--root")
        art.set_root(argv[i + 1])
        del argv[i:i + 2]
    out = None
    if "--out" in argv:
        i = argv.index("--out")
        out = pathlib.Path(argv[i + 1])
        del argv[i:i + 2]
    args = [a for a in argv if not a.startswith("--")]
    if len(args) != 1 or not (args[0].isdigit() or args[0] == "tutorial" or args[0].endswith(".py")):
        raise SystemExit("usage: make_scene.py STAGE|tutorial|MODULE.py [--check | --verify] [--root DIR] [--out FILE]")
    if args[0].endswith(".py"):
        stage = types.SimpleNamespace(**runpy.run_path(args[0], run_name="layout_module"))
    else:
        stage = importlib.import_module("layout.tutorial" if args[0] == "tutorial" else f"layout.stage{args[0]}")
    sc, problems = stage.build()
    if problems:
        print(f"stage {args[0]} layout refused:\n  " + "\n  ".join(problems), file=sys.stderr)
        return 1
    if "--check" in argv:
        return 0
    out = out or art.ASSETS / "scenes" / stage.OUT
    if "--verify" in argv:
        same = out.exists() and out.read_text(encoding="utf-8") == sc.dumps()
        print(f"{out}: {'as the layout makes it' if same else 'differs from what the layout makes'}")
        return 0 if same else 1
    out.write_text(sc.dumps(), encoding="utf-8")
    print(len(sc.objs), "objects ->", out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
