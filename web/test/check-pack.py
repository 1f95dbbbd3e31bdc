#!/usr/bin/env python3
"""Checks web/pack-files: what goes in, where each file's bytes are, the same package from the
same folders, and refusals. Prints one line per check and "N passed, N failed"."""
import json
import os
import struct
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
pack = os.path.join(here, "..", "pack-files")
passed = failed = 0


def check(name, ok, detail=""):
    global passed, failed
    passed, failed = passed + bool(ok), failed + (not ok)
    print(f"{'ok  ' if ok else 'FAIL'} {name}{': ' + detail if detail and not ok else ''}")


def run(*args):
    return subprocess.run([sys.executable, pack, *args], capture_output=True, text=True)


def read(path):
    data = open(path, "rb").read()
    n = struct.unpack("<I", data[8:12])[0]
    return data, json.loads(data[12:12 + n])


with tempfile.TemporaryDirectory() as tmp:
    a, b = os.path.join(tmp, "a"), os.path.join(tmp, "b")
    files = {"a/scenes/one.json": b'{"x": 1}', "a/art/deep/pic.png": bytes(range(256)) * 40,
             "a/empty.txt": b"", "a/fonts/face.ttf": b"font", "a/.hidden": b"no", "b/list.txt": b"rasters"}
    for rel, body in files.items():
        os.makedirs(os.path.dirname(os.path.join(tmp, rel)), exist_ok=True)
        open(os.path.join(tmp, rel), "wb").write(body)
    out = os.path.join(tmp, "index.data")
    r = run(out, f"{a}@/assets", f"{b}@/rasters", "--exclude", "*.ttf")
    check("a package is written", r.returncode == 0 and os.path.isfile(out), r.stderr)
    data, index = read(out)
    check("it starts with its name", data[:8] == b"VELPACK1")
    paths = [p for p, _, _ in index]
    check("every file in path order, without excluded or hidden ones",
          paths == ["/assets/art/deep/pic.png", "/assets/empty.txt", "/assets/scenes/one.json", "/rasters/list.txt"],
          str(paths))
    bodies = {p: data[s:e] for p, s, e in index}
    check("each entry holds its file's bytes",
          bodies == {"/assets/art/deep/pic.png": files["a/art/deep/pic.png"], "/assets/empty.txt": b"",
                     "/assets/scenes/one.json": files["a/scenes/one.json"], "/rasters/list.txt": b"rasters"})
    check("the files follow the index, one after another, to the end",
          index[0][1] == 12 + struct.unpack("<I", data[8:12])[0] and index[-1][2] == len(data) and
          all(index[i][2] == index[i + 1][1] for i in range(len(index) - 1)))

    stamp = os.stat(out).st_mtime_ns
    os.utime(out, ns=(stamp - 10**9, stamp - 10**9))
    run(out, f"{a}@/assets", f"{b}@/rasters", "--exclude", "*.ttf")
    check("the same folders leave the package as it was", os.stat(out).st_mtime_ns == stamp - 10**9)
    open(os.path.join(a, "scenes", "one.json"), "wb").write(b'{"x": 2}')
    run(out, f"{a}@/assets", f"{b}@/rasters", "--exclude", "*.ttf")
    check("a changed file is packed again", read(out)[0].endswith(b"rasters") and b'{"x": 2}' in read(out)[0])

    for why, args in [("a folder that does not exist", [out, f"{tmp}/none@/assets"]),
                      ("a mount that is not absolute", [out, f"{a}@assets"]),
                      ("one path from two folders", [out, f"{a}@/x", f"{a}@/x"]),
                      ("no folder", [out])]:
        r = run(*args)
        check(f"refused: {why}", r.returncode != 0 and r.stderr.startswith("pack-files: "), r.stderr.strip())

print(f"{passed} passed, {failed} failed")
sys.exit(1 if failed else 0)
