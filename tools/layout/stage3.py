# Stage 3: the farm in depth. The field runs back to a horizon; what stands far up the picture is
# drawn small, and three depth zones make the characters shrink as they walk up and grow as they
# come back down. 7 long trees and 4 cherry trees along the back, fences and lambs, corn, barns
# and the house in the middle distance, wheat and 8 easels (two covers each) near the front; the
# rival's board on the right, the lamps along the bottom and the hay bed on the rival's way in.
from . import checks, pieces
from .pieces import START, Board, Character, Classes, EaselLook, HousePart, M, T, lay_row, target
from .art import target_size

OUT = "stage3.json"

CLASSES = Classes(walker="PlayerMoveSt3", paint="PlayerPaintSt3", lamps=("ColorScPriteSt3", "ColorScNewChSt3"),
                  sleep="TiredSt3", sleep_walker="Pmst2", rival_walker="ChMoveSt3", rival_paint="MovePointSt3",
                  rival_sleep="TiredAiSt3", rival_tag="Rival", white=True, rival_color=True, rival_point=True,
                  logs_total=True, rival_easels_tested_from=1)

WITHOUT = ()

# The depth zones, bottom to top: (name, lowest y, highest y, the player's scale there, the
# rival's). Far up the picture the scenery is drawn at under half its near size; the character
# shrinks less, so that a child still sees it there: at least FAR_PIXELS tall on a 720-pixel screen.
ZONES = [("Scale0", -7.5, -2.3, 0.75, 0.48),    # near, along the bottom
         ("Scale1", -2.3, 0.9, 0.62, 0.42),     # the middle distance
         ("Scale2", 0.9, 7.5, 0.56, 0.4)]       # far, up to the horizon and the sky over it
FIGURE_HEIGHT = 1.21   # the characters' figure at scale 1 (their picture less its margin), world units
FAR_PIXELS = 48        # the least height of the player's character on a 720-pixel screen (72 pixels a unit)
ZONES_X = (-12.5, 3.4)   # the farm; the rival's board past it is flat
SCALE_SPEED = 1.0        # scale units a second: from one zone's size to the next's within a quarter unit of walking

# The feet that touch what the character stands beside: small enough that, at its far size, no
# spot between the back rows reaches two targets.
PLAYER = Character(scale=ZONES[0][3], collider=(0.21, 0.18))
RIVAL = Character(scale=0.42)


def zone_of(y):
    return next(z for z in ZONES if z[1] <= y < z[2])


def player_in(zone):
    return Character(scale=zone[3], collider=PLAYER.collider, offset=PLAYER.offset)


SHRINKING = 0.25   # how far into a zone a character walking up may still be shrinking


def player_over(y0, y1):
    """The character at its biggest anywhere from y0 to y1: in the zones there, or in the one
    below while it is still shrinking from it."""
    return max((player_in(z) for z in ZONES if z[1] < y1 and y0 - SHRINKING < z[2]), key=lambda c: c.scale)


RIVAL_COPY = [0.95, 0.55, 0.3, 1]     # the rival paints in orange
RIVAL_BRUSH = [0.72, 0.34, 0.12, 1]
# The rival's pace: its wait at each stop and its speed, so that a child tapping every two
# seconds finishes about when the rival does (tools/pace.py plays it).
RIVAL_WAIT, RIVAL_SPEED = 5.6, 0.9

# Near sizes, and how much of it each row keeps (the rows shrink going up).
TL, TC, FN, LB, CN, BN, WH, HS = 0.7, 0.7, 0.7, 0.9, 0.75, 0.7, 0.8, 0.75
EASEL_NEAR = EaselLook(cover="cover", cover_scale=0.72, easel_scale=0.6, easel_dx=0.85)
HIDDEN = ["hidden_haystack", "hidden_well", "hidden_pumpkins", "hidden_scarecrow", "hidden_cart",
          "hidden_tractor", "hidden_beehive", "hidden_windmill"]

# The house, from the wall's centre at scale 1: the roof over the wall, the door in front of it.
# The wall's middle is behind the door, so its reach is the wall left of the door.
HOUSE = [
    HousePart("house0", "House00", "house3_wall", (0, 0), (-0.975, -0.15, 0.45, 1.3)),
    HousePart("house1", "House01", "house3_roof", (0, 1.38), (0, 1.5, 2.4, 0.9)),
    HousePart("house2", "House02", "house3_door", (0, -0.21), (0, -0.21, 0.64, 1.04)),
]
HOUSE_SPAN = (-1.3, 1.3)   # left and right edge of the pictures at scale 1
HOUSE_FOOT = -0.85         # the wall's bottom

LEFT = -8.8
RIGHT = 3.2   # the board's frame begins past this
# Each row: base, share of the near size, left edge (None: LEFT), and its items left to right:
# ("t", long tree), ("c", cherry tree), ("b", barn), ("f", fence), ("l", lamb), ("n", corn),
# ("w", wheat), ("e", easel), ("h", house).
ROWS = [
    (1.98, 0.45, -5.6, [("t", 0), ("t", 1), ("b", 0), ("t", 2), ("t", 3), ("t", 4), ("b", 1), ("t", 5), ("t", 6)]),
    (1.25, 0.45, -5.0, [("c", 0), ("w", 0), ("c", 1), ("c", 2), ("w", 1), ("c", 3)]),
    (0.2, 0.55, None, [("f", 0), ("f", 1), ("l", 0), ("f", 2), ("f", 3), ("l", 1), ("f", 4), ("f", 5)]),
    (-0.95, 0.65, -5.3, [("n", 0), ("b", 2), ("n", 1), ("b", 3), ("n", 2), ("b", 4), ("n", 3), ("h", 0)]),
    (-2.2, 0.75, None, [("e", 0), ("w", 2), ("e", 1), ("e", 2), ("w", 3), ("e", 3)]),
    (-3.72, 1.0, None, [("e", 4), ("w", 4), ("e", 5), ("e", 6), ("e", 7)]),
]
ART = {"t": ("tree_long", TL), "c": ("tree_cherry", TC), "b": ("barn", BN), "f": ("fence_panel", FN),
       "l": ("lamb", LB), "n": ("corn", CN), "w": ("wheat", WH)}
NAMES = {"t": "LongTree0", "c": "cherry0", "f": "fence0", "l": "lamb0", "n": "corn0", "b": "Barn0", "w": "Wheat0"}

BED = (2.55, -2.73)    # clear of the board, the rival's way in crosses it
BED_TRIGGER = ((0.4, 0.3), (0, 0.2))
LAMP_POST = (1.75, -3.3)
HORIZON = 2.4   # the far edge of the field: no tap on a control sends the character above it
POINT = (2.95, -4.3)   # where the character walks first: the path by the lamps, clear of every target
DOG = (2.3, -1.75)
# Deer graze the strip between the fences and the cherry trees: clear of the fences' tops, in
# front of the cherry trees' feet, across the line where the far zone begins, so they shrink going up.
DEER_PEN = (-8.3, 0.72, 2.9, 1.15)
DEER = [(-7.0, 0.8), (-2.6, 1.05), (1.6, 0.85)]
# geese waddle along the strip in front of the corn and the barns, above the easels' covers
GOOSE_PEN = (-8.3, -1.45, 3.0, -1.1)
GEESE = [(-6.2, -1.2), (-1.0, -1.35), (2.2, -1.15)]
FAWN = (-4.2, -1.3)
FAWN_SIZE = 0.42
DEER_SIZE = {"a": 0.7, "b": 0.7, "c": 0.5, "d": 0.5, "e": 0.45, "f": 0.45}   # far: as much smaller than the middle as the player
CARDS_Y = -1.16        # between the corn and the front easels
PLAY_CONTROLS = ("chooseGirl", "chooseBoy", "chooseAgain", "pause", "musicButton", "sleepOn", "sleepOff")

# The rival's board: a 6 x 8 grid. The house takes the top left 2 x 2 cells.
BOARD = Board(box=(3.82, -3.12, 8.26, 3.62), cols=6, rows=8)
BOARD_GRID = {}
for k in range(4): BOARD_GRID[("trees", k)] = (2 + k, 0)
for k in range(4): BOARD_GRID[("trees", 4 + k)] = (2 + k, 1)
for k in range(3): BOARD_GRID[("trees", 8 + k)] = (k, 2)
for k in range(3): BOARD_GRID[("tools", k)] = (3 + k, 2)
for k in range(5): BOARD_GRID[("tools", 3 + k)] = (k, 3)
BOARD_GRID[("flowers", 0)] = (5, 3)
for k in range(6): BOARD_GRID[("flowers", 1 + k)] = (k, 4)
for k in range(6): BOARD_GRID[("flowers", 7 + k)] = (k, 5)
BOARD_GRID[("flowers", 13)] = (0, 6)
for k in range(5): BOARD_GRID[("e", k)] = (k, 7)          # the easels come first, along the bottom,
for k in range(3): BOARD_GRID[("e", 5 + k)] = (4 - k, 6)  # then back along the row above
COPY_FIT = (0.44, 0.66)   # the most a copy may take of its cell, wide and high
HOUSE_ON_BOARD = 0.5      # the house's scale on the board


def depth_zones(sc):
    """Bands across the farm whose names set the walkers' scale goals."""
    out = []
    for name, y0, y1, _, _ in ZONES:
        x0, x1 = ZONES_X
        out.append(sc.o(id=name.lower(), name=name, position=[round((x0 + x1) / 2, 3), round((y0 + y1) / 2, 3), 0],
                        collider={"shape": "box", "size": [round(x1 - x0, 3), round(y1 - y0, 3)]},
                        comment="a depth zone: whoever walks in takes its size"))
    return out


def scale_pairs(k):
    """The walker fields `a` to `f`: the (x, y) scale of zones 0, 1 and 2 (k: 3 player, 4 rival)."""
    f = {}
    for (x, y), z in zip((("a", "b"), ("c", "d"), ("e", "f")), ZONES):
        f[x] = f[y] = z[k]
    return f


def build():
    cls = CLASSES
    sc = pieces.stage_scene("Stage 3: the farm in depth on the left, the rival's board on the right, lamps along the bottom.", WITHOUT,
                            "art/backdrops/farm3_backdrop.svg")
    depth_zones(sc)

    # ---- the player's farm ----
    kinds = {k: [None] * n for k, n in (("t", 7), ("c", 4), ("f", 6), ("l", 2), ("n", 4), ("b", 5), ("w", 5))}
    backg, sov, easels = [None] * 8, [None] * 8, [None] * 8
    parts = {}

    def item(kind, k, base, share):
        if kind in ART:
            a, s = ART[kind]
            s = round(s * share, 4)
            w = target_size(a)[0] * s + 2 * M
            stem = NAMES[kind]
            return w, lambda x: kinds[kind].__setitem__(k, target(sc, f"{a}{k}", f"{stem}{k}", a, x + w / 2, base, s))
        if kind == "e":
            look = EaselLook(cover=EASEL_NEAR.cover, cover_scale=round(EASEL_NEAR.cover_scale * share, 4),
                             easel_scale=round(EASEL_NEAR.easel_scale * share, 4), easel_dx=round(EASEL_NEAR.easel_dx * share, 4))

            def placed(cover, easel, _):
                backg[k], easels[k] = cover, easel
                # the second cover: a cloth over the first, hidden with it; the easel stays last
                sov[k] = sc.o(id=f"cloth{k}", name=f"Cloth{k}", position=list(cover["position"]), scale=list(cover["scale"]),
                              sprite={"image": T + "cover_cloth.svg", "order": 1})
                sc.objs.remove(easel); sc.objs.append(easel)
            return pieces.easel_item(sc, k, base, HIDDEN[k], f"sövale0{k}", look, placed)
        if kind == "h":
            return pieces.house_item(sc, HOUSE, HOUSE_SPAN, HOUSE_FOOT, base, round(HS * share, 4), parts)
        raise ValueError(kind)

    ends = []
    for base, share, left, row in ROWS:
        gap = PLAYER.collider[0] * player_over(base - pieces.B, base + 0.3).scale + 0.03
        ends.append(lay_row([item(kind, k, base, share) for kind, k in row], LEFT if left is None else left, gap))
    trees = kinds["t"] + kinds["c"]
    tools = kinds["f"] + kinds["l"]
    flowers = kinds["n"] + kinds["b"] + kinds["w"]
    houseparts = [parts[f"house{k}"] for k in range(3)]
    targets = trees + tools + flowers + houseparts + easels

    # ---- the characters ----
    sc.o(id="point", name="point", position=[POINT[0], POINT[1], 0], active=False,
         comment="where the character walks first: a spot, not drawn, so that no marker stays on the ground")
    colls = [t["id"] for t in targets]
    lists = {"trees": [t["id"] for t in trees], "GardenTools": [t["id"] for t in tools], "Flowers": [f["id"] for f in flowers],
             "HouseParts": [h["id"] for h in houseparts], "Backg": [b["id"] for b in backg], "Söv": [s["id"] for s in sov]}
    players = {"player": ("girl", "Lily"), "player2": ("boy", "Tom")}
    for pid, (look, name) in players.items():
        pieces.player(sc, cls, pid, look, name, PLAYER, colls, lists, depth={"Speed": SCALE_SPEED, **scale_pairs(3)})
    pieces.lamps(sc, cls, dict(zip(players, cls.lamps)))
    # easels hide both covers; the completion check waits for the last house part
    rows = pieces.paint_rows([("trees", trees), ("GardenTools", tools), ("Flowers", flowers), ("HouseParts", houseparts)], easels,
                             second_cover=True)
    pieces.painter_table(sc, cls, rows, houseparts[-1])

    # ---- the rival's board ----
    pieces.board_sign(sc, flag_tint=RIVAL_COPY)
    pieces.rival_colours(sc, RIVAL_COPY, RIVAL_BRUSH, with_color=True)
    stops = []
    copies = {}
    rstands = {"trees": [], "GardenTools": [], "Flowers": [], "HouseParts": [None] * 3}   # the stand points of each list's copies
    # each copy as big as its cell allows; its stand point's name is the target's without the
    # player's extra "0" ("lamb1" for "lamb01")
    for store, src in (("trees", trees), ("tools", tools), ("flowers", flowers)):
        copies[store] = []
        for k, t in enumerate(src):
            w, h = target_size(t["sprite"]["image"][len(T):-4])
            fit = min(BOARD.cw * COPY_FIT[0] / w, BOARD.ch * COPY_FIT[1] / h)
            c, sp = pieces.board_copy(sc, BOARD, t, t["name"][:-2] + t["name"][-1], *BOARD_GRID[(store, k)], fit / t["scale"][0])
            copies[store].append(c)
            stops.append((sp, c))
            rstands[{"tools": "GardenTools", "flowers": "Flowers"}.get(store, store)].append(sp)
    # the house over its 2 x 2 cells, each part's stand point under its reach
    rhouse = [None] * 3
    kh = HOUSE_ON_BOARD / parts["house0"]["scale"][0]
    for j, sp, c in pieces.board_house(sc, BOARD, HOUSE, parts, HOUSE_SPAN, HOUSE_FOOT, (0, 1, 2), kh, lambda j: f"House{j}"):
        rhouse[j] = c
        stops.append((sp, c))
        rstands["HouseParts"][j] = sp
    rbackg, rref, easel_stops = pieces.board_easels(sc, BOARD, backg, easels, [BOARD_GRID[("e", j)] for j in range(8)],
                                                    [0.23 / e["scale"][0] for e in easels])
    # seven of the eight easels wait for a brush unlike their background piece; the first does not
    pieces.rival_table(sc, cls, list(rstands.items()), [s for s, _ in easel_stops])
    # the route: the eight easels, then the rest, nearest first
    rest = pieces.nearest_first(stops, easel_stops[-1][0]["position"])
    colls_r = [s for s, _ in easel_stops] + [s for s, _ in rest]
    obj_r = [c for _, c in easel_stops] + [c for _, c in rest]
    chick = pieces.chickens(sc, BOARD, 5, 6)
    finish = sc.o(id="rivalFinish", name="finish", position=[round(BOARD.box[2] - 0.35, 3), round(BOARD.box[1] + 0.1, 3), 0],
                  collider=dict(pieces.STAND), comment="where the rival goes when its route is done; switched with the stand points")
    colls_r.append(finish)
    ids = lambda obs: [ob["id"] for ob in obs]
    for rid, look, name in (("rival", "boy", "Tom"), ("rival2", "girl", "Lily")):
        pieces.rival(sc, cls, rid, look, name, RIVAL,
                     walker={"time": RIVAL_WAIT, "b1": f"{rid}Bucket", "b2": f"{rid}Palette", "sight": f"{rid}Brush", "point": "rivalFinish",
                             "color": "rivalColour", "coli": f"{rid}Route", "player": rid, "colls": ids(colls_r), "Obj": ids(obj_r),
                             "Ref": ids(rref), **scale_pairs(4), "speed": RIVAL_SPEED, "Speed": SCALE_SPEED, "dia": f"{rid}Tag"},
                     painting={"b1": f"{rid}Bucket", "b2": f"{rid}Palette", "player": rid, "trees": ids(copies["trees"]),
                               "GardenTools": ids(copies["tools"]), "Flowers": ids(copies["flowers"]), "HouseParts": ids(rhouse),
                               "Backg": ids(rbackg), "Ref": ids(rref), "Buttons": ids(chick),
                               "colorsövale": "colorsovale", "colorref": "colorref", "sight": f"{rid}Brush"},
                     sleep={"ch": rid}, brush_tint=RIVAL_BRUSH)
    # the route's stand points, then the finish, switched with them
    depth_fields = ["a", "b", "c", "d", "e", "f", "speed", "Speed"]
    sc.table(cls.rival_walker, pieces.rival_walker_table(
        pieces.RIVAL_FIELDS[:-2] + depth_fields + ["dia"], len(colls_r) - 1, len(easel_stops), len(colls_r),
        final_index=len(colls_r) - 1, depth=True))
    sc.table(cls.rival_sleep, pieces.sleep_table(["ch", "Button"], cls.rival_walker, 1.4))

    # ---- the shell ----
    # the last stage: its end button leads back to the main menu
    pieces.shell(sc, cls, players, len(targets), BED, LAMP_POST, DOG, CARDS_Y, BED_TRIGGER, praise="You painted the whole farm!")
    pieces.end_goes_home(sc)

    # ---- animals ----
    # a crow on the wing that follows the taps: its wing beats step it there
    sc.o(id="flyingCrow", name="Crow", position=[-1.0, 3.6, 0], scale=[0.55, 0.55, 1],
         sprite={"image": "art/characters/crow_fly_0.svg", "order": 6}, animator={"controller": "anim/crow.json"},
         components=[{"class": "Move", "fields": {"speed": 1.6}}])
    for k, at in enumerate(GEESE):
        pieces.animal(sc, f"goose{k}", "Goose", "goose_idle_0", at, 0.55, [pieces.wander(sc, "Randpmmove", GOOSE_PEN, 0.3, 0.5 + k)],
                      flip=k == 1)
    for k, at in enumerate(DEER):
        did = f"deer{k}"
        pieces.deer(sc, did, at, DEER_SIZE["c"], [pieces.wander(sc, "DeerBehavSt3", DEER_PEN, 0.45, 1.0 + k, WaitTime=4.0 + k,
                                                              Speed=SCALE_SPEED, Animal=did, **DEER_SIZE)])
    # A fawn trots with the geese. Its walker drives the controller of the first "dog"-tagged
    # object, so the fawn bears that tag here (this stage's dog only stands by the bed).
    sc.byid("dog").pop("tag", None)
    fawn = pieces.deer(sc, "fawn", FAWN, FAWN_SIZE, [pieces.wander(sc, "DeerBehav", GOOSE_PEN, 0.4, 2.0, WaitTime=3.0)])
    fawn["tag"] = "dog"

    # ---- checks ----
    bed = sc.byid("tired")
    problems = []
    def reach_char(t):
        _, y0, _, y1 = checks.collider_box(sc, t)
        return player_over(y0, y1)
    for i, a in enumerate(targets):
        for b in targets[i + 1:]:
            ch = max(reach_char(a), reach_char(b), key=lambda c: c.scale)
            problems += checks.targets_apart(sc, [a, b], ch)
    problems += checks.stands_apart(sc, [s for s, _ in stops] + [s for s, _ in easel_stops], Character(scale=max(z[4] for z in ZONES)))
    problems += checks.buttons(sc)
    problems += checks.labels(sc)
    problems += checks.control_spots(sc, "player", HORIZON, lambda x, y: player_in(zone_of(y)).scale)
    problems += [f"row {i} ends at {e:.2f}, past {RIGHT}" for i, e in enumerate(ends) if e > RIGHT]
    problems += checks.reach_holds_centre(sc, [t for t in targets if t["id"] != "house0"])
    problems += checks.spot_clear(sc, "the first walk target", POINT, targets, player_in(zone_of(POINT[1])))
    for ob in sc.objs:
        if ob["id"] in PLAY_CONTROLS or ob["id"].startswith("lamp") and "button" in ob:
            at = sc.world_pos(ob)
            problems += checks.spot_clear(sc, f"the tap on {ob['id']}", at, targets, player_in(zone_of(at[1])))
    for rid in ("rival", "rival2"):
        brush = sc.byid(f"{rid}Brush")["sprite"]["tint"]
        problems += checks.colour_unlike(f"{rid}'s brush", brush, [("colorsövale", sc.byid("colorsovale")["sprite"]["tint"]),
                                                                  ("colorref", sc.byid("colorref")["sprite"]["tint"])])
    problems += checks.way_crosses(sc, "the rival's way in", START, colls_r[0]["position"], bed)
    problems += checks.inside(sc, "stand point", [s for s, _ in stops + easel_stops], BOARD.box)
    for name, _, _, scale, _ in ZONES:
        if FIGURE_HEIGHT * scale * 72 < FAR_PIXELS:
            problems.append(f"the character in {name} is {FIGURE_HEIGHT * scale * 72:.0f} pixels tall at 720p, under {FAR_PIXELS}")
    for near, far in zip(ZONES, ZONES[1:]):
        for k, who in ((3, "the character"), (4, "the rival")):
            if far[k] > near[k]:
                problems.append(f"{who} grows walking up from {near[0]} into {far[0]} ({near[k]} to {far[k]})")
    # every target stands inside its zone: far ones are drawn small where the character is small
    for t in targets:
        x, y = checks.collider_box(sc, t)[:2]
        if not ZONES_X[0] <= x <= ZONES_X[1]:
            problems.append(f"{t['name']} is off the depth zones")
    return sc, problems
