# Stage 2: the second farm. 9 trees, 11 flowers, a house in 7 parts, 10 garden tools and 10
# easels on the left, in five rows; the rival's board on the right; the lamps along the bottom
# and the hay bed between the farm and the board, on the rival's way in.
from . import checks, pieces
from .pieces import (B, LAMPS, START, Board, Character, Classes, EaselLook, HousePart, M, T,
                     lay_row, target)
from .art import target_size
from .scene import col

OUT = "stage2.json"

CLASSES = Classes(walker="PlayerMoveSt2", paint="PlayerPaintSt2", lamps=("ColorScPriteSt2", "ColorScNewChSt2"),
                  sleep="Tired", sleep_walker="Pmst2", rival_walker="ChMoveSt2", rival_paint="MovePointSt2",
                  rival_sleep="TiredAi", rival_tag="Enemy", white=True, rival_sleep_buttons=True,
                  logs_total=True, clean_brush=True, rival_controller="enemyTag")

# The player's progress slots: stage 1's first (ten trees, nine flowers, two house parts and eight
# easels), then the rest of stage 2's, list after list. `trees`[9] is no target: slot 9 stays empty.
STAGE1_SLOTS = {"trees": 10, "Flowers": 9, "HouseParts": 2, "Backg": 8}

# Every feedback object of stage 1 has its component here too.
WITHOUT = ()

PLAYER = Character(scale=0.75, collider=(0.36, 0.3))   # narrow feet, so that the busy farm has room
RIVAL = Character(scale=0.42)
GAP = PLAYER.collider[0] * PLAYER.scale + 0.03   # room between two targets' reach, left and right

# The brush starts clean: a colour no lamp has, so that nothing is painted before a lamp is picked.
CLEAN_BRUSH = [0.93, 0.91, 0.86, 1]
RIVAL_COPY = [0.36, 0.56, 0.95, 1]    # the rival paints in blue
RIVAL_BRUSH = [0.2, 0.3, 0.72, 1]
# The rival's pace: its wait at each stop and its speed, so that a child tapping every two
# seconds finishes about when the rival does (tools/pace.py plays it).
RIVAL_WAIT, RIVAL_SPEED = 5.9, 0.9

TS, FS, GS = 0.62, 0.8, 0.55          # trees, flowers, garden tools
HS = 0.62                             # the house
EASEL = EaselLook(cover="cover_cloth", cover_scale=0.62, easel_scale=0.55, easel_dx=0.74)
TREES = ["tree_round", "tree_apple", "tree_pine"]
FLOWERS = ["flower_daisy", "flower_sun", "flower_tulip"]
TOOLS = ["tool_watering_can", "tool_wheelbarrow", "tool_rake", "tool_shovel", "tool_bucket",
         "tool_hoe", "tool_pitchfork", "tool_sack", "tool_barrel", "tool_crate"]
HIDDEN = ["hidden_haystack", "hidden_well", "hidden_pumpkins", "hidden_scarecrow", "hidden_cart",
          "hidden_tractor", "hidden_beehive", "hidden_windmill", "hidden_rainbow", "hidden_pond"]

# The house, from the wall's centre at scale 1, in drawing order: the roof over the wall's top,
# the shed roof over the shed, the chimney and the porch over the rest. Each part's reach is a
# spot of its own, around the picture's middle: the gate, the porch, the wall's door and the
# shed along the bottom, the chimney's column between the wall and the shed, the shed roof and
# the roof above them.
HOUSE = [
    HousePart("house0", "house00", "house2_wall", (0, 0), (-0.15, -0.25, 1.5, 1.5)),
    HousePart("house3", "house03", "house2_shed", (2.48, -0.16), (2.6, -0.5, 1.2, 1.0)),
    HousePart("house6", "house06", "house2_gate", (-3.52, -0.33), (-3.6, -0.425, 1.1, 1.15)),
    HousePart("house1", "house01", "house2_roof", (0, 1.46), (-0.35, 1.575, 1.9, 1.25)),
    HousePart("house4", "house04", "house2_shed_roof", (2.50, 0.46), (2.65, 0.685, 1.3, 0.53)),
    HousePart("house2", "house02", "house2_chimney", (1.46, 0.67), (1.3, 1.2, 0.4, 2.2)),
    HousePart("house5", "house05", "house2_porch", (-1.93, -0.05), (-1.93, -0.275, 1.08, 1.45)),
]
HOUSE_SPAN = (-4.2, 3.4)   # left and right edge of the pictures at scale 1
HOUSE_FOOT = -0.86         # the wall's bottom

ROWS = [1.32, -0.22, -1.38, -2.45, -3.62]   # bases, top to bottom
LEFT = -8.8
RIGHT = 3.2                                  # the board's frame begins past this
# Each row, left to right: ("t", tree), ("f", flower), ("g", tool), ("e", easel), ("h", house).
LAYOUT = [
    [("t", 0), ("t", 1), ("h", 0), ("t", 2), ("g", 2), ("g", 3), ("t", 3)],
    [("t", 4), ("g", 5), ("t", 5), ("g", 6), ("t", 6), ("g", 7), ("t", 7), ("g", 8), ("t", 8), ("g", 9)],
    [("e", 0), ("f", 0), ("e", 1), ("e", 2), ("f", 1), ("e", 3), ("e", 4)],
    [("f", 2), ("f", 3), ("g", 0), ("f", 4), ("f", 5), ("f", 6), ("g", 1), ("f", 7), ("f", 8), ("f", 9), ("f", 10)],
    [("e", 5), ("e", 6), ("e", 7), ("g", 4), ("e", 8), ("e", 9)],
]
BED = (2.65, -2.73)
# the bed's trigger: a small spot in its middle, so that whoever it catches lies on the bed
BED_TRIGGER = ((0.4, 0.3), (0, 0.2))
LAMP_POST = (1.75, -3.3)
HORIZON = 2.2          # where the fields meet the hills: no tap on a control sends the character above it
PAW = (2.75, -0.85)    # the dog's paw, on the open ground at the foot of its pen
POINT = (2.95, -4.3)   # where the character walks first: the path by the lamps, clear of every target
DOG = (2.75, -0.22)
DOG_PEN = (0.6, -1.0, 3.4, 0.3)   # where the dog wanders once it has run in to the rival
# The tap that picks a character also sends it walking there: the cards sit on the strip of
# open ground between the second and third rows.
CARDS_Y = -0.49
PLAY_CONTROLS = ("chooseGirl", "chooseBoy", "chooseAgain", "pause", "musicButton", "sleepOn", "sleepOff", "paw_player")

# The rival's board: a 6 x 8 grid. The house takes the top left 3 x 2 cells.
BOARD = Board(box=(3.82, -3.12, 8.26, 3.62), cols=6, rows=8)
KT, KF, KG, KE, KH = 0.55, 0.8, 0.6, 0.42, 0.44   # on the board, against the player's sizes
BOARD_GRID = {}
for k in range(6): BOARD_GRID[("t", k)] = (3 + k % 3, k // 3)
for k in range(3): BOARD_GRID[("t", 6 + k)] = (k, 2)
for k in range(3): BOARD_GRID[("f", k)] = (3 + k, 2)
for k in range(6): BOARD_GRID[("f", 3 + k)] = (k, 3)
for k in range(2): BOARD_GRID[("f", 9 + k)] = (k, 4)
for k in range(4): BOARD_GRID[("g", k)] = (2 + k, 4)
for k in range(6): BOARD_GRID[("g", 4 + k)] = (k, 5)
for k in range(5): BOARD_GRID[("e", k)] = (k, 7)        # the easels come first, along the bottom,
for k in range(5): BOARD_GRID[("e", 5 + k)] = (4 - k, 6)  # then back along the row above


def build():
    cls = CLASSES
    # the picture is 24 x 14 units: past the 16:9 frame on every side
    sc = pieces.stage_scene("Stage 2: the second farm on the left, the rival's board on the right, lamps along the bottom.", WITHOUT,
                            "art/backdrops/farm2_backdrop.svg")

    # ---- the player's farm ----
    trees, flowers, tools, backg, easels = [None] * 10, [None] * 11, [None] * 10, [None] * 10, [None] * 10
    parts = {}

    def item(kind, k, base):
        if kind == "t":
            a = TREES[k % 3]
            w = target_size(a)[0] * TS + 2 * M
            return w, lambda x: trees.__setitem__(k, target(sc, f"tree{k}", f"Tree0{k}", a, x + w / 2, base, TS))
        if kind == "f":
            a = FLOWERS[k % 3]
            w = target_size(a)[0] * FS + 2 * M
            return w, lambda x: flowers.__setitem__(k, target(sc, f"flower{k}", f"flower0{k}", a, x + w / 2, base, FS))
        if kind == "g":
            a = TOOLS[k]
            w = target_size(a)[0] * GS + 2 * M
            return w, lambda x: tools.__setitem__(k, target(sc, f"tool{k}", f"housepart0{k}", a, x + w / 2, base, GS))
        if kind == "e":
            return pieces.easel_item(sc, k, base, HIDDEN[k], f"sövale0{k}", EASEL,
                                     lambda cover, easel, _: (backg.__setitem__(k, cover), easels.__setitem__(k, easel)))
        if kind == "h":
            return pieces.house_item(sc, HOUSE, HOUSE_SPAN, HOUSE_FOOT, base, HS, parts)
        raise ValueError(kind)

    ends = [lay_row([item(kind, k, base) for kind, k in row], LEFT, GAP) for row, base in zip(LAYOUT, ROWS)]
    houseparts = [parts[f"house{k}"] for k in range(7)]
    # `trees` has a tenth entry that is no paint target: an old tree past the left of the frame,
    # seen on wide screens, already green
    trees[9] = sc.o(id="tree9", name="OldTree", position=[-10.7, 1.1, 0], scale=[TS, TS, 1],
                    sprite={"image": T + "tree_round.svg", "order": 1, "tint": [0.62, 0.84, 0.5, 1]})
    # two more colliders for the walker to switch: out of everyone's way, above the sky
    spares = [sc.o(id=f"spare{k}", name=f"Cloud{k}", position=[-10.5 + 3 * k, 9.5, 0], collider={"shape": "box", "size": [0.2, 0.2]})
              for k in range(2)]
    targets = trees[:9] + flowers + houseparts + easels + tools

    # ---- the characters ----
    sc.o(id="point", name="point", position=[POINT[0], POINT[1], 0], active=False,
         comment="where the character walks first: a spot, not drawn, so that no marker stays on the ground")
    colls = [t["id"] for t in targets] + [s["id"] for s in spares]
    lists = {"trees": [t["id"] for t in trees], "GardenTools": [t["id"] for t in tools], "Flowers": [f["id"] for f in flowers],
             "HouseParts": [h["id"] for h in houseparts], "Backg": [b["id"] for b in backg]}
    players = {"player": ("girl", "Lily"), "player2": ("boy", "Tom")}
    for pid, (look, name) in players.items():
        pieces.player(sc, cls, pid, look, name, PLAYER, colls, lists, brush_tint=CLEAN_BRUSH)
    pieces.lamps(sc, cls, dict(zip(players, cls.lamps)))
    # the completion check waits for the last flower
    rows = pieces.paint_rows([("trees", trees[:9]), ("Flowers", flowers), ("HouseParts", houseparts)], easels)
    rows += pieces.paint_rows([("GardenTools", tools)], [])
    pieces.painter_table(sc, cls, rows, flowers[-1], first=STAGE1_SLOTS)

    # ---- the rival's board ----
    pieces.board_sign(sc, flag_tint=RIVAL_COPY)
    pieces.rival_colours(sc, RIVAL_COPY, RIVAL_BRUSH)
    rtrees, rflowers, rtools, rhouse = [None] * 10, [None] * 11, [None] * 10, [None] * 7
    stops = []
    rstands = {"trees": [], "Flowers": [], "HouseParts": [None] * 7, "GardenTools": []}   # the stand points of each list's copies
    for store, src, kind, stand, k_, field in ((rtrees, trees[:9], "t", "Tree", KT, "trees"), (rflowers, flowers, "f", "flower", KF, "Flowers"),
                                               (rtools, tools, "g", "housepart", KG, "GardenTools")):
        for k, t in enumerate(src):
            c, sp = pieces.board_copy(sc, BOARD, t, f"{stand}{k}", *BOARD_GRID[(kind, k)], k_)
            store[k] = c
            stops.append((sp, c))
            rstands[field].append(sp)
    # the rival's trees[9] is never painted nor shown
    rtrees[9] = sc.o(id="r_tree9", name="ROldTree", active=False, position=[20, 0, 0], scale=[0.3, 0.3, 1],
                     sprite={"image": T + "tree_round.svg", "order": 1})
    # the house over its 3 x 2 cells, each part's stand point under its reach
    for j, sp, c in pieces.board_house(sc, BOARD, HOUSE, parts, HOUSE_SPAN, HOUSE_FOOT, (0, 1, 3), KH, lambda j: f"house{j}"):
        rhouse[j] = c
        stops.append((sp, c))
        rstands["HouseParts"][j] = sp
    rbackg, rref, easel_stops = pieces.board_easels(sc, BOARD, backg, easels, [BOARD_GRID[("e", j)] for j in range(10)], [KE] * 10)
    pieces.rival_table(sc, cls, list(rstands.items()), [s for s, _ in easel_stops])
    # the route: the ten easels, then the rest, nearest first. Route positions 11 and 12 share
    # position 10's copy as their done flag, so their stand points are never walked to: two
    # spare points off the board hold their places.
    rest = pieces.nearest_first(stops, easel_stops[-1][0]["position"])
    route_spares = [sc.o(id=f"routeSpare{k}", name=f"Signpost{k}", position=[9.5 + k, 9.5, 0], collider=dict(pieces.STAND))
                    for k in range(2)]
    colls_r = [s for s, _ in easel_stops] + [rest[0][0]] + route_spares + [s for s, _ in rest[1:]]
    obj_r = [c for _, c in easel_stops] + [c for _, c in rest]
    chick = pieces.chickens(sc, BOARD, 5, 6)
    # the rival's six paint pots along the top of its board: put away while it sleeps
    pots = [sc.o(id=f"rivalPot{k}", name="RivalPot", position=[round(4.2 + k * 0.74, 3), 3.86, 0], scale=[0.9, 0.9, 1],
                 sprite={"image": "art/props/paint_bucket.svg", "order": 1, "tint": LAMPS[k][1]}) for k in range(6)]
    finish = sc.o(id="rivalFinish", name="finish", position=[round(BOARD.box[2] - 0.35, 3), round(BOARD.box[1] + 0.1, 3), 0],
                  comment="where the rival goes when its route is done")
    colls_r.append(finish)
    ids = lambda obs: [ob["id"] for ob in obs]
    # Only the chosen character's rival is out, so the one tagged rival it finds is itself.
    for rid, look, name in (("rival", "boy", "Tom"), ("rival2", "girl", "Lily")):
        pieces.rival(sc, cls, rid, look, name, RIVAL,
                     walker={"time": RIVAL_WAIT, "b1": f"{rid}Bucket", "b2": f"{rid}Palette", "coli": f"{rid}Route", "player": rid,
                             "sight": f"{rid}Brush", "colls": ids(colls_r), "Obj": ids(obj_r), "Ref": ids(rref), "speed": RIVAL_SPEED,
                             "dia": f"{rid}Tag"},
                     painting={"b1": f"{rid}Bucket", "b2": f"{rid}Palette", "player": rid, "trees": ids(rtrees),
                               "GardenTools": ids(rtools), "Flowers": ids(rflowers), "HouseParts": ids(rhouse),
                               "Backg": ids(rbackg), "Ref": ids(rref), "Buttons": ids(chick),
                               "colorsövale": "colorsovale", "colorref": "colorref", "sight": f"{rid}Brush", "Ch": rid},
                     sleep={"ch": rid, "Button": ids(pots)}, brush_tint=RIVAL_BRUSH)
    # the easels, the first of the rest, the spares sharing its copy, the rest, then the finish;
    # done, the rival slows and stops painting. Its sleep puts the pots away and stops its walker
    # and its painting.
    sc.table(cls.rival_walker, pieces.rival_walker_table(
        ["time", "b1", "b2", "coli", "player", "sight", "colls", "Obj", "Ref", "speed", "dia"], len(colls_r) - 1,
        len(easel_stops), len(colls_r) - 1, final_index=len(colls_r) - 1, animation=cls.rival_controller,
        repeat_at=len(easel_stops), repeats=len(route_spares), painting=cls.rival_paint,
        handlers=("colliderOpen", "colliderClose")))
    sc.table(cls.rival_sleep, pieces.sleep_table(["ch", "Button"], cls.rival_walker, 1.4, hides=True,
                                                 holds=(cls.rival_walker, cls.rival_paint)))

    # ---- the shell ----
    pieces.shell(sc, cls, players, len(targets), BED, LAMP_POST, DOG, CARDS_Y, BED_TRIGGER)

    # ---- the dog ----
    pieces.dog_runs_in(sc, DOG_PEN)
    for pid in players:
        pieces.paw(sc, pid, "PmSt2", PAW)
        # once on the path by the lamps, the character is drawn over everything on the farm
        sc.byid(pid)["components"].append({"class": "Layerorder", "fields": {"player": pid}})
    pieces.zone(sc, "zoneLayer", "Layord0", (POINT[0] - 1.0, POINT[1] - 0.5, POINT[0] + 1.0, POINT[1] + 0.5),
                "the path by the lamps, where the character walks first")

    # ---- checks ----
    bed = sc.byid("tired")
    problems = []
    problems += checks.targets_apart(sc, targets, PLAYER)
    problems += checks.stands_apart(sc, [s for s, _ in stops] + [s for s, _ in easel_stops], RIVAL)
    problems += checks.buttons(sc)
    problems += checks.labels(sc)
    problems += checks.control_spots(sc, "player", HORIZON)
    problems += [f"row {i} ends at {e:.2f}, past {RIGHT}" for i, e in enumerate(ends) if e > RIGHT]
    problems += checks.reach_holds_centre(sc, targets)
    problems += checks.spot_clear(sc, "the first walk target", POINT, targets, PLAYER)
    # every release also sends the character walking: a tap on a control of the game in play
    # (and on a choice card) leaves it where it paints nothing
    for ob in sc.objs:
        if ob["id"] in PLAY_CONTROLS or ob["id"].startswith("lamp") and "button" in ob:
            problems += checks.spot_clear(sc, f"the tap on {ob['id']}", sc.world_pos(ob), targets, PLAYER)
    problems += checks.colour_unlike("the starting brush", CLEAN_BRUSH, [(f"lamp {k+1}", c) for k, (_, c) in enumerate(LAMPS)])
    problems += checks.colour_unlike("the starting brush", CLEAN_BRUSH, [("an unpainted target", [1, 1, 1, 1])])
    problems += checks.way_crosses(sc, "the rival's way in", START, colls_r[0]["position"], bed)
    problems += checks.inside(sc, "stand point", [s for s, _ in stops + easel_stops], BOARD.box)
    return sc, problems
