# The layout tool's refusal of a control that a tap leaves the character hidden behind or up in
# the sky: a table of small layouts, each a character, one control and what stands around it.
# python3 tests/layout/checks_test.py (ctest runs it).
import pathlib, sys, unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))
from layout import checks  # noqa: E402
from layout.scene import Scene  # noqa: E402

HORIZON = 1.0
PANEL = "art/ui/panel.svg"   # 6 x 5 units at scale 1


def layout(control_at=(0.0, -3.0), control_order=1, more=(), key_only=False, character_first=True):
    """A character (order 2, 0.75 x 0.975 units standing on its feet), a control at `control_at`,
    and `more`: (id, position, sprite, extra fields) of what else stands there."""
    sc = Scene("checks test")
    ch = dict(id="player", name="Lily", tag="Player", position=[-11, 0, 0], scale=[0.75, 0.75, 1],
              sprite={"image": "art/characters/girl_idle_0.svg", "order": 2, "pivot": [0.5, 0.03]},
              collider={"shape": "box", "size": [0.55, 0.33], "offset": [0, 0.07]})
    if character_first:
        sc.o(**ch)
    button = {"size": [0, 0], "keys": ["F12"], "onPress": []} if key_only else {"onPress": []}
    sc.o(id="ctl", name="Control", position=[control_at[0], control_at[1], 0], scale=[1.2, 1.2, 1],
         sprite={"image": "art/ui/button_pause.svg", "order": control_order}, button=button)
    for id_, at, sprite, extra in more:
        sc.o(id=id_, name=id_.capitalize(), position=[at[0], at[1], 0], sprite=sprite, **extra)
    if not character_first:
        sc.o(**ch)
    return sc


def picture(id_, at, order, image=PANEL, scale=0.2, **extra):
    """A picture 1.2 x 1.0 units (at the scale given, x 6 by 5) centred on `at`."""
    extra.setdefault("scale", [scale, scale, 1])
    return (id_, at, {"image": image, "order": order}, extra)


# (what, layout, the start of the one line expected, or None for no refusal)
CASES = [
    ("a control on the ground with nothing over it", layout(), None),
    ("a control above the horizon", layout(control_at=(0.0, 2.5)),
     "Control (ctl): a tap there sends the character into the sky, 1.50 above the horizon"),
    ("a control just on the horizon", layout(control_at=(0.0, HORIZON)), None),
    ("a control drawn over the character", layout(control_order=30),
     "Control (ctl): a tap there leaves the character 65% hidden behind Control (ctl)"),
    ("a picture drawn in front over most of the spot", layout(more=[picture("shelf", (0.0, -2.8), 20, scale=0.22)]),
     "Control (ctl): a tap there leaves the character 80% hidden behind Shelf (shelf)"),
    ("a picture in front beside the spot, over less than half of it", layout(more=[picture("shelf", (0.7, -2.6), 20)]), None),
    ("a picture behind the character", layout(more=[picture("shelf", (0.0, -2.8), 1, scale=0.22)]), None),
    ("a picture at the character's order, later in the scene", layout(more=[picture("shelf", (0.0, -2.8), 2, scale=0.22)]),
     "Control (ctl): a tap there leaves the character 80% hidden behind Shelf (shelf)"),
    ("a picture at the character's order, earlier in the scene",
     layout(more=[picture("shelf", (0.0, -2.8), 2, scale=0.22)], character_first=False), None),
    ("a picture drawn in front but hidden", layout(more=[("veil", (0.0, -2.8), {"image": PANEL, "order": 20, "visible": False},
                                                           {"scale": [0.22, 0.22, 1]})]), None),
    ("a menu drawn over the farm", layout(more=[picture("menuPanel", (0.0, -2.8), checks.OVERLAY, image=PANEL, scale=1.0)]), None),
    ("an animal in front that wanders off", layout(more=[picture("hen", (0.0, -2.8), 20, scale=0.22,
                                                                 components=[{"class": "Randpmmove", "fields": {}}])]), None),
    ("another character in front, walking", layout(more=[picture("rival", (0.0, -2.8), 20, scale=0.22, animator={"controller": "anim/boy.json"})]),
     None),
    ("a marker that follows the lamps", layout(more=[picture("ring", (0.0, -2.8), 20, scale=0.22),
                                                     picture("panel", (6.0, 0.0), 1, components=[{"class": "LampMarker", "fields": {"marker": "ring"}}])]),
     None),
    ("a key that is no button on the screen", layout(control_at=(0.0, 2.5), key_only=True), None),
]


def front_zone(sc, order):
    """A zone that draws the character at 5 over the spot, and a picture at `order` over it."""
    sc.o(id="zone", name=checks.FRONT_ZONE, position=[0, -3, 0], collider={"shape": "box", "size": [4, 2]})
    sc.o(id="shelf", name="Shelf", position=[0, -2.8, 0], scale=[0.22, 0.22, 1], sprite={"image": PANEL, "order": order})
    return sc


CASES += [
    ("in front of the fence, over a picture at 4", front_zone(layout(), 4), None),
    ("in front of the fence, under a picture at 6", front_zone(layout(), 6),
     "Control (ctl): a tap there leaves the character 80% hidden behind Shelf (shelf)"),
]


def menu_part_case():
    sc = layout()
    sc.o(id="menu", name="Menu", position=[5, 0, 0], sprite={"image": PANEL, "order": 41})
    sc.o(id="menuPart", name="MenuPart", parent="menu", position=[-5, -2.8, 0], scale=[0.22, 0.22, 1], sprite={"image": PANEL, "order": 20})
    return sc


CASES.append(("a part of a menu, drawn at a low order", menu_part_case(), None))


class ControlSpots(unittest.TestCase):
    def test_cases(self):
        for what, sc, expected in CASES:
            with self.subTest(what):
                problems = checks.control_spots(sc, "player", HORIZON)
                if expected is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertEqual(len(problems), 1, problems)
                    self.assertTrue(problems[0].startswith(expected), problems[0])
                    self.assertNotIn("\n", problems[0])

    def test_depth_scale_decides_how_much_is_hidden(self):
        # a small picture in front hides a far (small) character, not a near (big) one
        sc = layout(more=[picture("post", (0.0, -2.7), 20, scale=0.08)])
        self.assertEqual(checks.control_spots(sc, "player", HORIZON, lambda x, y: 1.0), [])
        self.assertEqual(len(checks.control_spots(sc, "player", HORIZON, lambda x, y: 0.3)), 1)


if __name__ == "__main__":
    unittest.main()
