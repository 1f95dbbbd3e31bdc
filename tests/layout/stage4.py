# The tests' small fourth stage: a pear tree, a tulip and an easel for the player, and the rival
# painting its copies of the easel and the tree on its board, with the lamps along the bottom.
# No class of its own: the behaviours under their own names, each with the tables written here.
# python3 tools/make_scene.py tests/layout/stage4.py --out FILE
from layout import checks, pieces
from layout.pieces import Board, Character, Classes, EaselLook, easel_pair, target
from layout.scene import Scene

OUT = "stage4.json"

CLASSES = Classes(walker="TapWalker", paint="PlayerPainter", lamps=("LampPanel",), sleep="", sleep_walker="",
                  rival_walker="RivalWalker", rival_paint="RivalPainter", rival_sleep="", rival_tag="Rival")

PLAYER = Character(scale=0.75)
RIVAL = Character(scale=0.42)
EASEL = EaselLook()
BOARD = Board(box=(3.82, -3.12, 8.26, 3.62), cols=2, rows=2)
POINT = (-2.0, -3.0)    # where the character walks first, clear of the targets
START = (-9.0, -3.0)    # where the rival comes from


def build():
    cls = CLASSES
    sc = Scene("Stage 4 (tests): a pear tree, a tulip and an easel; the rival copies the easel and the tree.")
    pieces.camera(sc, pieces.SKY)
    pieces.first_farm_backdrop(sc)
    pieces.board_panel(sc)

    # ---- the player's corner ----
    trees = [target(sc, "tree0", "Pear", "tree_apple", -6.0, 0.4, 0.7)]
    flowers = [target(sc, "flower0", "Tulip", "flower_tulip", -2.5, 0.4, 0.8)]
    cover, easel, hidden = easel_pair(sc, 0, 0.5, -1.6, "hidden_well", "EaselA", EASEL)
    sc.o(id="point", name="point", active=False, position=[POINT[0], POINT[1], 0], scale=[0.8, 0.8, 1],
         sprite={"image": "art/props/point_marker.svg", "order": 1}, comment="where the character walks first")
    sc.o(id="endButton", name="EndButton", active=False, position=[0, 0, 0], sprite={"image": "art/ui/button_next.svg", "order": 40},
         comment="shown when every target is painted")
    targets = trees + flowers + [easel]
    ids = lambda obs: [ob["id"] for ob in obs]
    p = pieces.player(sc, cls, "player", "girl", "Lily", PLAYER, ids(targets),
                      {"trees": ids(trees), "Flowers": ids(flowers), "Backg": [cover["id"]]})
    p["active"] = True
    # the completion check waits for the tulip; it clears the pear's slot once the button shows
    pieces.painter_table(sc, cls, pieces.paint_rows([("trees", trees), ("Flowers", flowers)], [easel]), flowers[-1], cleared=0)
    pieces.lamps(sc, cls, {"player": cls.lamps[0]})
    sc.byid("bar")["active"] = True

    # ---- the rival's board: the easel on top, the tree below ----
    pieces.rival_colours(sc, [0.36, 0.56, 0.95, 1], [0.2, 0.3, 0.72, 1], with_color=True)
    rtree, tree_stand = pieces.board_copy(sc, BOARD, trees[0], "PearStand", 0, 1, 0.66)
    rpic, rdone, easel_stand = pieces.board_easel(sc, BOARD, 0, cover, hidden, easel, "EaselStand", 0, 0, 0.42)
    finish = sc.o(id="rivalFinish", name="finish", position=[7.9, -3.0, 0], collider=dict(pieces.STAND),
                  comment="where the rival goes when its route is done")
    rid = "rival"
    route = [easel_stand, tree_stand]
    walker = {"time": 2.0, "b1": f"{rid}Bucket", "b2": f"{rid}Palette", "sight": f"{rid}Brush", "point": "rivalFinish",
              "color": "rivalColour", "coli": f"{rid}Route", "player": rid, "colls": ids(route + [finish]),
              "Obj": ids([rpic, rtree]), "Ref": ids([rdone]), "speed": 2.0, "dia": f"{rid}Tag"}
    painting = {"b1": f"{rid}Bucket", "b2": f"{rid}Palette", "player": rid, "trees": ids([rtree]), "Backg": ids([rpic]),
                "Ref": ids([rdone]), "colorsövale": "colorsovale", "colorref": "colorref", "sight": f"{rid}Brush"}
    r = pieces.character(sc, rid, "Tom", cls.rival_tag, "boy", RIVAL,
                         [{"class": cls.rival_walker, "fields": walker}, {"class": cls.rival_paint, "fields": painting}])
    r["active"] = True
    r["position"] = [START[0], START[1], 0]
    sc.o(id=f"{rid}Route", name="ccc", parent=rid, collider={"shape": "box", "size": [0.4, 0.4], "enabled": False},
         comment="the route trigger: on while the rival stands, so each arrival starts its next choice")
    pieces.props(sc, rid, "Rival", 1.6, 0.75, [0.2, 0.25, 0.55, 1], 2.6)
    # the easel first (its done marker is its flag), then the tree; done, it slows and stops painting
    sc.table(cls.rival_walker, pieces.rival_walker_table(pieces.RIVAL_FIELDS, len(route), 1, len(route), final_index=len(route),
                                                         brush_from_colour=True, painting=cls.rival_paint))
    pieces.rival_table(sc, cls, [("trees", [tree_stand])], [easel_stand])
    pieces.sound(sc, {"player": 0.8, rid: 0.3})   # the paint pose's swish
    pieces.pops(sc)
    pieces.details(sc)

    problems = []
    problems += checks.targets_apart(sc, targets, PLAYER)
    problems += checks.stands_apart(sc, route, RIVAL)
    problems += checks.buttons(sc)
    problems += checks.spot_clear(sc, "the first walk target", POINT, targets, PLAYER)
    return sc, problems
