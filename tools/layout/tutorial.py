# The tutorial: a small farm corner that teaches, without a word to read, to walk by tapping, to
# uncover an easel, to pick a colour and to paint. The guide arrow marks where to go; a pointing
# hand on it taps it; a star flashes where a lesson was learnt. Once the walking is learnt, the
# rival shows the easel and the tree first on its own little board on the right.
from . import checks, pieces
from .pieces import M, B, Board, Character, Classes, EaselLook, T, easel_pair, target
from .art import svg_size, target_size
from .scene import Scene, col

OUT = "tutorial.json"

CLASSES = Classes(walker="PlayerMoveTutorial", paint="PlayerPaintTutorial", lamps=(), sleep="", sleep_walker="",
                  rival_walker="ChMoveTutorial", rival_paint="MovePointTutorial", rival_sleep="", rival_tag="Rival")

PLAYER = Character(scale=0.75)
RIVAL = Character(scale=0.42)
PLAYER_START = (-1.6, -1.4)   # a step from the origin, where the character walks first
RIVAL_START = (13.5, -2.2)    # well off the right edge: it walks in and waits at its easel some 10 s in

# The course's spots. A walking lesson starts when the character meets the arrow on the lesson's
# line and moves the arrow to the next spot (the hint star flashes where it was learnt); the first
# spot is the arrow's start (on the first line, x = 3, and on no other), the last lesson leaves the
# arrow before the easel.
ARROW_START = (3.0, -1.0)
HINT_START = (1.0, -1.0)
WALK_SPOTS = [ARROW_START, (-3.0, 0.0), (0.0, 3.0), (0.0, -3.0)]
LESSON_LINES = [("x", 3.0), ("x", -3.0), ("y", 3.0), ("y", -3.0)]   # the line each spot stands on
HINT_SPOTS = [(-5.0, 0.0), (2.0, 3.0), (2.0, -3.0), (-7.0, 1.98)]
EASEL_ARROW = (-5.0, 1.09)     # where the last walking lesson leaves the arrow: before the easel
COLOUR_ARROW = (0.16, 0.8)     # over the colour button, once the easel is uncovered
COLOUR_HINT = (2.16, 0.8)      # beside it, during the colour lesson
TREE_ARROW = (0.82, 0.05)      # where the colour lesson puts it: at the tree's foot
TREE_HINT = (2.82, 0.05)

# The arrow and the hand that taps it. The arrow's spot is a little above the middle of its
# picture, so that on the top spot the picture stays on the meadow and over the colour button
# its tip points at the bucket's rim. A tap anywhere on the arrow or its hand is a tap on the
# arrow: its trigger covers both, and wherever the arrow stands, a character sent to any point
# of them reaches what the arrow points at (checked below).
ARROW_ART, ARROW_PIVOT = "art/ui/guide_arrow.svg", (0.5, 0.545)
HAND_ART, HAND_PIVOT, HAND_SCALE = "art/ui/pointer_hand.svg", (0.4, 0.08), 0.55
HAND_AT = (0.1, 0.05)          # the fingertip, on the arrow's tail
EASEL_REACH_BOTTOM = 0.55      # the easel and the tree are reached from where the arrow points
TREE_REACH_LEFT = 0.55

EASEL = EaselLook(cover="cover", cover_scale=0.72, easel_scale=0.6, easel_dx=0.85)
EASEL_X, EASEL_BASE = -5.9, 1.0          # the covered picture's middle; the easel stands right of it
TREE_X, TREE_BASE, TREE_SCALE = 1.45, -0.45, 0.9
COLOUR_AT = (-3.4, -2.6)                  # the colour button stands on the ground, bottom left
COLOUR = [0.36, 0.76, 0.3, 1]             # green: the tree's colour to be
BRUSH_START = [0.78, 0.78, 0.8, 1]        # a clean brush: neither the tree's white nor the button's green
STONE_AT = (-1.6, 2.2)                    # the harmless third thing the walker opens

# the rival's board: its easel on top, its tree below
BOARD = Board(box=(4.4, -2.6, 8.0, 2.6), cols=1, rows=2)
BOARD_AT = (6.2, 0.0)
RIVAL_COPY = [0.36, 0.56, 0.95, 1]
RIVAL_POINT = (7.4, -3.4)
BACKDROP_RAISE = 1.6
REWARD_AT = (-0.5, -2.7)
HORIZON = 3.2            # the meadow's far edge: no tap on a control sends the character above it


def picture_box(img, pivot, scale=1.0, at=(0.0, 0.0)):
    """The box a picture is drawn in, its pivot at `at`."""
    w, h = (v * scale for v in svg_size(img))
    x0, y0 = at[0] - pivot[0] * w, at[1] - pivot[1] * h
    return (x0, y0, x0 + w, y0 + h)


def stretch_reach(ob, axis, to):
    """Moves the low edge (left or bottom) of an object's trigger to the world coordinate `to`."""
    c = ob["collider"]; sc_ = ob["scale"][axis]
    high = c["offset"][axis] + c["size"][axis] / 2
    low = (to - ob["position"][axis]) / sc_
    c["size"][axis], c["offset"][axis] = round(high - low, 3), round((high + low) / 2, 3)


def arrow_box():
    """What a tap on the arrow may hit, from the arrow's position: the arrow and its hand."""
    a, h = picture_box(ARROW_ART, ARROW_PIVOT), picture_box(HAND_ART, HAND_PIVOT, HAND_SCALE, HAND_AT)
    return (min(a[0], h[0]), min(a[1], h[1]), max(a[2], h[2]), max(a[3], h[3]))


def arrow_reaches(sc, what, at, targets, reached, ch):
    """A character sent to any point of the arrow standing at `at` reaches the target named
    `reached` (None: no target) and no other."""
    ax0, ay0, ax1, ay1 = arrow_box()
    taps = (at[0] + ax0, at[1] + ay0, at[0] + ax1, at[1] + ay1)
    bx0, by0, bx1, by1 = ch.body(0.0, 0.0)
    out = []
    for t in targets:
        x0, y0, x1, y1 = checks.collider_box(sc, t)
        feet = (x0 - bx1, y0 - by1, x1 - bx0, y1 - by0)   # where the feet stand when the body touches t
        if t["name"] == reached:
            if not (feet[0] < taps[0] and feet[1] < taps[1] and taps[2] < feet[2] and taps[3] < feet[3]):
                out.append(f"the arrow {what} at {at}: a tap on part of it does not reach {reached}")
        elif checks.overlap(taps, feet):
            out.append(f"the arrow {what} at {at}: a tap on it reaches {t['name']}")
    return out


def build():
    cls = CLASSES
    sc = Scene("Tutorial: follow the arrow, uncover the easel, pick the green, paint the tree.")
    pieces.camera(sc, [0.561, 0.816, 0.933, 1])
    # The picture is raised so that its meadow reaches the arrow's top spot (y = 3); mirrored
    # copies carry it on at the sides and below, and the sky above goes up with it.
    pieces.first_farm_backdrop(sc)
    for ob in sc.objs:
        if ob["name"] in ("Farm", "FarmBeyond", "FarmSky", "FarmCloud"):
            ob["position"] = [ob.get("position", [0, 0, 0])[0], round(ob.get("position", [0, 0, 0])[1] + BACKDROP_RAISE, 3), 0]
    sc.o(id="rivalPanel", name="RivalPanel", position=[BOARD_AT[0], BOARD_AT[1], 0], scale=[0.75, 0.72, 1],
         sprite={"image": "art/backdrops/rival_panel.svg", "order": 0}, comment="the rival shows its easel and tree on this board")

    ids = lambda obs: [ob["id"] for ob in obs]

    # ---- the player's corner ----
    cover, easel, pic = easel_pair(sc, 0, EASEL_X, EASEL_BASE, "hidden_windmill", "sövale00", EASEL)
    # the cloth over the cover: two covers, and nothing of the picture peeks out
    cloth = sc.o(id="cloth0", name="Cloth0", position=list(cover["position"]), scale=[0.74, 0.74, 1],
                 sprite={"image": T + "cover_cloth.svg", "order": 2})
    tree = target(sc, "tree0", "Tree00", "tree_round", TREE_X, TREE_BASE, TREE_SCALE)
    # their reaches go down and left to where the arrow points at them, so that a tap anywhere on
    # the arrow reaches them
    stretch_reach(easel, 1, EASEL_REACH_BOTTOM)
    stretch_reach(tree, 0, TREE_REACH_LEFT)
    stone = sc.o(id="stone", name="Haystack", position=[STONE_AT[0], STONE_AT[1], 0], scale=[0.55, 0.55, 1],
                 sprite={"image": T + "hidden_haystack.svg", "order": 1}, collider=col(1.3, 1.1, 0, -0.1),
                 comment="a haystack: the walker opens it with the others, nothing happens there")
    colls = [easel, tree, stone]
    ax0, ay0, ax1, ay1 = arrow_box()
    arrow = sc.o(id="arrow", name="arrow", position=[ARROW_START[0], ARROW_START[1], 0],
                 sprite={"image": ARROW_ART, "order": 9, "pivot": list(ARROW_PIVOT)},
                 collider=col(ax1 - ax0, ay1 - ay0, (ax0 + ax1) / 2, (ay0 + ay1) / 2),
                 comment="the guide arrow: its tip is where to go, its trigger covers it and its hand; the walker never switches it")
    hint = sc.o(id="hint", name="Hint", position=[HINT_START[0], HINT_START[1], 0], scale=[1.3, 1.3, 1],
                sprite={"image": "art/ui/star.svg", "order": 9}, comment="flashes where a lesson was learnt")
    colour = sc.o(id="color", name="Color", active=False, position=[COLOUR_AT[0], COLOUR_AT[1], 0], scale=[1.0, 1.0, 1],
                  sprite={"image": "art/ui/lamp_star.svg", "tint": list(COLOUR), "order": 3},
                  button={"onPress": [{"target": "player", "call": "PlayerPaintTutorial.Color"}, {"target": "player", "call": "OnTriger.Lor"}]},
                  comment="the green: tapping it walks the character there and puts the colour on the brush")
    x0, y0, x1, y1 = arrow_box()
    sc.o(id="colorArrowTap", name="ColorArrowTap", parent="color",
         position=[round(COLOUR_ARROW[0] + (x0 + x1) / 2, 3), round(COLOUR_ARROW[1] + (y0 + y1) / 2, 3), 0],
         button={"size": [round(max(x1 - x0, 1.12), 3), round(y1 - y0, 3)],   # at least a button's 80 px wide
                 "onPress": [dict(b) for b in colour["button"]["onPress"]]},
         comment="the arrow over the colour button: a tap on it presses the button")
    npc = sc.o(id="npc", name="Npc", active=False, position=[-7.6, -1.9, 0], scale=[1.0, 1.0, 1],
               sprite={"image": "art/characters/dog_idle_0.svg", "order": 2, "pivot": [0.5, 0.05]}, animator={"controller": "anim/dog.json"})
    sheep = sc.o(id="sheep", name="sheep", active=False, position=[-6.3, -1.5, 0], scale=[0.75, 0.75, 1],
                 sprite={"image": T + "lamb.svg", "order": 2})
    # the reward: below the tree, so that the freshly painted tree stays in plain view
    reward = sc.o(id="reward", name="Reward", active=False, position=[REWARD_AT[0], REWARD_AT[1], 0],
                  comment="the course is done: a cheer, and the big button to the first stage")
    sc.o(id="rewardBanner", name="Banner", parent="reward", position=[0, 1.55, 0], scale=[0.85, 0.85, 1],
         sprite={"image": "art/ui/banner.svg", "order": 44},
         label={"text": "Well done!", "height": 0.6, "order": 46, "maxWidth": 3.6, "colour": [0.45, 0.2, 0.08, 1]})
    stars = []
    for k, (x, y, s_) in enumerate([(-3.2, 1.7, 1.4), (3.2, 1.7, 1.4), (-2.6, -0.3, 1.0), (2.6, -0.3, 1.0)]):
        stars.append(sc.o(id=f"rewardStar{k}", name="Star", parent="reward", position=[x, y, 0], scale=[s_, s_, 1],
                          sprite={"image": "art/ui/star.svg", "order": 45}))
    sc.o(id="rewardNext", name="RewardNext", parent="reward", position=[0, -0.1, 0], scale=[1.3, 1.3, 1],
         sprite={"image": "art/ui/button_next.svg", "order": 45},
         label={"text": "Next stage", "height": 0.34, "order": 46, "offset": [-0.2, 0], "maxWidth": 2.0},
         button={"onPress": [{"target": "player", "call": "PlayerPaintTutorial.NextStage"}]})
    if sc.knows("Celebration"):
        sc.o(id="party", name="Celebration", parent="reward", sound={"volume": 0.9}, components=[{"class": "Celebration", "fields": {
            "sour": "party", "cheer": "clip_cheer", "pieces": ids(stars), "drop": 0.5, "rate": 0.4}}])
    course = [cover, tree, arrow, hint, cloth, reward]

    # ---- the characters ----
    pid = "player"
    p = pieces.character(sc, pid, "Lily", "Player", "girl", PLAYER, [
        {"class": cls.walker, "fields": {"b1": f"{pid}Bucket", "b2": f"{pid}Palette", "player": pid, "dia": f"{pid}Tag",
                                         "colls": ids(colls), "speed": 1.4}},
        {"class": cls.paint, "fields": {"b1": f"{pid}Bucket", "b2": f"{pid}Palette", "player": pid, "Npc": "npc", "sheep": "sheep",
                                        "color": "color", "trees": ids(course), "sight": f"{pid}Brush"}}])
    sc.table(cls.walker, pieces.walker_table(len(colls), starts_at_point=False))
    p["active"] = True
    p["position"] = [PLAYER_START[0], PLAYER_START[1], 0]
    # the course reacts to the easel, the tree and the guide arrow
    lessons = [{"axis": axis, "at": at, "arrowTo": list(to), "hintTo": list(hint_to)}
               for (axis, at), to, hint_to in zip(LESSON_LINES, WALK_SPOTS[1:] + [EASEL_ARROW], HINT_SPOTS)]
    sc.table(cls.paint, {"walker": cls.walker, "easel": easel["name"], "tree": tree["name"], "arrow": arrow["name"],
                         "arrowOverColour": list(COLOUR_ARROW), "hintBesideColour": list(COLOUR_HINT),
                         "arrowOnTree": list(TREE_ARROW), "hintBesideTree": list(TREE_HINT), "walkingLessons": lessons})
    pieces.props(sc, pid, "You", 1.53, 0.37, [0.25, 0.16, 0.1, 1], 1.2, BRUSH_START)

    # the rival's board
    k = 0.95   # its copies against the player's things
    left, base, cx = BOARD.cell(0, 0)
    (cw, ch), (ew, eh) = [(w * sc_ * k, h * sc_ * k) for (w, h), sc_ in
                          ((target_size(EASEL.cover), EASEL.cover_scale), (target_size("easel"), EASEL.easel_scale))]
    hx = cx - 0.45
    sc.o(id="rcover0", name="RCover", position=[round(hx, 3), round(base + ch / 2, 3), 0], scale=[round(EASEL.cover_scale * k, 4)] * 2 + [1],
         sprite={"image": T + EASEL.cover + ".svg", "tint": [1, 1, 1, 0.55], "order": 1})
    rpic = sc.o(id="rhidden0", name="RHidden0", active=False, position=[round(hx, 3), round(base + ch / 2, 3), 0],
                scale=[round(pic["scale"][0] * k, 4)] * 2 + [1], sprite={"image": pic["sprite"]["image"], "order": 1})
    ex = hx + cw / 2 + ew / 2 + 0.02
    sc.o(id="reasel0", name="REasel", position=[round(ex, 3), round(base + eh / 2, 3), 0], scale=[round(EASEL.easel_scale * k, 4)] * 2 + [1],
         sprite={"image": T + "easel.svg", "order": 1})
    # The easel's stand point comes out with the friends, when the walking lessons are done: the
    # rival waits there until then, and then shows the arrow to the easel 3.3 s later.
    fx, fy = npc["position"][:2]
    stand0 = sc.o(id="stand_easel0", name="sövale0", parent="npc",
                  position=[round(ex + ew / 2 + 0.1 - fx, 3), round(base - fy, 3), 0], collider=dict(pieces.STAND))
    left, base, cx = BOARD.cell(0, 1)
    tw, th = [v * TREE_SCALE * k for v in target_size("tree_round")]
    rtree = pieces.ghost_and_copy(sc, tree, cx - 0.45, base + th / 2, k)
    rtree["sprite"]["tint"] = list(RIVAL_COPY)
    stand1 = sc.o(id="stand_tree0", name="Tree0", position=[round(cx - 0.45 + tw / 2 + 0.12, 3), round(base, 3), 0], collider=dict(pieces.STAND))
    finish = sc.o(id="rivalFinish", name="point", position=[RIVAL_POINT[0], RIVAL_POINT[1], 0], comment="where the rival goes when it is done")
    rid = "rival"
    r = pieces.character(sc, rid, "Tom", cls.rival_tag, "boy", RIVAL, [
        {"class": cls.rival_walker, "fields": {"time": 5.0, "b1": f"{rid}Bucket", "b2": f"{rid}Palette", "sight": f"{rid}Brush",
                                               "point": "rivalFinish", "coli": f"{rid}Route", "player": rid,
                                               "colls": ids([stand0, stand1, finish]), "Obj": ids([rpic, rtree]), "speed": 0.7, "dia": f"{rid}Tag"}},
        {"class": cls.rival_paint, "fields": {"b1": f"{rid}Bucket", "b2": f"{rid}Palette", "player": rid, "trees": ids([rpic, rtree]),
                                              "sight": f"{rid}Brush", "PP": pid}}])
    # two stops, the easel and the tree, then the finish point; the route looks at the copies alone
    # and declares the fields of stage 1's walker
    sc.table(cls.rival_walker, pieces.rival_walker_table(pieces.RIVAL_FIELDS, 2, 0, 2, tracks_done=False, first=1))
    r["active"] = True
    r["position"] = [RIVAL_START[0], RIVAL_START[1], 0]
    sc.table(cls.rival_paint, {"walker": cls.rival_walker, "easel": stand0["name"], "tree": stand1["name"]})
    sc.o(id=f"{rid}Route", name="ccc", parent=rid, collider={"shape": "box", "size": [0.4, 0.4], "enabled": False},
         comment="the route trigger: on while the rival stands, so each arrival starts the rival's next choice")
    pieces.props(sc, rid, "Rival", 1.6, 0.75, [0.2, 0.25, 0.55, 1], 2.6, RIVAL_COPY)

    # ---- pointer, feedback, navigation ----
    sc.o(id="tip", name="Tip", parent="arrow", position=[HAND_AT[0], HAND_AT[1], 0], scale=[HAND_SCALE, HAND_SCALE, 1],
         sprite={"image": HAND_ART, "order": 10, "pivot": list(HAND_PIVOT)},
         components=[{"class": "TappingHand", "fields": {"depth": 0.12, "squash": 0.88, "period": 1.1, "press": 0.4, "until": "reward"}}],
         comment="the pointing hand taps the arrow's tail; it comes and goes with the arrow, and goes for good with the reward")
    if sc.knows("TapMarker"):
        sc.o(id="tapMark", name="TapMark", active=False, position=[0, 0, 0], scale=[0.9, 0.9, 1],
             sprite={"image": "art/props/tap_marker.svg", "order": 1})
        p["components"].append({"class": "TapMarker", "fields": {"walker": pid, "marker": "tapMark", "fade": 0.9}})
    if sc.knows("OnTriger"):
        # the press brings the character in front of the button; walking off its ground puts it back
        sc.o(id="zoneFront", name="aaa", position=[COLOUR_AT[0], COLOUR_AT[1], 0], collider={"shape": "box", "size": [2.4, 2.0]},
             comment="the colour button's ground: leaving it, the character draws behind things again")
        p["components"].append({"class": "OnTriger", "fields": {"player": pid}})
    sc.o(id="exit", name="Exit", position=[-8.2, -4.35, 0], scale=[1.2, 1.2, 1], sprite={"image": "art/ui/button_close.svg", "order": 1},
         button={"keys": ["Escape", "AC Back"], "onPress": [{"target": "player", "call": "PlayerPaintTutorial.Exit"}]},
         comment="back to the main menu")
    sc.o(id="replay", name="Replay", position=[-5.55, -4.35, 0], scale=[1.2, 1.2, 1], sprite={"image": "art/ui/button_restart.svg", "order": 1},
         label={"text": "Again", "height": 0.33, "order": 1, "offset": [0.36, 0], "maxWidth": 1.9},
         button={"onPress": [{"target": "player", "call": "PlayerPaintTutorial.Replay"}]})
    sc.o(id="next", name="Next", position=[6.95, -4.35, 0], scale=[1.2, 1.2, 1], sprite={"image": "art/ui/button_next.svg", "order": 1},
         label={"text": "Next", "height": 0.34, "order": 1, "offset": [-0.2, 0], "maxWidth": 1.9},
         button={"onPress": [{"target": "player", "call": "PlayerPaintTutorial.NextStage"}]},
         comment="on to the first stage, for those who know it all")
    sc.o(id="shot", name="Screenshot", components=[{"class": "Snapshot", "fields": {"width": 1280, "height": 720}}])
    sc.o(id="shotKey", name="ScreenshotKey", button={"size": [0, 0], "keys": ["F12"], "onPress": [{"target": "shot", "call": "Snapshot.Capture"}]})
    pieces.sound(sc, {pid: 0.8, rid: 0.3})
    pieces.tutorial_answers(sc, pid, "hint")
    sc.o(id="rate", name="FrameRate", components=[{"class": "Fps"}])
    pieces.pops(sc)
    pieces.details(sc)

    # ---- checks ----
    problems = []
    problems += checks.targets_apart(sc, colls, PLAYER)
    problems += checks.stands_apart(sc, [stand0, stand1], RIVAL)
    problems += checks.reach_holds_centre(sc, [easel, tree])
    problems += checks.buttons(sc)
    arrow_at = [(f"of walking lesson {k}", spot, None) for k, spot in enumerate(WALK_SPOTS)]
    arrow_at += [("at the easel", EASEL_ARROW, easel["name"]), ("at the tree", TREE_ARROW, tree["name"]),
                 ("over the colour button", (COLOUR_AT[0] + COLOUR_ARROW[0], COLOUR_AT[1] + COLOUR_ARROW[1]), None)]
    for what, at, reached in arrow_at:
        problems += arrow_reaches(sc, what, at, colls, reached, PLAYER)
    problems += checks.labels(sc)
    problems += checks.control_spots(sc, "player", HORIZON)
    problems += checks.colour_unlike("the colour button", COLOUR, [("the tree", tree["sprite"].get("tint", [1, 1, 1, 1])), ("the brush", BRUSH_START)])
    problems += checks.colour_unlike("the brush", BRUSH_START, [("the tree", [1, 1, 1, 1])])
    for k, at in enumerate(WALK_SPOTS + [(0.0, 0.0), PLAYER_START, COLOUR_AT]):
        problems += checks.spot_clear(sc, f"spot {k}", at, colls, PLAYER)
    for k, (spot, (axis, at)) in enumerate(zip(WALK_SPOTS, LESSON_LINES)):
        on = [line for line in LESSON_LINES if spot["xy".index(line[0])] == line[1]]
        if on != [(axis, at)]:
            problems.append(f"walking spot {k} {spot} is not on its lesson's line alone ({axis} = {at})")
    return sc, problems
