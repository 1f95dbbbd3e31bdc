#!/usr/bin/env python3
# Lays out stage 1 and writes assets/scenes/stage1.json: the player's farm with its 29 paint
# targets, the rival's board with its copies, stand points and route, the lamps, the sleep zone,
# the menus and the character choice. The scene file is what the game reads; change the layout
# here and run this script again (python3 tools/make_stage1_scene.py), so the two stay in step.
# Before it writes anything it checks the layout and refuses one where a character could touch
# two targets (or the rival two stand points) at once, a button or lamp is under 80 pixels or
# leaves the 16:9 frame, or a label has no width to shrink to or outgrows its plate.
import json, re, pathlib
ROOT = pathlib.Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"
T = "art/targets/"
def have(rel):
    return (ASSETS / rel).exists()
def art(rel, fallback):
    """The picture if it has been drawn yet, else the one it replaces."""
    return rel if have(rel) else fallback
def sound_file(name):
    for ext in (".ogg", ".wav"):
        if have(f"sound/{name}{ext}"): return f"sound/{name}{ext}"
    return None
objs = []
def o(**kw):
    objs.append(kw); return kw
def col(w, h, ox=0.0, oy=0.0):
    return {"shape": "box", "size": [round(w,3), round(h,3)], "offset": [round(ox,3), round(oy,3)]}

# natural sizes (world units) of the art
NAT = {"tree_round": (1.4,1.8), "tree_apple": (1.5,1.75), "tree_pine": (1.3,1.9),
       "flower_daisy": (0.6,0.8), "flower_sun": (0.65,0.9), "flower_tulip": (0.6,0.85),
       "easel": (0.9,1.3), "cover": (1.6,1.3), "house_wall": (2.4,1.7), "house_roof": (2.6,1.2)}
HIDDEN = ["hidden_haystack","hidden_well","hidden_pumpkins","hidden_scarecrow","hidden_cart","hidden_pond","hidden_beehive","hidden_windmill"]
NATH = {"hidden_beehive":(1.1,1.1),"hidden_cart":(1.6,1.1),"hidden_haystack":(1.4,1.2),"hidden_pond":(1.6,1.1),
        "hidden_pumpkins":(1.5,1.0),"hidden_scarecrow":(1.1,1.4),"hidden_well":(1.2,1.3),"hidden_windmill":(1.3,1.6)}
M = 0.05   # reach around a target
B = 0.08   # below its base
# the characters' colliders (local size and offset, and their scales): no spot may let a
# character touch two targets, or let the rival touch two stand points
CHAR_COLLIDER = ((0.55, 0.33), (0, 0.07))
CS_ = 0.75   # character scale
RIVAL_SCALE = 0.42
GAP = 0.55*CS_ + 0.03   # room between two targets' reach, left and right

o(id="camera", name="Main Camera", tag="MainCamera", camera={"halfHeight": 5, "logicalSize": [1280, 720], "clear": [0.561, 0.816, 0.933, 1]}, components=[{"class": "CameraHandler"}])
o(id="backdrop", name="Farm", sprite={"image": "art/backdrops/farm_backdrop.svg", "order": 0})
# Screens wider or taller than 16:9 see past the frame: mirrored copies of the picture carry the
# hills on at the sides and the grass on below; above, the camera's clear colour is the sky's own.
FW, FH = 1778/100, 1000/100
for id_, pos, rot in (("backdropLeft", [-FW, 0, 0], [0, 180, 0]), ("backdropRight", [FW, 0, 0], [0, 180, 0]),
                      ("backdropBelow", [0, -FH, 0], [180, 0, 0])):
    o(id=id_, name="FarmBeyond", position=pos, rotation=rot, sprite={"image": "art/backdrops/farm_backdrop.svg", "order": 0})
o(id="rivalPanel", name="RivalPanel", position=[6.1, 0.55, 0], sprite={"image": "art/backdrops/rival_panel.svg", "order": 0},
  comment="the rival's copy of the farm is drawn on this board")

def target(id_, name, art, x, base, scale, order=1, extra=None):
    w, h = NAT[art]; w *= scale; h *= scale
    cy = base + h/2
    ob = o(id=id_, name=name, template="target", position=[x, round(cy,3), 0], scale=[scale, scale, 1],
           sprite={"image": T + art + ".svg", "order": order},
           collider=col((w + 2*M)/scale, (h + B)/scale, 0, (-B/2)/scale))
    return ob

trees, flowers, house, backg, easels = [], [], [], [], []
TS = 0.7
arts = ["tree_round","tree_apple","tree_pine"]
row1 = [(-8.1,), (-6.5,), (-2.2,), (-0.6,), (1.0,), (2.55,)]
r1b, r2b, r3b, r4b = 0.95, -0.75, -2.35, -3.64
for k, (x,) in enumerate(row1):
    trees.append(target(f"tree{k}", f"Tree0{k}", arts[k % 3], x, r1b, TS))
# house in row 1
HS = 0.75
ww, wh = 2.4*HS, 1.7*HS; rw, rh = 2.6*HS, 1.2*HS
hx = -4.3
house.append(o(id="house0", name="house00", template="target", position=[hx, round(r1b + wh/2,3), 0], scale=[HS,HS,1],
   sprite={"image": T+"house_wall.svg", "order": 1}, collider=col((ww+2*M)/HS, (wh+B)/HS, 0, (-B/2)/HS)))
house.append(o(id="house1", name="house01", template="target", position=[hx, round(r1b + wh + rh/2 - 0.12,3), 0], scale=[HS,HS,1],
   sprite={"image": T+"house_roof.svg", "order": 1}, collider=col((rw+2*M)/HS, (rh - 0.5)/HS, 0, (0.5/2 - 0.06)/HS)))
# row 2: trees 6..9 and flowers 0..4
row2 = [("t",-8.1),("f",-6.75),("t",-5.4),("f",-4.05),("t",-2.7),("f",-1.35),("t",0.0),("f",1.35),("f",2.55)]
farts = ["flower_daisy","flower_sun","flower_tulip"]
FS = 0.8
fl = 0
tk = 6
for kind, x in row2:
    if kind == "t":
        trees.append(target(f"tree{tk}", f"Tree0{tk}", arts[tk % 3], x, r2b, TS)); tk += 1
    else:
        flowers.append(target(f"flower{fl}", f"flower0{fl}", farts[fl % 3], x, r2b, FS)); fl += 1
assert tk == 10
# easel pairs: hidden thing + cover, easel to its right
ES, CS = 0.6, 0.72
# The area of the cover picture that is solid all over (its edges are bumpy): a covered
# picture is scaled to fit inside it, so nothing of it peeks out.
COVER_SOLID = (0.9, 0.88)
def hidden_scale(name, cs):
    hw, hh = NATH[name]
    return round(min(0.6, 1.6*cs*COVER_SOLID[0]/hw, 1.3*cs*COVER_SOLID[1]/hh), 4)
def easel_pair(k, x, base):
    hw, hh = NATH[HIDDEN[k]]
    cw, ch = 1.6*CS, 1.3*CS
    HIS = hidden_scale(HIDDEN[k], CS)
    o(id=f"hidden{k}", name=f"Hidden{k}", position=[x, round(base + ch/2,3), 0], scale=[HIS,HIS,1],
      sprite={"image": T + HIDDEN[k] + ".svg", "order": 1})
    backg.append(o(id=f"cover{k}", name=f"Cover{k}", position=[x, round(base + ch/2,3), 0], scale=[CS,CS,1],
      sprite={"image": T + "cover.svg", "order": 1}))
    ex = x + EASEL_DX
    ew, eh = 0.9*ES, 1.3*ES
    # the easel's reach also covers the covered thing beside it
    left = x - cw/2 - M; right = ex + ew/2 + M
    cx = (left + right)/2
    easels.append(o(id=f"easel{k}", name=f"sövale0{k}", template="target", position=[round(ex,3), round(base + eh/2,3), 0], scale=[ES,ES,1],
      sprite={"image": T + "easel.svg", "order": 1},
      collider=col((right-left)/ES, (max(eh, ch) + B)/ES, (cx - ex)/ES, ((max(eh, ch) - eh)/2 - B/2)/ES)))
# rows 3 and 4 are laid left to right, each thing's reach GAP from the last one's
EASEL_DX = 0.85
row3 = "efefefe"
row4 = "efeee"
ek = 0
for row, base, gap in ((row3, r3b, 0.5), (row4, r4b, 0.6)):
    cursor = -8.78
    for kind in row:
        if kind == "e":
            x = cursor + 1.6*CS/2 + M
            easel_pair(ek, round(x, 3), base); ek += 1
            cursor = x + EASEL_DX + 0.9*ES/2 + M + gap
        else:
            w = NAT[farts[fl % 3]][0]*FS
            x = cursor + w/2 + M
            flowers.append(target(f"flower{fl}", f"flower0{fl}", farts[fl % 3], round(x, 3), base, FS)); fl += 1
            cursor = x + w/2 + M + gap
assert ek == 8 and fl == 9, (ek, fl)

# fence: the character walks behind it above the line and in front of it below
for k, x in enumerate([-7.6, -4.9, -2.2, 0.5, 2.6]):
    o(id=f"fence{k}", name="Fence", position=[x, -1.45, 0], scale=[1.0, 0.8, 1], sprite={"image": "art/props/fence.svg", "order": 3})
o(id="zoneFront", name="aaa", position=[-2.85, -3.3, 0], collider={"shape": "box", "size": [12.1, 3.4]},
  comment="in front of the fence: the character draws over it")

# the player's characters: the choice shows one of them, and the other as the rival
START = [-11.0, 0.0, 0]          # where the characters come from, and where "choose again" puts them
o(id="point", name="point", position=[-6.0, -1.2, 0], active=False, scale=[0.8, 0.8, 1],
  sprite={"image": "art/props/point_marker.svg", "order": 1}, comment="where the character walks first")
TARGET_IDS = [t["id"] for t in trees] + [f["id"] for f in flowers] + [h["id"] for h in house] + [e["id"] for e in easels]
LAMP_CLASS = {"player": "ColorScPrite", "player2": "ColorScNewCh"}
def make_player(pid, look, name):
    p = o(id=pid, name=name, tag="Player", active=False, position=list(START), scale=[CS_, CS_, 1],
      sprite={"image": f"art/characters/{look}_idle_0.svg", "order": 2, "pivot": [0.5, 0.03]}, animator={"controller": f"anim/{look}.json"},
      collider={"shape": "box", "size": [0.55, 0.33], "offset": [0, 0.07]},
      components=[
        {"class": "PlayerMove", "fields": {"b1": f"{pid}Bucket", "b2": f"{pid}Palette", "point": "point", "player": pid, "dia": f"{pid}Tag",
          "colls": TARGET_IDS, "speed": 1.2}},
        {"class": "PlayerPaint", "fields": {"b1": f"{pid}Bucket", "b2": f"{pid}Palette", "EndButton": "endButton", "player": pid,
          "trees": [t["id"] for t in trees], "Flowers": [f["id"] for f in flowers], "HouseParts": [h["id"] for h in house],
          "Backg": [b["id"] for b in backg], "sight": f"{pid}Brush"}}])
    o(id=f"{pid}Brush", name="sight", parent=pid, position=[-0.42, 0.66, 0], scale=[0.6, 0.6, 1], sprite={"image": "art/props/brush.svg", "order": 6})
    o(id=f"{pid}Bucket", name="b1", parent=pid, position=[0.56, 0.21, 0], scale=[0.8, 0.8, 1], sprite={"image": "art/props/paint_bucket.svg", "order": 6})
    o(id=f"{pid}Palette", name="b2", parent=pid, position=[0.3, 0.59, 0], scale=[0.8, 0.8, 1], sprite={"image": "art/props/palette.svg", "order": 6})
    o(id=f"{pid}Tag", name="dia", parent=pid, position=[0, 1.53, 0], label={"text": "You", "height": 0.37, "colour": [0.25, 0.16, 0.1, 1], "order": 7, "maxWidth": 1.2})
    return p
players = {"player": make_player("player", "girl", "Lily"), "player2": make_player("player2", "boy", "Tom")}

# colour lamps: each press goes to both panels, and the panel of the character in play counts
LAMPS = [("circle",[0.93,0.26,0.24,1]),("square",[1.0,0.6,0.15,1]),("triangle",[1.0,0.86,0.2,1]),
         ("star",[0.36,0.76,0.3,1]),("heart",[0.27,0.52,0.95,1]),("diamond",[0.66,0.36,0.86,1])]
o(id="bar", name="LampBar", active=False, position=[-2.9, -4.35, 0], sprite={"image": "art/backdrops/bar_bottom.svg", "order": 20})
o(id="referans", name="Referans", position=[-9.5, 6, 0], sprite={"image": "art/props/brush.svg", "tint": LAMPS[0][1], "visible": False},
  comment="holds the brush colour the stage starts with")
for pid, cls in LAMP_CLASS.items():
    o(id=f"lamps_{pid}", name="LampPanel", components=[{"class": cls, "fields": {"player": pid,
       "ColorSheep": [f"lamp{k+1}" for k in range(6)], "Sight": f"{pid}Brush", "Referans": "referans"}}])
for k, (shape, c) in enumerate(LAMPS):
    o(id=f"lamp{k+1}", name=f"Lamp{k+1}", parent="bar", position=[round(-7.1 + k*1.68 + 2.9, 3), 0.05, 0], scale=[1.0, 1.0, 1],
      sprite={"image": f"art/ui/lamp_{shape}.svg", "tint": c, "order": 21},
      button={"onPress": [{"target": f"lamps_{pid}", "call": f"{cls}.Lamp{k+1}"} for pid, cls in LAMP_CLASS.items()]})

# ---- the rival's board --------------------------------------------------------------------------
# The rival paints a small copy of the farm, laid out as a grid that fills the board: a row for
# the house and trees, rows of trees and flowers, then the easels at the bottom, nearest the
# sleepy hay bed that the rival passes on its way in.
RIVAL_COPY = [0.36, 0.56, 0.95, 1]    # the rival paints in blue
RIVAL_BRUSH = [0.2, 0.3, 0.72, 1]
BOARD = (3.82, -3.12, 8.26, 3.62)     # the green inside of the board: x0, y0, x1, y1
COLS, ROWS = 5, 6
CW, CH = (BOARD[2] - BOARD[0]) / COLS, (BOARD[3] - BOARD[1]) / ROWS
def cell(col, row):
    """Left, base (a little above the cell's bottom) and centre x of a grid cell; row 0 at the top."""
    left = BOARD[0] + col*CW
    return left, BOARD[3] - (row + 1)*CH + 0.14, left + CW/2
o(id="rivalSign", name="RivalSign", position=[6.1, 4.5, 0],
  label={"text": "Rival", "height": 0.4, "colour": [0.35, 0.2, 0.08, 1], "order": 2, "maxWidth": 2.1})
o(id="colorref", name="colorref", position=[20, 0, 0], sprite={"image": "art/props/brush.svg", "tint": RIVAL_COPY, "visible": False},
  comment="the colour of the rival's copies")
o(id="colorsovale", name="colorsövale", position=[20, 0, 0], sprite={"image": "art/props/brush.svg", "tint": [1, 1, 1, 1], "visible": False},
  comment="the colour of the rival's uncovered pieces")
o(id="rivalColour", name="color", position=[20, 0, 0], sprite={"image": "art/props/brush.svg", "tint": RIVAL_BRUSH, "visible": False},
  comment="the rival's brush colour")
stands = []      # (stand point object, Obj entry) per stop
rtrees, rflowers, rhouse, rbackg, rref = [None]*10, [None]*9, [None]*2, [None]*8, [None]*8
STAND = {"shape": "box", "size": [0.14, 0.14]}
def rcopy(src, idx, store, standname, col, row, k):
    """The rival's copy of a tinted target, k times the player's size, in a cell; stand point to its right."""
    sc = src["scale"][0]; img = src["sprite"]["image"]
    nat = NAT[img.split("/")[-1][:-4]]
    w, h = nat[0]*sc*k, nat[1]*sc*k
    left, base, cx = cell(col, row)
    x = round(cx - 0.1, 3)
    o(id=f"rghost_{src['id']}", name="Outline", position=[x, round(base + h/2, 3), 0], scale=[round(sc*k, 4), round(sc*k, 4), 1],
      sprite={"image": img, "tint": [1, 1, 1, 0.35], "order": 1})
    c = o(id=f"r_{src['id']}", name=f"R{src['name']}", active=False, position=[x, round(base + h/2, 3), 0], scale=[round(sc*k, 4), round(sc*k, 4), 1],
          sprite={"image": img, "order": 1})
    store[idx] = c
    sp = o(id=f"stand_{src['id']}", name=standname, position=[round(x + w/2 + 0.08, 3), round(base, 3), 0], collider=STAND)
    return c, sp
KT = 0.66   # trees and flowers on the board, against the player's
grid = [[("house", 0), ("tree", 0), ("tree", 1), ("tree", 2), ("tree", 3)],
        [("tree", 4), ("tree", 5), ("tree", 6), ("tree", 7), ("tree", 8)],
        [("tree", 9), ("flower", 0), ("flower", 1), ("flower", 2), ("flower", 3)],
        [("flower", 4), ("flower", 5), ("flower", 6), ("flower", 7), ("flower", 8)],
        [("easel", 3), ("easel", 4), ("easel", 5), ("easel", 6), ("easel", 7)],
        [("easel", 0), ("easel", 1), ("easel", 2), None, None]]
where = {}
for r, line in enumerate(grid):
    for c_, it in enumerate(line):
        if it: where[it] = (c_, r)
for k, t in enumerate(trees):
    c, sp = rcopy(t, k, rtrees, f"Tree{k}", *where[("tree", k)], KT); stands.append((sp, c))
for k, f in enumerate(flowers):
    c, sp = rcopy(f, k, rflowers, f"flower{k}", *where[("flower", k)], KT); stands.append((sp, c))
# the house: wall and roof stacked in one cell; the wall is painted from its right, the roof from its left
KH = 0.36
hcol, hrow = where[("house", 0)]
left, base, cx = cell(hcol, hrow)
wall_w, wall_h = 2.4*HS*KH, 1.7*HS*KH
roof_dy = (house[1]["position"][1] - house[0]["position"][1]) * KH
for j, src in enumerate(house):
    y = base + wall_h/2 + (roof_dy if j == 1 else 0)
    o(id=f"rghost_{src['id']}", name="Outline", position=[round(cx, 3), round(y, 3), 0], scale=[round(HS*KH, 4)]*2 + [1],
      sprite={"image": src["sprite"]["image"], "tint": [1, 1, 1, 0.35], "order": 1})
    rhouse[j] = o(id=f"r_{src['id']}", name=f"R{src['name']}", active=False, position=[round(cx, 3), round(y, 3), 0],
                  scale=[round(HS*KH, 4)]*2 + [1], sprite={"image": src["sprite"]["image"], "order": 1})
    side = 1 if j == 0 else -1
    sp = o(id=f"stand_{src['id']}", name=f"house{j}", position=[round(cx + side*(wall_w/2 + 0.05), 3), round(base, 3), 0], collider=STAND)
    stands.append((sp, rhouse[j]))
# the easels: the covered thing under its tarp, the easel beside it, a tick once uncovered
KE = 0.42
easel_stops = []
for j, e in enumerate(easels):
    cov = backg[j]; hid = next(ob for ob in objs if ob["id"] == f"hidden{j}")
    left, base, cx = cell(*where[("easel", j)])
    csc = cov["scale"][0]*KE; cw, ch = 1.6*csc, 1.3*csc
    hx = left + 0.04 + cw/2
    hsc = hid["scale"][0]*KE
    o(id=f"rcover{j}", name="RCover", position=[round(hx, 3), round(base + ch/2, 3), 0], scale=[round(csc, 4)]*2 + [1],
      sprite={"image": T + "cover.svg", "tint": [1, 1, 1, 0.55], "order": 1})
    rbackg[j] = o(id=f"rhidden{j}", name=f"RHidden{j}", active=False, position=[round(hx, 3), round(base + ch/2, 3), 0], scale=[round(hsc, 4)]*2 + [1],
      sprite={"image": hid["sprite"]["image"], "order": 1})
    esc = e["scale"][0]*KE; ew, eh = 0.9*esc, 1.3*esc
    ex = hx + cw/2 + ew/2 - 0.02
    o(id=f"reasel{j}", name="REasel", position=[round(ex, 3), round(base + eh/2, 3), 0], scale=[round(esc, 4)]*2 + [1],
      sprite={"image": T + "easel.svg", "order": 1})
    rref[j] = o(id=f"rdone{j}", name=f"RDone{j}", active=False, position=[round(ex, 3), round(base + eh + 0.12, 3), 0], scale=[0.5, 0.5, 1],
      sprite={"image": "art/props/done_marker.svg", "order": 4})
    sp = o(id=f"stand_easel{j}", name=f"sövale{j}", position=[round(ex + ew/2 + 0.06, 3), round(base, 3), 0], collider=STAND)
    easel_stops.append((sp, rbackg[j]))
# route: the easels first (the first one is nearest the way in), then the rest, nearest first
route = list(easel_stops)
rest = list(stands)
cur = route[-1][0]["position"]
while rest:
    nxt = min(rest, key=lambda st: (st[0]["position"][0]-cur[0])**2 + (st[0]["position"][1]-cur[1])**2)
    rest.remove(nxt); route.append(nxt); cur = nxt[0]["position"]
# six chickens come out when the rival paints its house; they wait in the empty corner
chick = []
left, base, _ = cell(3, 5)
for k in range(6):
    chick.append(o(id=f"chicken{k}", name="Chicken", active=False, position=[round(left + 0.2 + (k % 3)*0.55, 3), round(base + 0.12 + (k // 3)*0.42, 3), 0],
      scale=[0.4, 0.4, 1], rotation=[0, 180 if k % 2 else 0, 0], sprite={"image": "art/characters/chicken_idle_0.svg", "order": 1}))
finish = o(id="rivalFinish", name="finish", position=[round(BOARD[2] - 0.35, 3), round(BOARD[1] + 0.1, 3), 0],
           comment="where the rival goes when its route is done")
def make_rival(rid, look, name):
    o(id=rid, name=name, tag="Rival", active=False, position=list(START), scale=[RIVAL_SCALE, RIVAL_SCALE, 1],
      sprite={"image": f"art/characters/{look}_idle_0.svg", "order": 2, "pivot": [0.5, 0.03]}, animator={"controller": f"anim/{look}.json"},
      collider={"shape": "box", "size": [0.55, 0.33], "offset": [0, 0.07]},
      components=[
        {"class": "ChMove", "fields": {"time": 8.5, "b1": f"{rid}Bucket", "b2": f"{rid}Palette", "sight": f"{rid}Brush", "point": "rivalFinish",
          "color": "rivalColour", "coli": f"{rid}Route", "player": rid,
          "colls": [st[0]["id"] for st in route] + ["rivalFinish"], "Obj": [st[1]["id"] for st in route],
          "Ref": [r["id"] for r in rref], "speed": 0.9, "dia": f"{rid}Tag"}},
        {"class": "MovePoint", "fields": {"b1": f"{rid}Bucket", "b2": f"{rid}Palette", "player": rid,
          "trees": [c["id"] for c in rtrees], "Flowers": [c["id"] for c in rflowers], "HouseParts": [c["id"] for c in rhouse],
          "Backg": [c["id"] for c in rbackg], "Ref": [r["id"] for r in rref], "Buttons": [c["id"] for c in chick],
          "colorsövale": "colorsovale", "colorref": "colorref", "sight": f"{rid}Brush"}},
        {"class": "TiredAiSt1", "fields": {"ch": rid}},
        {"class": "RivalProgress", "fields": {"ch": rid, "board": "rivalSign"}},
        {"class": "TagKeeper", "fields": {"tag": f"{rid}Tag", "others": []}},
        {"class": "SleepLook", "fields": {"sleeper": rid, "Shown": [f"{rid}Zzz"]}}])
    # a big "Zzz" over the little rival while it sleeps, so that it is seen from across the farm
    o(id=f"{rid}Zzz", name="Zzz", parent=rid, active=False, position=[0, 3.0, 0],
      label={"text": "Zzz", "height": 1.0, "colour": [0.25, 0.3, 0.75, 1], "order": 8, "maxWidth": 2.4})
    o(id=f"{rid}Route", name="ccc", parent=rid, collider={"shape": "box", "size": [0.4, 0.4], "enabled": False},
      comment="the route trigger: on while the rival stands, so each arrival starts the rival's next choice")
    o(id=f"{rid}Brush", name="sight", parent=rid, position=[-0.42, 0.66, 0], scale=[0.6, 0.6, 1], sprite={"image": "art/props/brush.svg", "order": 6})
    o(id=f"{rid}Bucket", name="b1", parent=rid, position=[0.56, 0.21, 0], scale=[0.8, 0.8, 1], sprite={"image": "art/props/paint_bucket.svg", "order": 6})
    o(id=f"{rid}Palette", name="b2", parent=rid, position=[0.3, 0.59, 0], scale=[0.8, 0.8, 1], sprite={"image": "art/props/palette.svg", "order": 6})
    o(id=f"{rid}Tag", name="dia", parent=rid, position=[0, 1.6, 0], label={"text": "Rival", "height": 0.75, "colour": [0.2, 0.25, 0.55, 1], "order": 7, "maxWidth": 2.6})
make_rival("rival", "boy", "Tom")     # Lily's rival
make_rival("rival2", "girl", "Lily")  # Tom's rival
# ---- sound ----------------------------------------------------------------------------------------
# Clip objects: each one's sound names a clip, and whether it plays round and round.
CLIPS = {"brush": False, "pop": False, "music": True, "cheer": False}
for name, loop in CLIPS.items():
    snd = {"loop": loop} if loop else {}
    f = sound_file(name)
    if f: snd["clip"] = f
    o(id=f"clip_{name}", name=f"Clip{name.capitalize()}", sound=snd)
EFFECT_CLIPS = ["clip_brush", "clip_pop", "clip_music"]
o(id="sfx", name="Sounds", sound={"volume": 0.9}, components=[{"class": "Effectsound", "fields": {"clip": EFFECT_CLIPS, "sour": "sfx"}}],
  comment="the pop of every button and lamp")
o(id="music", name="Music", sound={"volume": 0.6}, components=[{"class": "Effectsound", "fields": {"clip": EFFECT_CLIPS, "sour": "music"}}],
  comment="the music button's loop, on a source of its own so that a pop never counts as music")
for pid in ("player", "player2", "rival", "rival2"):
    ob = next(x for x in objs if x["id"] == pid)
    # the paint pose's first frame calls Effect0 on the character's own sound
    ob["sound"] = {"volume": 0.8 if pid.startswith("player") else 0.3}
    ob["components"].append({"class": "Effectsound", "fields": {"clip": EFFECT_CLIPS, "sour": pid}})

# the sleep zone, its lamp, and the lamp's switches
# The hay bed lies just left of the rival's board, on the rival's way in: armed early, it
# catches the rival there, in plain view, until the lamp is switched off.
o(id="tired", name="tired", position=[2.62, -2.76, 0], scale=[0.65, 0.65, 1], sprite={"image": "art/props/sleep_zone.svg", "order": 1},
  collider={"shape": "box", "size": [1.0, 0.7], "offset": [0, 0.2], "enabled": False},
  comment="a sleepy spot: whoever stands in it sleeps while the lamp is on; the trigger is the middle of the bed, so a sleeper lies on it")
GLOW = have("art/props/sleep_zone_glow.svg")
o(id="bedGlow", name="BedGlow", parent="tired", active=False, position=[0, 0, 0], scale=[1.45, 1.45, 1] if GLOW else [2.3, 1.4, 1],
  sprite={"image": "art/props/sleep_zone_glow.svg" if GLOW else "art/props/lamp_glow.svg", "order": 0, "tint": [1, 1, 1, 1] if GLOW else [1, 0.93, 0.55, 0.9]},
  comment="shown while the lamp is on")
o(id="sleepLamp", name="SleepLamp", active=False, position=[1.85, -3.45, 0], scale=[0.7, 0.7, 1], sprite={"image": "art/props/lamp_post.svg", "order": 3},
  components=[{"class": "Light", "fields": {"Tired": "tired"}}])
LIT = have("art/props/lamp_post_lit.svg")
o(id="lampLit", name="LampLit", parent="sleepLamp", active=False, position=[0, 0 if LIT else 0.35, 0], scale=[1, 1, 1] if LIT else [1.3, 1.3, 1],
  sprite={"image": "art/props/lamp_post_lit.svg" if LIT else "art/props/lamp_glow.svg", "order": 4, "tint": [1, 1, 1, 1] if LIT else [1, 0.9, 0.4, 0.85]})
o(id="sleepLook", name="SleepLampLook", components=[{"class": "ArmedLook", "fields": {"zone": "tired", "Lit": ["bedGlow", "lampLit"]}}])
o(id="sleepOn", name="SleepOn", active=False, position=[-6.8, 4.3, 0], scale=[1.2, 1.2, 1], sprite={"image": "art/props/switch_on.svg", "order": 30},
  button={"onPress": [{"target": "sleepLamp", "call": "Light.Active"}]})
o(id="sleepOff", name="SleepOff", active=False, position=[-5.5, 4.3, 0], scale=[1.2, 1.2, 1], sprite={"image": "art/props/switch_off.svg", "order": 30},
  button={"onPress": [{"target": "sleepLamp", "call": "Light.DeActive"}]})
for pid, p in players.items():
    p["components"].append({"class": "TiredSt1", "fields": {"Button": [f"lamp{k+1}" for k in range(6)], "Pm": pid}})

# what the player sees of their own play: the picked lamp, where a tap sent them, how far they are
RING = have("art/ui/lamp_ring.svg")
o(id="lampMark", name="LampMark", active=False, position=[0, -4.3, 0], scale=[0.9, 0.9, 1] if RING else [1.45, 1.45, 1],
  sprite={"image": "art/ui/lamp_ring.svg" if RING else "art/props/lamp_glow.svg", "order": 20, "tint": [1, 1, 1, 1] if RING else [1, 1, 0.8, 1]})
o(id="tapMark", name="TapMark", active=False, position=[0, 0, 0], scale=[0.9, 0.9, 1],
  sprite={"image": art("art/props/tap_marker.svg", "art/props/point_marker.svg"), "order": 1})
o(id="badge", name="ProgressBadge", active=False, position=[-0.4, 4.3, 0] if have("art/ui/badge.svg") else [1.95, 4.3, 0], scale=[1.0, 1.0, 1] if have("art/ui/badge.svg") else [0.8, 0.8, 1],
  sprite={"image": art("art/ui/badge.svg", "art/ui/button_ad.svg"), "order": 30},
  label={"text": "0 / 29", "height": 0.5, "order": 31, "maxWidth": 1.5, "offset": [0.3, 0]}, comment="the brush on its left, the count on its right")
for pid, p in players.items():
    p["components"] += [
        {"class": "LampMarker", "fields": {"Sight": f"{pid}Brush", "ColorSheep": [f"lamp{k+1}" for k in range(6)], "marker": "lampMark", "offset": [0, 0.05]}},
        {"class": "TapMarker", "fields": {"walker": pid, "marker": "tapMark", "fade": 0.9}},
        {"class": "ProgressBadge", "fields": {"paint": pid, "badge": "badge"}},
        {"class": "TagKeeper", "fields": {"tag": f"{pid}Tag", "others": ["rivalTag", "rival2Tag", "rivalZzz", "rival2Zzz"]}}]

# shell: navigation, pause menu, end button (app controls in the top corners, inside the 16:9 frame)
o(id="flow", name="StageFlow", components=[{"class": "MainManu"}])
o(id="pause", name="PauseButton", active=False, position=[-8.2, 4.3, 0], scale=[1.2, 1.2, 1], sprite={"image": "art/ui/button_pause.svg", "order": 30},
  button={"keys": ["Escape", "AC Back"], "onPress": [{"target": "menu", "call": "Menu.OpenMenu"}]})
MUSIC_ON = have("art/ui/button_music.svg")
# on the pause button, so that it comes with the other controls once a character is chosen
o(id="musicButton", name="MusicButton", parent="pause", position=[round((-2.9 + 8.2)/1.2, 3) if MUSIC_ON else round((-1.75 + 8.2)/1.2, 3), 0, 0],
  scale=[1, 1, 1] if MUSIC_ON else [0.833, 0.833, 1],
  sprite={"image": "art/ui/button_music.svg" if MUSIC_ON else "art/ui/button_play.svg", "order": 30},
  button={"onPress": [{"target": "music", "call": "Effectsound.Effect2"}]}, comment="music on and off")
if have("art/ui/button_music_off.svg"):
    o(id="musicOff", name="MusicOff", parent="musicButton", sprite={"image": "art/ui/button_music_off.svg", "order": 31},
      comment="drawn over the button while no music plays")
    o(id="musicLook", name="MusicLook", components=[{"class": "PlayingLook", "fields": {"sour": "music", "Silent": ["musicOff"]}}])
o(id="menu", name="PauseMenu", components=[{"class": "Menu", "fields": {"Buttons": ["resume", "restart", "toMenu", "quit"]}}])
MX = 0.0
def mbutton(id_, name, y, art_, text, call, target, sc=1.2):
    return o(id=id_, name=name, position=[MX, y, 0], scale=[sc, sc, 1], sprite={"image": f"art/ui/{art_}.svg", "order": 41},
      label={"text": text, "height": round(0.4 / sc, 3), "order": 42, "offset": [round(0.36 / sc, 3), 0], "maxWidth": 1.9},
      button={"onPress": [{"target": target, "call": call}]})
mbutton("resume", "Resume", 1.5, "button_resume", "Resume", "Menu.CloseMenu", "menu")
o(id="menuDim", name="MenuDim", parent="resume", position=[0, -1.3, 0], scale=[60, 60, 1], sprite={"image": "art/ui/panel.svg", "order": 39, "tint": [0.05, 0.05, 0.1, 0.55]},
  comment="dims the farm behind the open menu")
o(id="menuPanel", name="MenuPanel", parent="resume", position=[0, -1.2, 0], scale=[0.95, 1.17, 1], sprite={"image": "art/ui/panel.svg", "order": 40})
o(id="menuTitle", name="MenuTitle", parent="resume", position=[0, 0.86, 0], label={"text": "Paused", "height": 0.45, "order": 42, "maxWidth": 3.0})
mbutton("restart", "Restart", 0.25, "button_restart", "Restart", "MainManu.Restart", "flow")
mbutton("toMenu", "MainMenu", -1.0, "button_menu", "Main menu", "Menu.BacKToMainMenu", "menu")
mbutton("quit", "Quit", -2.25, "button_quit", "Quit", "MainManu.QuitGame", "flow")
o(id="shotCamera", name="Camera", parent="resume", position=[1.85, 0.8, 0], scale=[1.0, 1.0, 1], sprite={"image": "art/ui/button_camera.svg", "order": 41},
  button={"onPress": [{"target": "menu", "call": "Menu.CloseMenu"}, {"target": "shot", "call": "Snapshot.Capture"}]},
  comment="closes the menu first, so the picture shows the farm")
o(id="shot", name="Screenshot", components=[{"class": "Snapshot", "fields": {"width": 1280, "height": 720}}])
o(id="shotKey", name="ScreenshotKey", button={"size": [0, 0], "keys": ["F12"], "onPress": [{"target": "shot", "call": "Snapshot.Capture"}]})
o(id="endButton", name="EndButton", active=False, position=[MX, 0.3, 0], scale=[1.2, 1.2, 1], sprite={"image": "art/ui/button_next.svg", "order": 45},
  label={"text": "Next stage", "height": 0.34, "order": 46, "offset": [-0.2, 0], "maxWidth": 2.0},
  button={"onPress": [{"target": "flow", "call": "MainManu.NextStage"}]})
o(id="adButton", name="WatchVideo", parent="endButton", position=[0, -1.15, 0], scale=[1.0, 1.0, 1], sprite={"image": "art/ui/button_ad.svg", "order": 45},
  label={"text": "Watch a video", "height": 0.32, "order": 46, "offset": [0.3, 0], "maxWidth": 1.95},
  button={"onPress": [{"target": "ads", "call": "VideoAds.Show"}]})
# the reward that comes with the end button: a banner, confetti and a cheer
BANNER = have("art/ui/banner.svg")
o(id="endDim", name="EndDim", parent="endButton", position=[0, 0, 0], scale=[50, 50, 1], sprite={"image": "art/ui/panel.svg", "order": 43, "tint": [0.05, 0.05, 0.1, 0.35]})
o(id="banner", name="Banner", parent="endButton", position=[0, 1.35, 0], scale=[0.85, 0.85, 1] if BANNER else [0.55, 0.55, 1],
  sprite={"image": "art/ui/banner.svg" if BANNER else "art/backdrops/title_banner.svg", "order": 44},
  label={"text": "Well done!", "height": 0.6 if BANNER else 0.9, "order": 46, "maxWidth": 3.6 if BANNER else 5.2, "colour": [0.45, 0.2, 0.08, 1]})
pieces = []
CONF = [("art/ui/confetti_%d.svg" % k) for k in range(4)]
for k in range(16):
    img = CONF[k % 4] if have(CONF[k % 4]) else ("art/ui/star.svg" if have("art/ui/star.svg") else "art/props/done_marker.svg")
    if k % 5 == 4 and have("art/ui/star.svg"): img = "art/ui/star.svg"
    sz = 1.3 if "confetti" in img else 0.7
    tint = [[0.95, 0.3, 0.3, 1], [1, 0.8, 0.2, 1], [0.3, 0.75, 0.35, 1], [0.3, 0.55, 0.95, 1], [0.7, 0.4, 0.9, 1]][k % 5]
    pieces.append(o(id=f"confetti{k}", name="Confetti", parent="endButton", position=[round(-3.4 + k*0.45, 3), round(3.0 - (k*7 % 5)*0.25, 3), 0],
      scale=[sz, sz, 1], sprite={"image": img, "order": 47, "tint": [1, 1, 1, 1] if have(img) and img != "art/props/done_marker.svg" else tint}))
o(id="party", name="Celebration", parent="endButton", sound={"volume": 0.9}, components=[{"class": "Celebration", "fields": {
  "sour": "party", "cheer": "clip_cheer", "pieces": [p_["id"] for p_ in pieces], "drop": 4.2, "rate": 0.9}}])
o(id="ads", name="Advertising", components=[{"class": "VideoAds"}])
o(id="rate", name="FrameRate", components=[{"class": "Fps"}])

# the character choice
o(id="dog", name="dog", tag="dog", active=False, position=[3.1, -3.72, 0], scale=[0.8, 0.8, 1],
  sprite={"image": "art/characters/dog_idle_0.svg", "order": 2, "pivot": [0.5, 0.05]}, animator={"controller": "anim/dog.json"})
o(id="chooseGirl", name="ChooseLily", position=[-5.0, -1.2, 0], sprite={"image": "art/ui/choice_card.svg", "order": 51},
  label={"text": "Lily", "height": 0.5, "order": 53, "offset": [0, -1.3], "maxWidth": 1.4},
  button={"onPress": [{"target": "choice", "call": "StartGame.Chose1"}]})
o(id="choiceDim", name="ChoiceDim", parent="chooseGirl", position=[2.1, 0.5, 0], scale=[50, 50, 1], sprite={"image": "art/ui/panel.svg", "order": 49, "tint": [0.05, 0.05, 0.1, 0.35]})
o(id="choicePanel", name="ChoicePanel", parent="chooseGirl", position=[2.1, 0.5, 0], scale=[1.5, 1.12, 1], sprite={"image": "art/ui/panel.svg", "order": 50})
o(id="choiceTitle", name="ChoiceTitle", parent="chooseGirl", position=[2.1, 2.55, 0], label={"text": "Who will you paint with?", "height": 0.5, "order": 53, "maxWidth": 7.6})
o(id="girlPicture", name="LilyPicture", parent="chooseGirl", position=[0, 0.25, 0], scale=[1.7, 1.7, 1], sprite={"image": "art/characters/girl_idle_0.svg", "order": 52})
o(id="chooseBoy", name="ChooseTom", position=[-0.8, -1.2, 0], sprite={"image": "art/ui/choice_card.svg", "order": 51},
  label={"text": "Tom", "height": 0.5, "order": 53, "offset": [0, -1.3], "maxWidth": 1.4},
  button={"onPress": [{"target": "choice", "call": "StartGame.Chose2"}]})
o(id="boyPicture", name="TomPicture", parent="chooseBoy", position=[0, 0.25, 0], scale=[1.7, 1.7, 1], sprite={"image": "art/characters/boy_idle_0.svg", "order": 52})
o(id="chooseAgain", name="ChooseAgain", active=False, position=[-4.2, 4.3, 0], scale=[1.2, 1.2, 1], sprite={"image": "art/ui/button_choose.svg", "order": 30},
  button={"onPress": [{"target": "choice", "call": "StartGame.Open"}]})
o(id="choice", name="CharacterChoice", components=[{"class": "StartGame", "fields": {
  "Button": ["chooseGirl", "chooseBoy", "chooseAgain"],
  "Chr": ["rival2", "player", "rival", "player2", "bar", "pause", "sleepOn", "sleepOff", "sleepLamp", "point"], "dog": "dog"}}],
  comment="Lily plays against Tom, or Tom against Lily")

# every button and lamp pops when pressed, besides what it does
POP = {"target": "sfx", "call": "Effectsound.Effect1"}
for ob in objs:
    if "button" in ob and ob["button"].get("size") != [0, 0]: ob["button"]["onPress"].append(dict(POP))

# details that keep their own colours ride on every tinted picture that has them
def detail_of(img):
    d = img[:-4] + "_detail.svg"
    return d if img.endswith(".svg") and have(d) else None
for ob in list(objs):
    sp = ob.get("sprite")
    if not sp or "image" not in sp: continue
    d = detail_of(sp["image"])
    if not d or ob["id"].startswith("d_"): continue
    tint = [1, 1, 1, sp["tint"][3]] if "tint" in sp else [1, 1, 1, 1]
    objs.insert(objs.index(ob) + 1, dict(id="d_" + ob["id"], name="Detail", parent=ob["id"], position=[0, 0, 0],
                sprite={"image": d, "order": sp.get("order", 0) + 1, "tint": tint}))

# ---- checks: the tool refuses to write a layout a child would trip over ---------------------------
byid = {ob["id"]: ob for ob in objs}
def world_scale(ob):
    sx = sy = 1.0
    while ob:
        sc = ob.get("scale", [1, 1, 1]); sx *= abs(sc[0]); sy *= abs(sc[1])
        ob = byid.get(ob.get("parent"))
    return sx, sy
def svg_size(rel):
    m = re.search(r'width="([\d.]+)" height="([\d.]+)"', (ASSETS / rel).read_text(encoding="utf-8")[:400])
    return float(m.group(1))/100, float(m.group(2))/100
def box_of(ob):
    sc = ob.get("scale", [1, 1, 1])[0]; c = ob["collider"]; off = c.get("offset", [0, 0])
    cx = ob["position"][0] + off[0]*sc; cy = ob["position"][1] + off[1]*sc
    w = c["size"][0]*sc/2; h = c["size"][1]*sc/2
    return (ob["name"], cx-w, cy-h, cx+w, cy+h)
def overlap(a, b, gw=0.0, gh=0.0):
    return a[1] - gw < b[3] and b[1] < a[3] + gw and a[2] - gh < b[4] and b[2] < a[4] + gh
problems = []
# no spot lets the player's character touch two targets
(cwl, chl), _ = CHAR_COLLIDER
boxes = [box_of(ob) for ob in objs if "collider" in ob and ob.get("template") == "target"]
problems += [f"{a[0]} and {b[0]} are closer than the character's collider"
             for i, a in enumerate(boxes) for b in boxes[i+1:] if overlap(a, b, cwl*CS_, chl*CS_)]
# the rival standing on one stand point touches no other
(rw_, rh_), (rox, roy) = CHAR_COLLIDER
spts = [st[0] for st in route]
for a in spts:
    ax, ay = a["position"][0] + rox*RIVAL_SCALE, a["position"][1] + roy*RIVAL_SCALE
    body = ("rival", ax - rw_*RIVAL_SCALE/2, ay - rh_*RIVAL_SCALE/2, ax + rw_*RIVAL_SCALE/2, ay + rh_*RIVAL_SCALE/2)
    for b in spts:
        if b is not a and overlap(body, box_of(b)):
            problems.append(f"the rival at {a['name']} reaches {b['name']}")
# buttons and lamps at least 80 pixels both ways at 1280x720 (72 pixels per world unit), inside the frame
PPU = 72
for ob in objs:
    bt = ob.get("button")
    if not bt or bt.get("size") == [0, 0]: continue
    w, h = bt.get("size") or svg_size(ob["sprite"]["image"])
    sx, sy = world_scale(ob)
    if w*sx*PPU < 80 or h*sy*PPU < 80:
        problems.append(f"button {ob['id']} is {w*sx*PPU:.0f} x {h*sy*PPU:.0f} pixels, under 80")
    if "parent" not in ob:
        x, y = ob.get("position", [0, 0])[:2]
        if abs(x) + w*sx/2 > 640/PPU or abs(y) + h*sy/2 > 360/PPU:
            problems.append(f"button {ob['id']} reaches out of the 16:9 frame")
# every label has a width it shrinks to, and one on a plate stays within the plate
for ob in objs:
    lb = ob.get("label")
    if not lb: continue
    mw = lb.get("maxWidth", 0)
    if mw <= 0:
        problems.append(f"label {ob['id']} \"{lb['text']}\" has no maxWidth"); continue
    if "sprite" in ob:
        pw = svg_size(ob["sprite"]["image"])[0]
        ox = lb.get("offset", [0, 0])[0]
        if abs(ox) + mw/2 > pw/2 + 1e-6:
            problems.append(f"label {ob['id']} \"{lb['text']}\" is wider than its plate")
if problems:
    raise SystemExit("stage 1 layout refused:\n  " + "\n  ".join(problems))

scene = {"comment": "Stage 1: the player's farm on the left, the rival's board on the right, lamps along the bottom.",
         "templates": {"target": {"sprite": {"tint": [1, 1, 1, 1]}}},
         "objects": objs}
def dumps(s):
    lines = ['{', f' "comment": {json.dumps(s["comment"])},', f' "templates": {json.dumps(s["templates"], ensure_ascii=False)},', ' "objects": [']
    lines += ['  ' + json.dumps(ob, ensure_ascii=False) + (',' if i + 1 < len(objs) else '') for i, ob in enumerate(objs)]
    lines += [' ]', '}']
    return '\n'.join(lines) + '\n'
out = ASSETS / "scenes" / "stage1.json"
out.write_text(dumps(scene), encoding="utf-8")
print(len(objs), "objects")
