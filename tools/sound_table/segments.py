"""Sounds in a raw recording of the game's output (SDL's disk audio driver: signed 16-bit, mono,
22.05 kHz): each stretch of sound between silences, with its start, length, peak and RMS.
    python3 segments.py FILE.raw   prints one line a sound"""
import array, math, sys

RATE = 22050
QUIET = 10 ** (-60 / 20) * 32768   # below -60 dBFS counts as silence
GAP = int(0.08 * RATE)             # this much silence ends a sound


def read(path):
    a = array.array("h")
    with open(path, "rb") as f:
        a.frombytes(f.read())
    if sys.byteorder == "big":
        a.byteswap()
    return a


def db(x):
    return 20 * math.log10(x / 32768) if x > 0 else float("-inf")


def segments(a):
    """(start, end) sample ranges of sound."""
    out, start, last = [], None, None
    for i, v in enumerate(a):
        if abs(v) > QUIET:
            if start is None:
                start = i
            last = i
        elif start is not None and i - last > GAP:
            out.append((start, last + 1))
            start = None
    if start is not None:
        out.append((start, last + 1))
    return out


def measure(a, s, e):
    peak = max(abs(v) for v in a[s:e])
    rms = math.sqrt(sum(v * v for v in a[s:e]) / max(1, e - s))
    return {"start": s / RATE, "length": (e - s) / RATE, "peak_db": db(peak), "rms_db": db(rms)}


if __name__ == "__main__":
    a = read(sys.argv[1])
    for s, e in segments(a):
        m = measure(a, s, e)
        print("%7.3f s  %6.3f s  peak %6.1f dBFS  rms %6.1f dBFS" % (m["start"], m["length"], m["peak_db"], m["rms_db"]))
