# Stage 1: the first farm. 10 trees, 9 flowers, a house in 2 parts and 8 easels on the left in
# four rows, a fence across the middle, the rival's board on the right, the lamps along the
# bottom and the hay bed just left of the board, on the rival's way in.
from . import checks, pieces
from .pieces import M, B, START, Board, Character, Classes, EaselLook, T, easel_pair, target
from .art import target_size
from .scene import Scene, col

OUT = "stage1.json"

CLASSES = Classes(walker="PlayerMove", paint="PlayerPaint", lamps=("ColorScPrite", "ColorScNewCh"),
                  sleep="TiredSt1", sleep_walker="Pm", rival_walker="ChMove", rival_paint="MovePoint",
                  rival_sleep="TiredAiSt1", rival_tag="Rival", referans=True, rival_color=True, rival_point=True,
                  rival_buttons="withReveal", rival_end_button=True, sleep_holds=("PlayerMove", "PlayerPaint"))

PLAYER = Character(scale=0.75)
RIVAL = Character(scale=0.42)
RIVAL_COPY = [0.36, 0.56, 0.95, 1]    # the rival paints in blue
RIVAL_BRUSH = [0.2, 0.3, 0.72, 1]
# The rival's pace: its wait at each stop and its speed, so that a child tapping every two
# seconds finishes about when the rival does (tools/pace.py plays it).
RIVAL_WAIT, RIVAL_SPEED = 6.4, 0.9

TS, FS, HS = 0.7, 0.8, 0.75
TREES = ["tree_round", "tree_apple", "tree_pine"]
FLOWERS = ["flower_daisy", "flower_sun", "flower_tulip"]
HIDDEN = ["hidden_haystack", "hidden_well", "hidden_pumpkins", "hidden_scarecrow", "hidden_cart", "hidden_pond",
          "hidden_beehive", "hidden_windmill"]
EASEL = EaselLook()
ROW1 = [-8.1, -6.5, -2.2, -0.6, 1.0, 2.55]      # trees 0..5; the house between the second and third
HOUSE_X = -4.3
ROW2 = [("t", -8.1), ("f", -6.75), ("t", -5.4), ("f", -4.05), ("t", -2.7), ("f", -1.35), ("t", 0.0), ("f", 1.35), ("f", 2.55)]
# rows 3 and 4 are laid left to right, each thing's reach `gap` from the last one's
ROWS34 = [("efefefe", -2.35, 0.5), ("efeee", -3.64, 0.6)]
R1B, R2B = 0.95, -0.75
ROW_LEFT = -8.78
FENCES = [-7.6, -4.9, -2.2, 0.5, 2.6]
POINT = (-6.0, -1.2)
BED = (2.65, -2.98)        # below the easel at the end of the third row, clear of it
LAMP_POST = (1.75, -3.5)
HORIZON = 1.6              # where the hills meet the sky: no tap on a control sends the character above it
DOG = (3.1, -3.72)
# animals: the dog about the bed, the hens and the cat along the fence, in front of it and behind it
DOG_PEN = (-1.0, -3.8, 3.4, -2.1)
HEN_PEN = (-8.2, -1.95, 2.4, -0.95)
CAT_PEN = (-4.0, -1.95, 2.2, -1.0)
HENS = [(-7.0, -1.3), (-3.5, -1.8), (0.8, -1.25)]
CAT = (-1.6, -1.8)
CROW = (-8.2, -2.9)
CROW_FENCE = "fence0"   # its first stop, tagged "Player": the crow splashes it green
CROW_PAILS = ((-8.35, -1.05), (2.95, -1.05))   # tagged "Finish" and "New tag": the crow colours them in turn
FENCE_FRONT = (-8.9, -5.0, 3.5, -1.68)   # below the fence's foot: animals here are drawn over it

# The rival's board: a grid that fills it: a row for the house and trees, rows of trees and
# flowers, then the easels at the bottom, nearest the sleepy hay bed that the rival passes on
# its way in.
BOARD = Board(box=(3.82, -3.12, 8.26, 3.62), cols=5, rows=6)
KT, KH, KE = 0.66, 0.36, 0.42   # trees and flowers, the house, the easels, against the player's
GRID = [[("house", 0), ("tree", 0), ("tree", 1), ("tree", 2), ("tree", 3)],
        [("tree", 4), ("tree", 5), ("tree", 6), ("tree", 7), ("tree", 8)],
        [("tree", 9), ("flower", 0), ("flower", 1), ("flower", 2), ("flower", 3)],
        [("flower", 4), ("flower", 5), ("flower", 6), ("flower", 7), ("flower", 8)],
        [("easel", 3), ("easel", 4), ("easel", 5), ("easel", 6), ("easel", 7)],
        [("easel", 0), ("easel", 1), ("easel", 2), None, None]]


def build():
    cls = CLASSES
    sc = Scene("Stage 1: the player's farm on the left, the rival's board on the right, lamps along the bottom.")
    pieces.camera(sc, [0.561, 0.816, 0.933, 1])
    # Screens wider or taller than 16:9 see past the frame: mirrored copies of the picture carry the
    # hills on at the sides and the grass on below; above, the camera's clear colour is the sky's own.
    pieces.first_farm_backdrop(sc)
    pieces.board_panel(sc)

    # ---- the player's farm ----
    trees, flowers, house, backg, easels = [], [], [], [], []
    for k, x in enumerate(ROW1):
        trees.append(target(sc, f"tree{k}", f"Tree0{k}", TREES[k % 3], x, R1B, TS))
    (ww, wh), (rw, rh) = [(w * HS, h * HS) for w, h in (target_size("house_wall"), target_size("house_roof"))]
    house.append(sc.o(id="house0", name="house00", template="target", position=[HOUSE_X, round(R1B + wh / 2, 3), 0], scale=[HS, HS, 1],
                      sprite={"image": T + "house_wall.svg", "order": 1}, collider=col((ww + 2 * M) / HS, (wh + B) / HS, 0, (-B / 2) / HS)))
    # the roof is reached along its upper part, clear of the wall's reach
    house.append(sc.o(id="house1", name="house01", template="target", position=[HOUSE_X, round(R1B + wh + rh / 2 - 0.12, 3), 0], scale=[HS, HS, 1],
                      sprite={"image": T + "house_roof.svg", "order": 1}, collider=col((rw + 2 * M) / HS, (rh - 0.5) / HS, 0, (0.5 / 2 - 0.06) / HS)))
    fl, tk = 0, 6
    for kind, x in ROW2:
        if kind == "t":
            trees.append(target(sc, f"tree{tk}", f"Tree0{tk}", TREES[tk % 3], x, R2B, TS)); tk += 1
        else:
            flowers.append(target(sc, f"flower{fl}", f"flower0{fl}", FLOWERS[fl % 3], x, R2B, FS)); fl += 1
    cw = target_size(EASEL.cover)[0] * EASEL.cover_scale
    ew = target_size("easel")[0] * EASEL.easel_scale
    ek = 0
    for row, base, gap in ROWS34:
        cursor = ROW_LEFT
        for kind in row:
            if kind == "e":
                x = cursor + cw / 2 + M
                cover, easel, _ = easel_pair(sc, ek, round(x, 3), base, HIDDEN[ek], f"sövale0{ek}", EASEL)
                backg.append(cover); easels.append(easel); ek += 1
                cursor = x + EASEL.easel_dx + ew / 2 + M + gap
            else:
                w = target_size(FLOWERS[fl % 3])[0] * FS
                x = cursor + w / 2 + M
                flowers.append(target(sc, f"flower{fl}", f"flower0{fl}", FLOWERS[fl % 3], round(x, 3), base, FS)); fl += 1
                cursor = x + w / 2 + M + gap
    # fence: the character walks behind it above the line and in front of it below
    for k, x in enumerate(FENCES):
        sc.o(id=f"fence{k}", name="Fence", position=[x, -1.45, 0], scale=[1.0, 0.8, 1], sprite={"image": "art/props/fence.svg", "order": 3})
    sc.o(id="zoneFront", name="aaa", position=[-2.85, -3.3, 0], collider={"shape": "box", "size": [12.1, 3.4]},
         comment="in front of the fence: the character draws over it")
    targets = trees + flowers + house + easels

    # ---- the characters ----
    sc.o(id="point", name="point", position=[POINT[0], POINT[1], 0], active=False,
         comment="where the character walks first: a spot, not drawn, so that no marker stays on the ground")
    ids = lambda obs: [ob["id"] for ob in obs]
    lists = {"trees": ids(trees), "Flowers": ids(flowers), "HouseParts": ids(house), "Backg": ids(backg)}
    players = {"player": ("girl", "Lily"), "player2": ("boy", "Tom")}
    for pid, (look, name) in players.items():
        pieces.player(sc, cls, pid, look, name, PLAYER, ids(targets), lists)
    pieces.lamps(sc, cls, dict(zip(players, cls.lamps)), referans=pieces.LAMPS[0][1])
    # the completion check waits for the last flower
    pieces.painter_table(sc, cls, pieces.paint_rows([("trees", trees), ("Flowers", flowers), ("HouseParts", house)], easels), flowers[-1])

    # ---- the rival's board ----
    pieces.board_sign(sc, flag_tint=RIVAL_COPY)
    pieces.rival_colours(sc, RIVAL_COPY, RIVAL_BRUSH, with_color=True)
    where = {it: (c, r) for r, line in enumerate(GRID) for c, it in enumerate(line) if it}
    stands = []
    rtrees, rflowers, rhouse = [], [], []
    rstands = {"trees": [], "Flowers": [], "HouseParts": []}   # the stand points of each list's copies
    for store, src, kind, stand, field in ((rtrees, trees, "tree", "Tree", "trees"), (rflowers, flowers, "flower", "flower", "Flowers")):
        for k, t in enumerate(src):
            c, sp = pieces.board_copy(sc, BOARD, t, f"{stand}{k}", *where[(kind, k)], KT)
            store.append(c); stands.append((sp, c)); rstands[field].append(sp)
    # the house: wall and roof stacked in one cell; the wall is painted from its right, the roof from its left
    left, base, cx = BOARD.cell(*where[("house", 0)])
    wall_w, wall_h = ww * KH, wh * KH
    roof_dy = (house[1]["position"][1] - house[0]["position"][1]) * KH
    for j, src in enumerate(house):
        y = base + wall_h / 2 + (roof_dy if j == 1 else 0)
        c = pieces.ghost_and_copy(sc, src, cx, y, KH)
        rhouse.append(c)
        side = 1 if j == 0 else -1
        sp = sc.o(id=f"stand_{src['id']}", name=f"house{j}", position=[round(cx + side * (wall_w / 2 + 0.05), 3), round(base, 3), 0],
                  collider=dict(pieces.STAND))
        stands.append((sp, c)); rstands["HouseParts"].append(sp)
    rbackg, rref, easel_stops = [], [], []
    for j, e in enumerate(easels):
        pic, done, sp = pieces.board_easel(sc, BOARD, j, backg[j], sc.byid(f"hidden{j}"), e, f"sövale{j}", *where[("easel", j)], KE)
        rbackg.append(pic); rref.append(done); easel_stops.append((sp, pic))
    pieces.rival_table(sc, cls, list(rstands.items()), [st[0] for st in easel_stops])
    # route: the easels first (the first one is nearest the way in), then the rest, nearest first
    route = easel_stops + pieces.nearest_first(stands, easel_stops[-1][0]["position"])
    # six chickens come out when the rival paints its house; they wait in the empty corner
    chick = []
    left, base, _ = BOARD.cell(3, 5)
    for k in range(6):
        chick.append(sc.o(id=f"chicken{k}", name="Chicken", active=False,
                          position=[round(left + 0.2 + (k % 3) * 0.55, 3), round(base + 0.12 + (k // 3) * 0.42, 3), 0],
                          scale=[0.4, 0.4, 1], rotation=[0, 180 if k % 2 else 0, 0], sprite={"image": "art/characters/chicken_idle_0.svg", "order": 1}))
    finish = sc.o(id="rivalFinish", name="finish", position=[round(BOARD.box[2] - 0.35, 3), round(BOARD.box[1] + 0.1, 3), 0],
                  comment="where the rival goes when its route is done")
    for rid, look, name in (("rival", "boy", "Tom"), ("rival2", "girl", "Lily")):   # Lily's rival, Tom's rival
        pieces.rival(sc, cls, rid, look, name, RIVAL,
                     walker={"time": RIVAL_WAIT, "b1": f"{rid}Bucket", "b2": f"{rid}Palette", "sight": f"{rid}Brush", "point": "rivalFinish",
                             "color": "rivalColour", "coli": f"{rid}Route", "player": rid,
                             "colls": ids([st[0] for st in route] + [finish]), "Obj": ids([st[1] for st in route]),
                             "Ref": ids(rref), "speed": RIVAL_SPEED, "dia": f"{rid}Tag"},
                     painting={"b1": f"{rid}Bucket", "b2": f"{rid}Palette", "player": rid,
                               "trees": ids(rtrees), "Flowers": ids(rflowers), "HouseParts": ids(rhouse),
                               "Backg": ids(rbackg), "Ref": ids(rref), "Buttons": ids(chick),
                               "colorsövale": "colorsovale", "colorref": "colorref", "sight": f"{rid}Brush"},
                     sleep={"ch": rid})
    # the route's stand points, then the finish; done, the rival slows and stops painting
    sc.table(cls.rival_walker, pieces.rival_walker_table(
        pieces.RIVAL_FIELDS, len(route), len(easel_stops), len(route), final_index=len(route), brush_from_colour=True,
        painting=cls.rival_paint))
    sc.table(cls.rival_sleep, pieces.sleep_table(["ch"], cls.rival_walker, 1.4))

    # ---- the shell ----
    # The hay bed lies just left of the rival's board, on the rival's way in: armed early, it
    # catches the rival there, in plain view, until the lamp is switched off.
    pieces.shell(sc, cls, players, len(targets), BED, LAMP_POST, DOG)

    # ---- animals ----
    pieces.zone(sc, "zoneAnimals", "bbb", FENCE_FRONT, "in front of the fence: animals draw over it")
    for k, at in enumerate(HENS):
        pieces.animal(sc, f"hen{k}", "Hen", "chicken_idle_0", at, 0.7, [pieces.wander(sc, "Randpmmove", HEN_PEN, 0.35, 0.5 + k)], flip=k % 2 == 1)
    pieces.animal(sc, "cat", "Cat", "cat_idle_0", CAT, 0.8, [pieces.wander(sc, "Randpmmove", CAT_PEN, 0.5, 2.0)])
    pieces.dog_wanders(sc, DOG_PEN)
    crow = pieces.crow_chases(sc, CROW, CROW_FENCE, *CROW_PAILS)
    # the crow walks along the front of the second row: drawn over a tree or flower it passes, else
    # behind the fence
    row2 = [ob["id"] for ob in trees[6:] + flowers[:5]]
    crow["components"].append({"class": "LOrder", "fields": {"Balls": row2, "c": 0.9}})
    sc.table("LOrder", {"referencesField": "Balls", "nearDistanceField": "c"})
    crow["sprite"]["order"] = 2
    sc.o(id="flowerList", name="Flowers", components=[{"class": "Flowerssc", "fields": {"flowers": ids(flowers)}}],
         comment="the farm's flowers in one list")

    # ---- checks ----
    problems = []
    problems += checks.targets_apart(sc, targets, PLAYER)
    problems += checks.stands_apart(sc, [st[0] for st in route], RIVAL)
    problems += checks.buttons(sc)
    problems += checks.labels(sc)
    problems += checks.control_spots(sc, "player", HORIZON)
    problems += checks.way_crosses(sc, "the rival's way in", START, route[0][0]["position"], sc.byid("tired"))
    return sc, problems
