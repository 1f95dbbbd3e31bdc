# The art in assets/: what exists, and how big it is drawn at scale 1 (100 px = 1 world unit).
import pathlib, re
from functools import lru_cache

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
ASSETS = ROOT / "assets"
T = "art/targets/"


def set_root(path):
    """Lays out against another checkout's art and game (to compare two versions of a layout)."""
    global ROOT, ASSETS
    ROOT = pathlib.Path(path).resolve()
    ASSETS = ROOT / "assets"
    svg_size.cache_clear()


def have(rel):
    return (ASSETS / rel).exists()


def art(rel, fallback):
    """The picture if it has been drawn yet, else the one it replaces."""
    return rel if have(rel) else fallback


def sound_file(name):
    for ext in (".ogg", ".wav"):
        if have(f"sound/{name}{ext}"):
            return f"sound/{name}{ext}"
    return None


@lru_cache(maxsize=None)
def svg_size(rel):
    """Width and height in world units at scale 1."""
    m = re.search(r'width="([\d.]+)" height="([\d.]+)"', (ASSETS / rel).read_text(encoding="utf-8")[:400])
    return float(m.group(1)) / 100, float(m.group(2)) / 100


def target_size(name):
    return svg_size(T + name + ".svg")


def detail_of(img):
    """The untinted detail picture drawn over a tintable one, if it has one."""
    d = img[:-4] + "_detail.svg"
    return d if img.endswith(".svg") and have(d) else None
