# Builders of the parts every stage has: paint targets and easels, the characters, the lamps,
# the rival's board, the sleep zone, the shell's menus and controls, sound and feedback.
# A stage module passes its own class names, lists and places; nothing here knows a stage.
import math
from dataclasses import dataclass, field

from .art import T, art, detail_of, have, sound_file, svg_size, target_size
from .scene import Scene, col

M = 0.05   # reach around a target
B = 0.08   # below its base
PPU = 72   # pixels per world unit at 1280x720
FRAME = (640 / PPU, 360 / PPU)   # half width and half height of the 16:9 frame

LAMPS = [("circle", [0.93, 0.26, 0.24, 1]), ("square", [1.0, 0.6, 0.15, 1]), ("triangle", [1.0, 0.86, 0.2, 1]),
         ("star", [0.36, 0.76, 0.3, 1]), ("heart", [0.27, 0.52, 0.95, 1]), ("diamond", [0.66, 0.36, 0.86, 1])]
START = [-11.0, 0.0, 0]   # where the characters come from, and where "choose again" puts them


@dataclass
class Classes:
    """The component classes of one stage, and what their fields differ in."""
    walker: str
    paint: str
    lamps: tuple          # (panel of the first character, panel of the second)
    sleep: str
    sleep_walker: str     # the sleep class's field naming the walker
    rival_walker: str
    rival_paint: str
    rival_sleep: str
    rival_tag: str
    referans: bool = False      # lamp panels reset the brush from `Referans` on start
    white: bool = False         # the painting component records the starting brush in `White`
    rival_color: bool = False   # the rival walker sets its brush from `color`
    rival_point: bool = False   # the rival walker has a `point` field
    rival_sleep_buttons: bool = False   # the rival's sleep hides six things of its own
    sleep_holds: tuple = ()     # the player's sleep switches these classes of its object off
    logs_total: bool = False    # the painter's completion check writes "aT = <sum>"
    clean_brush: bool = False   # nothing is tinted until the brush has left its starting colour
    rival_controller: str = "player"      # whose controller the rival's pose drives: "player" or "enemyTag"
    rival_buttons: str = "afterRelease"   # when the rival's first house part shows the six things
    rival_easels_tested_from: int = None  # the rival's easels from this one on wait for a brush unlike their piece
    rival_end_button: bool = False        # the rival's painter has an `EndButton` field


@dataclass
class Character:
    """What the layout knows of a character's look: scale and trigger collider (local units)."""
    scale: float
    collider: tuple = (0.55, 0.33)
    offset: tuple = (0, 0.07)

    def body(self, x, y):
        """The world box of the collider of this character standing with its feet at (x, y)."""
        w, h = self.collider[0] * self.scale, self.collider[1] * self.scale
        cx, cy = x + self.offset[0] * self.scale, y + self.offset[1] * self.scale
        return (cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2)


# ---- the farm ------------------------------------------------------------------------------------

def target(sc, id_, name, art_name, x, base, scale, order=1):
    """A paint target standing on `base`, reachable a little around and below its picture."""
    w, h = target_size(art_name); w *= scale; h *= scale
    return sc.o(id=id_, name=name, template="target", position=[round(x, 3), round(base + h / 2, 3), 0], scale=[scale, scale, 1],
                sprite={"image": T + art_name + ".svg", "order": order},
                collider=col((w + 2 * M) / scale, (h + B) / scale, 0, (-B / 2) / scale))


@dataclass
class HousePart:
    id: str
    name: str
    art: str
    at: tuple       # centre of the picture from the wall's centre, at scale 1
    reach: tuple    # (x, y, w, h) of the part's reach from the wall's centre, at scale 1


def house(sc, parts, cx, cy, scale):
    """House parts drawn in the order given (later ones over earlier ones), each with a reach of
    its own so that no spot touches two of them."""
    out = []
    for p in parts:
        px, py = cx + p.at[0] * scale, cy + p.at[1] * scale
        rx, ry, rw, rh = p.reach
        ob = sc.o(id=p.id, name=p.name, template="target", position=[round(px, 3), round(py, 3), 0], scale=[scale, scale, 1],
                  sprite={"image": T + p.art + ".svg", "order": 1},
                  collider=col(rw, rh, rx - p.at[0], ry - p.at[1]))
        sc.layered.add(p.id)   # its details keep to its place among the parts
        out.append(ob)
    return out


@dataclass
class EaselLook:
    cover: str = "cover"
    cover_scale: float = 0.72
    easel_scale: float = 0.6
    easel_dx: float = 0.85            # from the covered picture's centre to the easel's
    cover_solid: tuple = (0.9, 0.88)  # the part of the cover that is solid all over (edges are bumpy)

    def width(self):
        cw = target_size(self.cover)[0] * self.cover_scale
        ew = target_size("easel")[0] * self.easel_scale
        return cw / 2 + self.easel_dx + ew / 2 + 2 * M

    def height(self):
        return max(target_size(self.cover)[1] * self.cover_scale, target_size("easel")[1] * self.easel_scale)


def hidden_scale(hidden, look, most=0.6):
    """The covered picture fits inside the solid part of its cover, so nothing of it peeks out."""
    hw, hh = target_size(hidden)
    cw, ch = target_size(look.cover)
    cs = look.cover_scale
    return round(min(most, cw * cs * look.cover_solid[0] / hw, ch * cs * look.cover_solid[1] / hh), 4)


def easel_pair(sc, k, x, base, hidden, name, look):
    """A covered picture centred on x with its easel to the right; the easel's reach also covers
    the picture. Returns (cover, easel, covered picture)."""
    cs, es = look.cover_scale, look.easel_scale
    cw, ch = target_size(look.cover)[0] * cs, target_size(look.cover)[1] * cs
    ew, eh = target_size("easel")[0] * es, target_size("easel")[1] * es
    his = hidden_scale(hidden, look)
    pic = sc.o(id=f"hidden{k}", name=f"Hidden{k}", position=[round(x, 3), round(base + ch / 2, 3), 0], scale=[his, his, 1],
               sprite={"image": T + hidden + ".svg", "order": 1})
    cover = sc.o(id=f"cover{k}", name=f"Cover{k}", position=[round(x, 3), round(base + ch / 2, 3), 0], scale=[cs, cs, 1],
                 sprite={"image": T + look.cover + ".svg", "order": 1})
    ex = x + look.easel_dx
    lft = x - cw / 2 - M; right = ex + ew / 2 + M
    mid = (lft + right) / 2
    hh = max(eh, ch)
    easel = sc.o(id=f"easel{k}", name=name, template="target", position=[round(ex, 3), round(base + eh / 2, 3), 0], scale=[es, es, 1],
                 sprite={"image": T + "easel.svg", "order": 1},
                 collider=col((right - lft) / es, (hh + B) / es, (mid - ex) / es, ((hh - eh) / 2 - B / 2) / es))
    return cover, easel, pic


def house_item(sc, house_parts, span, foot, base, scale, parts):
    """The house as an item of a row (see lay_row) standing on `base`; its parts go into `parts` by id."""
    w = (span[1] - span[0]) * scale + 2 * M

    def place(x):
        cx = x + M - span[0] * scale
        for ob in house(sc, house_parts, cx, base - foot * scale, scale):
            parts[ob["id"]] = ob
    return w, place


def easel_item(sc, k, base, hidden, name, look, placed):
    """Easel k as an item of a row (see lay_row); placed(cover, easel, picture) takes what it makes."""
    def place(x):
        cx = round(x + M + target_size(look.cover)[0] * look.cover_scale / 2, 3)
        placed(*easel_pair(sc, k, cx, base, hidden, name, look))
    return look.width(), place


def lay_row(items, left, gap):
    """Lays items left to right, each one's reach `gap` from the last one's. An item is
    (width of its reach, place(left) -> objects). Returns the right edge of the last reach."""
    x = left
    for w, place in items:
        place(x)
        x += w + gap
    return x - gap


def backdrop(sc, image, beyond=(), top=5.0):
    """The farm's picture, copies of it in `beyond` and the sky above its top edge (y = `top`)."""
    sc.o(id="backdrop", name="Farm", sprite={"image": image, "order": 0})
    for id_, pos, rot in beyond:
        sc.o(id=id_, name="FarmBeyond", position=pos, rotation=rot, sprite={"image": image, "order": 0})
    sky_above(sc, top)


# Clouds over the sky above the picture: (x, height over its top edge, scale).
CLOUDS_ABOVE = [(-6.4, 1.5, 1.0), (3.9, 2.9, 1.15), (-1.2, 4.9, 0.9), (7.3, 5.6, 1.0), (-8.6, 4.3, 0.8), (1.6, 7.0, 1.1)]


def sky_above(sc, top):
    """Sky for screens taller than 16:9 (the frame sits on their bottom edge): a gradient from
    the pictures' own top colour up to a deeper blue, 24 wide and 8 high, with a few clouds."""
    sc.o(id="skyAbove", name="FarmSky", position=[0, round(top + 4.0, 3), 0], scale=[10, 10, 1],
         sprite={"image": "art/backdrops/sky_above.svg", "order": 0})
    for i, (x, up, s) in enumerate(CLOUDS_ABOVE):
        sc.o(id=f"cloudAbove{i}", name="FarmCloud", position=[x, round(top + up, 3), 0], scale=[s, s, 1],
             sprite={"image": "art/backdrops/cloud.svg", "order": 0})


def first_farm_backdrop(sc):
    """Stage 1's picture (the tutorial's too), with mirrored copies carrying the hills on at the
    sides, and the grass on below (the tutorial raises it), for screens wider or taller than 16:9."""
    fw, fh = 1778 / 100, 1000 / 100
    backdrop(sc, "art/backdrops/farm_backdrop.svg", [("backdropLeft", [-fw, 0, 0], [0, 180, 0]),
                                                     ("backdropRight", [fw, 0, 0], [0, 180, 0]),
                                                     ("backdropBelow", [0, -fh, 0], [180, 0, 0]),
                                                     ("backdropBelowLeft", [-fw, -fh, 0], [0, 0, 180]),
                                                     ("backdropBelowRight", [fw, -fh, 0], [0, 0, 180])])


SKY = [0.561, 0.816, 0.933, 1]


def stage_scene(comment, without, backdrop_image):
    """A farm stage's scene with its camera, the farm's picture (24 by 14, wide enough for 21:9;
    the sky goes on above it for taller screens) and the rival's board."""
    sc = Scene(comment, without)
    camera(sc, SKY)
    backdrop(sc, backdrop_image, top=7.0)
    board_panel(sc)
    return sc


def camera(sc, clear):
    sc.o(id="camera", name="Main Camera", tag="MainCamera",
         camera={"halfHeight": 5, "logicalSize": [1280, 720], "clear": clear}, components=[{"class": "CameraHandler"}])


# ---- the characters ------------------------------------------------------------------------------

def props(sc, pid, tag_text, tag_y, tag_height, tag_colour, tag_width, brush_tint=None):
    brush = {"image": "art/props/brush.svg", "order": 6}
    if brush_tint: brush["tint"] = brush_tint
    sc.o(id=f"{pid}Brush", name="sight", parent=pid, position=[-0.42, 0.66, 0], scale=[0.6, 0.6, 1], sprite=brush)
    sc.o(id=f"{pid}Bucket", name="b1", parent=pid, position=[0.56, 0.21, 0], scale=[0.8, 0.8, 1], sprite={"image": "art/props/paint_bucket.svg", "order": 6})
    sc.o(id=f"{pid}Palette", name="b2", parent=pid, position=[0.3, 0.59, 0], scale=[0.8, 0.8, 1], sprite={"image": "art/props/palette.svg", "order": 6})
    sc.o(id=f"{pid}Tag", name="dia", parent=pid, position=[0, tag_y, 0],
         label={"text": tag_text, "height": tag_height, "colour": tag_colour, "order": 7, "maxWidth": tag_width})


def character(sc, id_, name, tag, look, ch, components):
    return sc.o(id=id_, name=name, tag=tag, active=False, position=list(START), scale=[ch.scale, ch.scale, 1],
                sprite={"image": f"art/characters/{look}_idle_0.svg", "order": 2, "pivot": [0.5, 0.03]},
                animator={"controller": f"anim/{look}.json"},
                collider={"shape": "box", "size": list(ch.collider), "offset": list(ch.offset)}, components=components)


def player(sc, cls, pid, look, name, ch, colls, lists, brush_tint=None, speed=1.2, depth=None):
    """The player's character: walker and painting component, brush, props and name tag.
    `lists` holds the painting component's target lists by field name; `depth`, the walker's
    scale rate and pairs on a stage with depth zones. The walker switches every target in `colls`."""
    paint = {"b1": f"{pid}Bucket", "b2": f"{pid}Palette", "EndButton": "endButton", "player": pid}
    if cls.white:
        paint["White"] = f"{pid}White"
    paint.update(lists)
    paint["sight"] = f"{pid}Brush"
    walker = {"b1": f"{pid}Bucket", "b2": f"{pid}Palette", "point": "point", "player": pid, "dia": f"{pid}Tag",
              "colls": colls, "speed": speed, **(depth or {})}
    p = character(sc, pid, name, "Player", look, ch, [{"class": cls.walker, "fields": walker}, {"class": cls.paint, "fields": paint}])
    sc.table(cls.walker, walker_table(len(colls), starts_at_point=True, depth=depth is not None))
    props(sc, pid, "You", 1.53, 0.37, [0.25, 0.16, 0.1, 1], 1.2, brush_tint)
    if cls.white:
        sc.o(id=f"{pid}White", name="White", position=[20, 0, 0], sprite={"image": "art/props/brush.svg", "visible": False},
             comment="takes the brush colour the stage starts with")
    return p


def walker_table(switched, starts_at_point, depth=False):
    """The tap walker's stage table: how many of its targets it switches, whether it starts
    toward the start point, whether the depth zones scale it."""
    return {"switchedColliders": switched, "startsAtPoint": starts_at_point, "depthZones": depth}


def lamps(sc, cls, panels, bar_x=-3.35, first_x=-7.55, step=1.68, referans=None):
    """The lamp bar along the bottom, left of the row of the game's own controls: each press goes
    to both panels, and the panel of the character in play counts. `panels` maps a character's id
    to its panel class. Bar and lamps are drawn behind the characters, so that one sent to a
    lamp by its tap stands in front of it."""
    sc.o(id="bar", name="LampBar", active=False, position=[bar_x, -4.35, 0], sprite={"image": "art/backdrops/bar_bottom.svg", "order": 1})
    if referans is not None:
        sc.o(id="referans", name="Referans", position=[-9.5, 6, 0], sprite={"image": "art/props/brush.svg", "tint": referans, "visible": False},
             comment="holds the brush colour the stage starts with")
    for pid, pcls in panels.items():
        f = {"player": pid, "ColorSheep": [f"lamp{k+1}" for k in range(6)], "Sight": f"{pid}Brush"}
        if cls.referans: f["Referans"] = "referans"
        sc.o(id=f"lamps_{pid}", name="LampPanel", components=[{"class": pcls, "fields": f}])
        # a press holds the character's walker; stage 1's brush starts from `Referans`
        sc.table(pcls, {"walker": cls.walker, "startsFromReference": cls.referans})
    for k, (shape, c) in enumerate(LAMPS):
        sc.o(id=f"lamp{k+1}", name=f"Lamp{k+1}", parent="bar", position=[round(first_x + k * step - bar_x, 3), 0.05, 0], scale=[1.0, 1.0, 1],
             sprite={"image": f"art/ui/lamp_{shape}.svg", "tint": c, "order": 1},
             button={"onPress": [{"target": f"lamps_{pid}", "call": f"{pcls}.Lamp{k+1}"} for pid, pcls in panels.items()]})


# ---- the stage tables ----------------------------------------------------------------------------
# What the painters do on meeting a target or a stand point, written into the scene beside the
# objects they name.

CLEARED_SLOT = 10   # the progress slot the completion check clears once the end button shows


def paint_rows(tinted, easels, second_cover=False):
    """The player's painter's rows: a tint row for each entry of the tinted lists, given as (field,
    targets), then an uncover row for each easel (its cover is the same entry of `Backg`)."""
    rows = []
    for field, obs in tinted:
        rows += [{"target": ob["name"], "list": field, "index": k, "kind": "tint"} for k, ob in enumerate(obs)]
    for k, e in enumerate(easels):
        rows.append({"target": e["name"], "list": "Backg", "index": k, "kind": "uncover", **({"secondCover": True} if second_cover else {})})
    return rows


def number_slots(rows, first=None):
    """Gives each row its progress slot, in row order; with `first` ({field: count}), the first
    `count` entries of each of those lists keep the slots of an earlier stage's lists of those
    sizes, one list after the other (a slot whose entry is no target stays empty), and the rest
    follow. Returns the number of slots."""
    n, base = 0, {}
    for field, count in (first or {}).items():
        base[field] = n
        n += count
    for r in rows:
        if r["index"] < (first or {}).get(r["list"], 0):
            r["slot"] = base[r["list"]] + r["index"]
    for r in rows:
        if "slot" not in r:
            r["slot"] = n
            n += 1
    return n


def painter_table(sc, cls, rows, gate, first=None, cleared=CLEARED_SLOT):
    """The player's painter's table: its rows, the target whose own active flag the completion
    check waits for, the slot it clears once the end button shows, and the stage's rules. Done
    when every row has marked its slot."""
    slots = number_slots(rows, first)
    table = {"walker": cls.walker, "slots": slots, "gate": gate["name"], "doneAt": len(rows), "clearsSlot": cleared}
    if cls.logs_total: table["logsTotal"] = True
    if cls.clean_brush: table["cleanBrushRule"] = True
    if cls.white: table["recordsStartColour"] = True
    table["rows"] = [{k: r[k] for k in ("target", "list", "index", "kind", "slot", "secondCover") if k in r} for r in rows]
    sc.table(cls.paint, table)


def rival_table(sc, cls, copies, easel_stands):
    """The rival's painter's table: a copy row for each stand point of `copies`, given as (field,
    stand points), tested against the brush, the first house part's showing the six things too;
    then an easel row for each easel's stand point."""
    rows = []
    for field, stands in copies:
        for k, sp in enumerate(stands):
            row = {"standPoint": sp["name"], "list": field, "index": k, "kind": "copy", "tested": True}
            if field == "HouseParts" and k == 0: row["buttons"] = cls.rival_buttons
            rows.append(row)
    for j, sp in enumerate(easel_stands):
        tested = cls.rival_easels_tested_from is not None and j >= cls.rival_easels_tested_from
        rows.append({"standPoint": sp["name"], "list": "Backg", "index": j, "kind": "easel", "tested": tested})
    table = {"walker": cls.rival_walker, "controller": cls.rival_controller}
    if cls.rival_end_button: table["endButtonField"] = True
    table["rows"] = rows
    sc.table(cls.rival_paint, table)


# ---- the rival's board ---------------------------------------------------------------------------

STAND = {"shape": "box", "size": [0.14, 0.14]}


@dataclass
class Board:
    """The rival's board: a grid over the green inside of its frame, row 0 at the top."""
    box: tuple    # x0, y0, x1, y1
    cols: int
    rows: int

    @property
    def cw(self): return (self.box[2] - self.box[0]) / self.cols

    @property
    def ch(self): return (self.box[3] - self.box[1]) / self.rows

    def cell(self, c, r):
        """Left, base (a little above the cell's bottom) and centre x of a cell."""
        left = self.box[0] + c * self.cw
        return left, self.box[3] - (r + 1) * self.ch + 0.14, left + self.cw / 2


def board_panel(sc, at=(6.1, 0.55)):
    sc.o(id="rivalPanel", name="RivalPanel", position=[at[0], at[1], 0], sprite={"image": "art/backdrops/rival_panel.svg", "order": 0},
         comment="the rival's copy of the farm is drawn on this board")


def board_sign(sc, sign_text="Rival", at=(6.1, 4.5), flag_tint=None):
    sc.o(id="rivalSign", name="RivalSign", position=[at[0], at[1], 0],
         label={"text": sign_text, "height": 0.4, "colour": [0.35, 0.2, 0.08, 1], "order": 2, "maxWidth": 2.1})
    if flag_tint is None or not sc.knows("RivalFlag"):
        return
    # a pole at the sign's right end; the rival's flag goes up it when the rival is done
    sc.o(id="rivalFlagPole", name="FlagPole", position=[round(at[0] + 1.5, 3), round(at[1] + 0.06, 3), 0],
         sprite={"image": "art/ui/flag_pole.svg", "order": 3})
    sc.o(id="rivalFlag", name="RivalFlag", parent="rivalFlagPole", active=False, position=[0.37, 0.12, 0], scale=[1.25, 1.25, 1],
         sprite={"image": "art/ui/flag.svg", "order": 2, "tint": list(flag_tint)}, animator={"controller": "anim/flag.json"},
         comment="raised when the rival is done")


def rival_colours(sc, copy, brush, uncovered=(1, 1, 1, 1), with_color=False):
    sc.o(id="colorref", name="colorref", position=[20, 0, 0], sprite={"image": "art/props/brush.svg", "tint": list(copy), "visible": False},
         comment="the colour of the rival's copies")
    sc.o(id="colorsovale", name="colorsövale", position=[20, 0, 0], sprite={"image": "art/props/brush.svg", "tint": list(uncovered), "visible": False},
         comment="the colour of the rival's uncovered pieces")
    if with_color:
        sc.o(id="rivalColour", name="color", position=[20, 0, 0], sprite={"image": "art/props/brush.svg", "tint": list(brush), "visible": False},
             comment="the rival's brush colour")


def ghost_and_copy(sc, src, x, y, k):
    """A faint outline of a player's target on the board and the rival's copy over it (hidden
    until the rival paints it)."""
    sc_ = round(src["scale"][0] * k, 4)
    img = src["sprite"]["image"]
    sc.o(id=f"rghost_{src['id']}", name="Outline", position=[round(x, 3), round(y, 3), 0], scale=[sc_, sc_, 1],
         sprite={"image": img, "tint": [1, 1, 1, 0.35], "order": 1})
    return sc.o(id=f"r_{src['id']}", name=f"R{src['name']}", active=False, position=[round(x, 3), round(y, 3), 0], scale=[sc_, sc_, 1],
                sprite={"image": img, "order": 1})


def board_copy(sc, board, src, stand_name, c, r, k):
    """The rival's copy of a tinted target in a cell, k times the player's size; its stand point
    to its right. Returns (copy, stand point)."""
    w, h = svg_size(src["sprite"]["image"])
    w, h = w * src["scale"][0] * k, h * src["scale"][1] * k
    left, base, cx = board.cell(c, r)
    x = round(cx - 0.1, 3)
    cp = ghost_and_copy(sc, src, x, base + h / 2, k)
    sp = sc.o(id=f"stand_{src['id']}", name=stand_name, position=[round(x + w / 2 + 0.08, 3), round(base, 3), 0], collider=dict(STAND))
    return cp, sp


def board_easel(sc, board, j, cover, hidden, easel, stand_name, c, r, k):
    """The easel on the board: the covered picture under a faint cover, the easel beside it, a
    tick once uncovered. Returns (uncovered picture, done marker, stand point)."""
    left, base, cx = board.cell(c, r)
    csc = cover["scale"][0] * k
    cover_img = cover["sprite"]["image"]
    cw, ch = svg_size(cover_img); cw *= csc; ch *= csc
    hx = left + 0.04 + cw / 2
    hsc = hidden["scale"][0] * k
    sc.o(id=f"rcover{j}", name="RCover", position=[round(hx, 3), round(base + ch / 2, 3), 0], scale=[round(csc, 4)] * 2 + [1],
         sprite={"image": cover_img, "tint": [1, 1, 1, 0.55], "order": 1})
    pic = sc.o(id=f"rhidden{j}", name=f"RHidden{j}", active=False, position=[round(hx, 3), round(base + ch / 2, 3), 0],
               scale=[round(hsc, 4)] * 2 + [1], sprite={"image": hidden["sprite"]["image"], "order": 1})
    esc = easel["scale"][0] * k
    ew, eh = svg_size(T + "easel.svg"); ew *= esc; eh *= esc
    ex = hx + cw / 2 + ew / 2 - 0.02
    sc.o(id=f"reasel{j}", name="REasel", position=[round(ex, 3), round(base + eh / 2, 3), 0], scale=[round(esc, 4)] * 2 + [1],
         sprite={"image": T + "easel.svg", "order": 1})
    done = sc.o(id=f"rdone{j}", name=f"RDone{j}", active=False, position=[round(ex, 3), round(base + eh + 0.12, 3), 0], scale=[0.5, 0.5, 1],
                sprite={"image": "art/props/done_marker.svg", "order": 4})
    sp = sc.o(id=f"stand_easel{j}", name=stand_name, position=[round(ex + ew / 2 + 0.06, 3), round(base, 3), 0], collider=dict(STAND))
    return pic, done, sp


def board_easels(sc, board, backg, easels, cells, ks):
    """The rival's easels, j-th in cells[j] at ks[j] times the player's size. Returns the
    uncovered pictures, the done markers and the (stand point, picture) stops."""
    pics, dones, stops = [], [], []
    for j, (cover, easel) in enumerate(zip(backg, easels)):
        pic, done, sp = board_easel(sc, board, j, cover, sc.byid(f"hidden{j}"), easel, f"sövale{j}", *cells[j], ks[j])
        pics.append(pic); dones.append(done); stops.append((sp, pic))
    return pics, dones, stops


def board_house(sc, board, house_parts, parts, span, foot, cells, k, stand_name):
    """The rival's copy of the house, k times the player's size, centred over `cells` (first
    column, lower row, number of columns); each part's stand point under the bottom of its
    reach. Returns (part number, stand point, copy) in the order of `house_parts`."""
    c0, r, ncols = cells
    left, base, _ = board.cell(c0, r)
    wall = parts[house_parts[0].id]
    wx, wy = wall["position"][:2]
    s = wall["scale"][0]
    bx = left + (board.cw * ncols - (span[1] - span[0]) * s * k) / 2 - span[0] * s * k
    by = base - foot * s * k
    out = []
    for hp in house_parts:
        src = parts[hp.id]
        x = bx + (src["position"][0] - wx) * k
        y = by + (src["position"][1] - wy) * k
        c = ghost_and_copy(sc, src, x, y, k)
        sc.layered.add("r_" + hp.id)
        j = int(hp.id[5:])
        rx, ry, rw, rh = hp.reach
        sp = sc.o(id=f"stand_{hp.id}", name=stand_name(j), position=[round(bx + rx * s * k, 3), round(by + (ry - rh / 2) * s * k + 0.05, 3), 0],
                  collider=dict(STAND))
        out.append((j, sp, c))
    return out


def chickens(sc, board, c, r):
    """Six chickens that come out when the rival paints its house; they wait in an empty corner."""
    left, base, _ = board.cell(c, r)
    return [sc.o(id=f"chicken{k}", name="Chicken", active=False,
                 position=[round(left + 0.2 + (k % 2) * 0.36, 3), round(base + 0.2 - (k // 2) * 0.42, 3), 0],
                 scale=[0.4, 0.4, 1], rotation=[0, 180 if k % 2 else 0, 0], sprite={"image": "art/characters/chicken_idle_0.svg", "order": 1})
            for k in range(6)]


def nearest_first(stops, start):
    """Orders (stand point, copy) stops by walking to the nearest one left each time."""
    out, rest, cur = [], list(stops), start
    while rest:
        nxt = min(rest, key=lambda st: (st[0]["position"][0] - cur[0]) ** 2 + (st[0]["position"][1] - cur[1]) ** 2)
        rest.remove(nxt); out.append(nxt); cur = nxt[0]["position"]
    return out


# The fields the rival walker declares on most stages, in their order.
RIVAL_FIELDS = ["time", "b1", "b2", "sight", "point", "color", "coli", "player", "colls", "Obj", "Ref", "speed", "dia"]


def rival_walker_table(fields, positions, leading, switched, final_index=None, animation="player", brush_from_colour=False,
                       depth=False, repeat_at=0, repeats=0, tracks_done=True, first=0, painting="",
                       handlers=("collisionOpen", "collisionClose")):
    """The rival walker's stage table. Its route has `positions` stand points, the first `leading`
    done by their own flag; positions repeat_at+1 .. repeat_at+repeats share repeat_at's copy. It
    ends at stand point `final_index` (the finish point when None); `painting` names the painting
    class that a finish stops, slowing the walker too. `switched` stand points open while it stands."""
    t = {"fields": fields, "animation": animation, "brushFromColour": brush_from_colour, "depthZones": depth,
         "positions": positions, "leading": leading, "repeatAt": repeat_at, "repeats": repeats,
         "tracksDoneFlag": tracks_done, "firstPosition": first, "finalIsPoint": final_index is None}
    if final_index is not None:
        t["finalIndex"] = final_index
    t["finishSlows"] = bool(painting)
    if painting:
        t["painting"] = painting
    t.update({"switched": switched, "openHandler": handlers[0], "closeHandler": handlers[1]})
    return t


def sleep_table(fields, walker, wake_speed, hides=False, holds=()):
    """A sleep's stage table: the fields it declares in order, the walker class it stops and the
    speed it gives it back, whether it hides its buttons and what of its object it switches off."""
    return {"fields": list(fields), "walker": walker, "hidesButtons": hides, "holds": list(holds), "wakeSpeed": wake_speed}


def rival(sc, cls, rid, look, name, ch, walker, painting, sleep, brush_tint=None, zzz_y=3.0, active=False):
    """The rival: its walker, painting and sleep components with the fields given (dicts),
    how far it is on the board's sign, a big "Zzz" while it sleeps, its route trigger, props
    and a big tag."""
    comps = [{"class": cls.rival_walker, "fields": walker}, {"class": cls.rival_paint, "fields": painting},
             {"class": cls.rival_sleep, "fields": sleep}]
    if sc.knows("RivalProgress"):
        comps.append({"class": "RivalProgress", "fields": {"ch": rid, "board": "rivalSign"}})
    zzz = sc.knows("SleepLook")
    if zzz:
        comps += [{"class": "TagKeeper", "fields": {"tag": f"{rid}Tag", "others": []}},
                  {"class": "SleepLook", "fields": {"sleeper": rid, "Shown": [f"{rid}Zzz"]}}]
    if any(ob["id"] == "rivalFlag" for ob in sc.objs):
        top = sc.byid("rivalFlag")["position"][:2]
        comps.append({"class": "RivalFlag", "fields": {"ch": rid, "flag": "rivalFlag", "top": top, "rise": 0.45, "seconds": 1.5}})
    r = character(sc, rid, name, cls.rival_tag, look, ch, comps)
    if active:
        r["active"] = True
    if zzz:
        # big, so that it is seen from across the farm
        sc.o(id=f"{rid}Zzz", name="Zzz", parent=rid, active=False, position=[0, zzz_y, 0],
             label={"text": "Zzz", "height": 1.0, "colour": [0.25, 0.3, 0.75, 1], "order": 8, "maxWidth": 2.4})
    sc.o(id=f"{rid}Route", name="ccc", parent=rid, collider={"shape": "box", "size": [0.4, 0.4], "enabled": False},
         comment="the route trigger: on while the rival stands, so each arrival starts the rival's next choice")
    props(sc, rid, "Rival", 1.6, 0.75, [0.2, 0.25, 0.55, 1], 2.6, brush_tint)
    return r


# ---- the row of controls -------------------------------------------------------------------------
# The game's own controls stand in a row along the bottom edge, under the rival's board, right of
# the lamps: a tap on one also sends the character there, onto the ground and in front of it
# (they are drawn behind the characters). The sleep lamp's switches come first, nearest the bed.

ROW_Y = -4.35
ROW_SCALE = 1.15   # 83 pixels at 1280x720
ROW = {"sleepOn": 3.0, "sleepOff": 4.3, "chooseAgain": 5.6, "musicButton": 6.9, "pause": 8.2}


def in_row(id_):
    return [ROW[id_], ROW_Y, 0]


# ---- the sleep zone ------------------------------------------------------------------------------

# where each sleeper's feet are drawn, from the bed's middle: the player's character on its left half, the rival on its right
LIE_AT = {"player": (-0.17, -0.22), "player2": (-0.17, -0.22), "rival": (0.34, -0.16), "rival2": (0.34, -0.16)}


def sleep_zone(sc, bed, lamp_post, switches=None, bed_scale=0.65, bed_collider=((1.0, 0.7), (0, 0.2)), lie_at=LIE_AT):
    """The hay bed with its trigger, the lamp post that arms it and its two switches: the moon
    arms it (night, time to sleep), the sun wakes everyone. The switch that matches the lamp's
    state is lit and the other dimmed. Each sleeper is drawn lying on the bed, at its `lie_at`."""
    (bw, bh), (box, boy) = bed_collider
    sc.o(id="tired", name="tired", position=[bed[0], bed[1], 0], scale=[bed_scale, bed_scale, 1], sprite={"image": "art/props/sleep_zone.svg", "order": 1},
         collider={"shape": "box", "size": [bw, bh], "offset": [box, boy], "enabled": False},
         comment="a sleepy spot: whoever stands in it sleeps while the lamp is on; the trigger is the middle of the bed, so a sleeper lies on it")
    glow = have("art/props/sleep_zone_glow.svg")
    sc.o(id="bedGlow", name="BedGlow", parent="tired", active=False, position=[0, 0, 0], scale=[1.45, 1.45, 1] if glow else [2.3, 1.4, 1],
         sprite={"image": "art/props/sleep_zone_glow.svg" if glow else "art/props/lamp_glow.svg", "order": 0,
                 "tint": [1, 1, 1, 1] if glow else [1, 0.93, 0.55, 0.9]}, comment="shown while the lamp is on")
    sc.o(id="sleepLamp", name="SleepLamp", active=False, position=[lamp_post[0], lamp_post[1], 0], scale=[0.7, 0.7, 1],
         sprite={"image": "art/props/lamp_post.svg", "order": 3}, components=[{"class": "Light", "fields": {"Tired": "tired"}}])
    lit = have("art/props/lamp_post_lit.svg")
    sc.o(id="lampLit", name="LampLit", parent="sleepLamp", active=False, position=[0, 0 if lit else 0.35, 0], scale=[1, 1, 1] if lit else [1.3, 1.3, 1],
         sprite={"image": "art/props/lamp_post_lit.svg" if lit else "art/props/lamp_glow.svg", "order": 4,
                 "tint": [1, 1, 1, 1] if lit else [1, 0.9, 0.4, 0.85]})
    on_at, off_at = switches or (in_row("sleepOn"), in_row("sleepOff"))
    sc.o(id="sleepOn", name="SleepOn", active=False, position=[on_at[0], on_at[1], 0], scale=[ROW_SCALE, ROW_SCALE, 1],
         sprite={"image": "art/props/switch_moon.svg", "order": 1},
         button={"onPress": [{"target": "sleepLamp", "call": "Light.Active"}]}, comment="the moon: the bed's lamp on, whoever lies on it sleeps")
    sc.o(id="sleepOff", name="SleepOff", active=False, position=[off_at[0], off_at[1], 0], scale=[ROW_SCALE, ROW_SCALE, 1],
         sprite={"image": "art/props/switch_sun.svg", "order": 1},
         button={"onPress": [{"target": "sleepLamp", "call": "Light.DeActive"}]}, comment="the sun: the lamp off, sleepers wake")
    if sc.knows("ArmedLook"):
        # lit: a glow behind it; dimmed: a grey veil over it
        for sid in ("sleepOn", "sleepOff"):
            sc.o(id=f"{sid}Glow", name="SwitchGlow", parent=sid, active=False, position=[0, 0.02, 0], scale=[1, 1, 1],
                 sprite={"image": "art/props/switch_glow.svg", "order": 0})
            sc.o(id=f"{sid}Dim", name="SwitchDim", parent=sid, active=False, sprite={"image": "art/props/switch_dim.svg", "order": 1})
        sc.o(id="sleepLook", name="SleepLampLook", components=[{"class": "ArmedLook", "fields": {
            "zone": "tired", "Lit": ["bedGlow", "lampLit", "sleepOnGlow", "sleepOffDim"], "Unlit": ["sleepOffGlow", "sleepOnDim"]}}])
    if sc.knows("BedPose"):
        for sid, (lx, ly) in lie_at.items():
            if any(ob["id"] == sid for ob in sc.objs):
                sc.o(id=f"{sid}BedSpot", name="BedSpot", parent="tired", position=[round(lx / bed_scale, 3), round(ly / bed_scale, 3), 0],
                     components=[{"class": "BedPose", "fields": {"sleeper": sid, "spot": f"{sid}BedSpot", "Hidden": [f"{sid}Brush"]}}],
                     comment="where the sleeper's feet are drawn while it sleeps: on the bed")


# ---- the shell -----------------------------------------------------------------------------------

def pause_menu(sc, pause_at=(ROW["pause"], ROW_Y)):
    sc.o(id="flow", name="StageFlow", components=[{"class": "MainManu"}])
    sc.o(id="pause", name="PauseButton", active=False, position=[pause_at[0], pause_at[1], 0], scale=[ROW_SCALE, ROW_SCALE, 1],
         sprite={"image": "art/ui/button_pause.svg", "order": 1},
         button={"keys": ["Escape", "AC Back"], "onPress": [{"target": "menu", "call": "Menu.OpenMenu"}]})
    music_button(sc)
    sc.o(id="menu", name="PauseMenu", components=[{"class": "Menu", "fields": {"Buttons": ["resume", "restart", "toMenu", "gate"]}}])

    # Low in the frame, on the ground: closing the menu sends the character where the finger was.
    # The child's buttons in a column on the left; the grown-ups' corner on the right, behind the gate.
    def mbutton(id_, name, at, art_, text, call, target, s=1.2):
        return sc.o(id=id_, name=name, position=[at[0], at[1], 0], scale=[s, s, 1], sprite={"image": f"art/ui/{art_}.svg", "order": 41},
                    label={"text": text, "height": round(0.4 / s, 3), "order": 42, "offset": [round(0.36 / s, 3), 0], "maxWidth": 1.9},
                    button={"onPress": [{"target": target, "call": call}]})
    res = (-2.8, 0.3)
    on_resume = lambda x, y: [round((x - res[0]) / 1.2, 3), round((y - res[1]) / 1.2, 3), 0]   # world to Resume's own units
    mbutton("resume", "Resume", res, "button_resume", "Resume", "Menu.CloseMenu", "menu")
    sc.o(id="menuDim", name="MenuDim", parent="resume", position=on_resume(0, 0), scale=[60, 60, 1],
         sprite={"image": "art/ui/panel.svg", "order": 39, "tint": [0.05, 0.05, 0.1, 0.55]}, comment="dims the farm behind the open menu")
    sc.o(id="menuPanel", name="MenuPanel", parent="resume", position=on_resume(-0.75, -0.75), scale=[round(1.42 / 1.2, 3), round(1.06 / 1.2, 3), 1],
         sprite={"image": "art/ui/panel.svg", "order": 40})
    sc.o(id="menuTitle", name="MenuTitle", parent="resume", position=on_resume(-1.0, 1.35), label={"text": "Paused", "height": 0.45, "order": 42, "maxWidth": 3.0})
    mbutton("restart", "Restart", (-2.8, -1.1), "button_restart", "Restart", "MainManu.Restart", "flow")
    mbutton("toMenu", "MainMenu", (-2.8, -2.5), "button_menu", "Main menu", "Menu.BacKToMainMenu", "menu")
    sc.o(id="shotCamera", name="Camera", parent="resume", position=on_resume(2.7, 1.25), scale=[1.0, 1.0, 1], sprite={"image": "art/ui/button_camera.svg", "order": 41},
         button={"onPress": [{"target": "menu", "call": "Menu.CloseMenu"}, {"target": "shot", "call": "Snapshot.Capture"}]},
         comment="closes the menu first, so the picture shows the farm")
    grown_ups(sc, "gate", (2.7, -2.55), [("adButton", "WatchVideo", (1.35, 0.3), "Watch a video", "ads", "VideoAds.Show"),
                                         ("quit", "Quit", (1.35, -1.1), "Quit", "flow", "MainManu.QuitGame")], order=41)
    sc.o(id="shot", name="Screenshot", components=[{"class": "Snapshot", "fields": {"width": 1280, "height": 720}}])
    sc.o(id="shotKey", name="ScreenshotKey", button={"size": [0, 0], "keys": ["F12"], "onPress": [{"target": "shot", "call": "Snapshot.Capture"}]})


def end_button(sc, text="Next stage", praise="Well done!"):
    """The end button, whose handler leads on, and the reward that comes with it."""
    sc.o(id="endButton", name="EndButton", active=False, position=[0.0, 0.3, 0], scale=[1.2, 1.2, 1], sprite={"image": "art/ui/button_next.svg", "order": 45},
         label={"text": text, "height": 0.34, "order": 46, "offset": [-0.2, 0], "maxWidth": 2.0},
         button={"onPress": [{"target": "flow", "call": "MainManu.NextStage"}]})
    banner = have("art/ui/banner.svg")
    sc.o(id="endDim", name="EndDim", parent="endButton", position=[0, 0, 0], scale=[50, 50, 1],
         sprite={"image": "art/ui/panel.svg", "order": 43, "tint": [0.05, 0.05, 0.1, 0.35]})
    sc.o(id="banner", name="Banner", parent="endButton", position=[0, 1.35, 0], scale=[0.85, 0.85, 1] if banner else [0.55, 0.55, 1],
         sprite={"image": "art/ui/banner.svg" if banner else "art/backdrops/title_banner.svg", "order": 44},
         label={"text": praise, "height": 0.6 if banner else 0.9, "order": 46, "maxWidth": 3.6 if banner else 5.2, "colour": [0.45, 0.2, 0.08, 1]})
    pieces = []
    conf = [("art/ui/confetti_%d.svg" % k) for k in range(4)]
    for k in range(16):
        img = conf[k % 4] if have(conf[k % 4]) else ("art/ui/star.svg" if have("art/ui/star.svg") else "art/props/done_marker.svg")
        if k % 5 == 4 and have("art/ui/star.svg"): img = "art/ui/star.svg"
        sz = 1.3 if "confetti" in img else 0.7
        tint = [[0.95, 0.3, 0.3, 1], [1, 0.8, 0.2, 1], [0.3, 0.75, 0.35, 1], [0.3, 0.55, 0.95, 1], [0.7, 0.4, 0.9, 1]][k % 5]
        pieces.append(sc.o(id=f"confetti{k}", name="Confetti", parent="endButton", position=[round(-3.4 + k * 0.45, 3), round(3.0 - (k * 7 % 5) * 0.25, 3), 0],
                           scale=[sz, sz, 1], sprite={"image": img, "order": 47, "tint": [1, 1, 1, 1] if img != "art/props/done_marker.svg" else tint}))
    if sc.knows("Celebration"):
        sc.o(id="party", name="Celebration", parent="endButton", sound={"volume": 0.9}, components=[{"class": "Celebration", "fields": {
            "sour": "party", "cheer": "clip_cheer", "pieces": [p["id"] for p in pieces], "drop": 4.2, "rate": 0.9,
            "Hides": [i for i in ("pause", "resume", "restart", "toMenu", "gate") if i in sc.ids()]}}],
            comment="Back does nothing over the party: the pause button and the menu stay hidden")
    sc.o(id="ads", name="Advertising", components=[{"class": "VideoAds"}])
    sc.o(id="rate", name="FrameRate", components=[{"class": "Fps"}])


def grown_ups(sc, gid, at, buttons, order, hold=3.0, stay_open=10.0, s=1.15):
    """A grown-ups' gate at `at` (world): small, plain and grey, a padlock in a ring that fills
    while it is held; a whole hold shows `buttons` (id, name, world point, text, target, call),
    grey plates of their own look, for a while. The gate hides them when it is hidden."""
    loc = lambda x, y: [round((x - at[0]) / s, 3), round((y - at[1]) / s, 3), 0]
    sc.o(id=gid, name="ParentGate", position=[at[0], at[1], 0], scale=[s, s, 1], sprite={"image": "art/ui/gate_lock.svg", "order": order},
         button={"onPress": []}, components=[{"class": "ParentGate", "fields": {
             "hold": hold, "stayOpen": stay_open, "ring": [f"{gid}Dot{k}" for k in range(12)], "opens": [f"{gid}Opens"]}}],
         comment="for grown-ups: press and hold three seconds")
    for k in range(12):
        a = math.radians(90 - 30 * k)   # from the top, clockwise
        sc.o(id=f"{gid}Dot{k}", name="GateDot", parent=gid, active=False, position=[round(0.38 * math.cos(a), 3), round(0.38 * math.sin(a), 3), 0],
             sprite={"image": "art/ui/gate_dot.svg", "order": order + 1})
    sc.o(id=f"{gid}HintPlate", name="GateHintPlate", parent=gid, position=loc(at[0] - 2.0, at[1]), scale=[round(2.8 / 3 / s, 3), round(0.5 / s, 3), 1],
         sprite={"image": "art/ui/grownup_plate.svg", "order": order, "tint": [1, 1, 1, 0.8]})
    sc.o(id=f"{gid}Hint", name="GateHint", parent=gid, position=loc(at[0] - 2.0, at[1]),
         label={"text": "Grown-ups: hold", "height": round(0.3 / s, 3), "order": order + 1, "maxWidth": round(2.6 / s, 3), "colour": [0.42, 0.43, 0.46, 1]})
    sc.o(id=f"{gid}Opens", name="GrownUps", parent=gid, active=False)
    ps = 1.12   # the plates' scale: 80 pixels high
    for bid, name, (x, y), text, target, call in buttons:
        sc.o(id=bid, name=name, parent=f"{gid}Opens", position=loc(x, y), scale=[round(ps / s, 4), round(ps / s, 4), 1],
             sprite={"image": "art/ui/grownup_plate.svg", "order": order},
             label={"text": text, "height": round(0.36 / ps, 3), "order": order + 1, "maxWidth": 2.7, "colour": [0.3, 0.31, 0.34, 1]},
             button={"onPress": [{"target": target, "call": call}]})


def end_goes_home(sc):
    """The last stage's end button says where it leads: home."""
    end = sc.byid("endButton")
    end["sprite"]["image"] = "art/ui/button_menu.svg"
    end["label"].update({"text": "Home", "offset": [0.3, 0]})


def choice(sc, chr_ids, dog_at, cards_y=-1.2):
    """The character choice: Lily plays against Tom, or Tom against Lily."""
    sc.o(id="dog", name="dog", tag="dog", active=False, position=[dog_at[0], dog_at[1], 0], scale=[0.8, 0.8, 1],
         sprite={"image": "art/characters/dog_idle_0.svg", "order": 2, "pivot": [0.5, 0.05]}, animator={"controller": "anim/dog.json"})
    sc.o(id="chooseGirl", name="ChooseLily", position=[-5.0, cards_y, 0], sprite={"image": "art/ui/choice_card.svg", "order": 51},
         label={"text": "Lily", "height": 0.5, "order": 53, "offset": [0, -1.3], "maxWidth": 1.4},
         button={"onPress": [{"target": "choice", "call": "StartGame.Chose1"}]})
    sc.o(id="choiceDim", name="ChoiceDim", parent="chooseGirl", position=[2.1, 0.5, 0], scale=[50, 50, 1],
         sprite={"image": "art/ui/panel.svg", "order": 49, "tint": [0.05, 0.05, 0.1, 0.35]})
    sc.o(id="choicePanel", name="ChoicePanel", parent="chooseGirl", position=[2.1, 0.5, 0], scale=[1.5, 1.12, 1], sprite={"image": "art/ui/panel.svg", "order": 50})
    sc.o(id="choiceTitle", name="ChoiceTitle", parent="chooseGirl", position=[2.1, 2.55, 0],
         label={"text": "Who will you paint with?", "height": 0.5, "order": 53, "maxWidth": 7.6})
    sc.o(id="girlPicture", name="LilyPicture", parent="chooseGirl", position=[0, 0.25, 0], scale=[1.7, 1.7, 1], sprite={"image": "art/characters/girl_idle_0.svg", "order": 52})
    sc.o(id="chooseBoy", name="ChooseTom", position=[-0.8, cards_y, 0], sprite={"image": "art/ui/choice_card.svg", "order": 51},
         label={"text": "Tom", "height": 0.5, "order": 53, "offset": [0, -1.3], "maxWidth": 1.4},
         button={"onPress": [{"target": "choice", "call": "StartGame.Chose2"}]})
    sc.o(id="boyPicture", name="TomPicture", parent="chooseBoy", position=[0, 0.25, 0], scale=[1.7, 1.7, 1], sprite={"image": "art/characters/boy_idle_0.svg", "order": 52})
    sc.o(id="chooseAgain", name="ChooseAgain", active=False, position=in_row("chooseAgain"), scale=[ROW_SCALE, ROW_SCALE, 1],
         sprite={"image": "art/ui/button_choose.svg", "order": 1},
         button={"onPress": [{"target": "choice", "call": "StartGame.Open"}]})
    sc.o(id="choice", name="CharacterChoice", components=[{"class": "StartGame", "fields": {
        "Button": ["chooseGirl", "chooseBoy", "chooseAgain"], "Chr": list(chr_ids), "dog": "dog"}}],
        comment="Lily plays against Tom, or Tom against Lily")


# ---- sound and feedback --------------------------------------------------------------------------
# Built only once the game has the components that drive them.

CLIPS = {"brush": False, "pop": False, "music": True, "cheer": False,
         "tap": False, "wait": False, "sparkle": False, "count": False, "sleep": False, "step": False,
         "shutter": False, "nopaint": False}
EFFECT_CLIPS = ["clip_brush", "clip_pop", "clip_music"]
# the feedback clips play on the pop's source, each at this factor of its volume
SOFT = {"tap": 0.45, "wait": 0.6, "sparkle": 0.6, "count": 0.6, "sleep": 0.7, "step": 0.6, "shutter": 0.6, "nopaint": 0.7}
MUSIC_VOLUME = 0.4   # low: the music is on from the start


def cue(name):
    """The sound fields of a feedback component that plays clip `name`."""
    return {"sour": "sfx", "clip": f"clip_{name}", "volume": SOFT[name]}


def world_xy(sc, ob):
    """Where an object stands in the world, through its parents' places and scales."""
    x, y = ob.get("position", [0, 0, 0])[:2]
    while ob.get("parent"):
        ob = sc.byid(ob["parent"])
        k = ob.get("scale", [1, 1, 1])
        px, py = ob.get("position", [0, 0, 0])[:2]
        x, y = px + x * k[0], py + y * k[1]
    return x, y


def sound(sc, characters):
    """Clip objects, the pop source, the music source and each character's brush sound."""
    if not sc.knows("Effectsound"):
        return
    for name, loop in CLIPS.items():
        snd = {"loop": loop} if loop else {}
        f = sound_file(name)
        if f: snd["clip"] = f
        sc.o(id=f"clip_{name}", name=f"Clip{name.capitalize()}", sound=snd)
    sc.o(id="sfx", name="Sounds", sound={"volume": 0.9}, components=[{"class": "Effectsound", "fields": {"clip": EFFECT_CLIPS, "sour": "sfx"}}],
         comment="the pop of every button and lamp")
    music = [{"class": "Effectsound", "fields": {"clip": EFFECT_CLIPS, "sour": "music"}}]
    if sc.knows("MusicSetting"):
        music.append({"class": "MusicSetting", "fields": {"music": "music"}})
    sc.o(id="music", name="Music", sound={"volume": MUSIC_VOLUME}, components=music,
         comment="the music button's loop, on a source of its own so that a pop never counts as music; on unless switched off")
    for pid, volume in characters.items():
        ob = sc.byid(pid)
        # the paint pose's first frame calls Effect0 on the character's own sound
        ob["sound"] = {"volume": volume}
        ob["components"].append({"class": "Effectsound", "fields": {"clip": EFFECT_CLIPS, "sour": pid}})


def music_button(sc):
    if not sc.knows("Effectsound"):
        return
    on = have("art/ui/button_music.svg")
    # on the pause button, so that it comes with the other controls once a character is chosen
    pause = sc.byid("pause")
    px, ps = pause["position"][0], pause["scale"][0]
    sc.o(id="musicButton", name="MusicButton", parent="pause", position=[round((ROW["musicButton"] - px) / ps, 3), 0, 0],
         scale=[1, 1, 1] if on else [0.833, 0.833, 1],
         sprite={"image": "art/ui/button_music.svg" if on else "art/ui/button_play.svg", "order": 1},
         button={"onPress": [{"target": "music", "call": "Effectsound.Effect2"}]}, comment="music on and off")
    if have("art/ui/button_music_off.svg") and sc.knows("PlayingLook"):
        sc.o(id="musicOff", name="MusicOff", parent="musicButton", sprite={"image": "art/ui/button_music_off.svg", "order": 1},
             comment="drawn over the button while no music plays")
        sc.o(id="musicLook", name="MusicLook", components=[{"class": "PlayingLook", "fields": {"sour": "music", "Silent": ["musicOff"]}}])


def feedback(sc, players, total, others):
    """What the player sees of their own play: the picked lamp, where a tap sent them, how far
    they are; and name tags kept clear of `others`."""
    if not sc.knows("LampMarker"):
        return
    ring = have("art/ui/lamp_ring.svg")
    sc.o(id="lampMark", name="LampMark", active=False, position=[0, -4.3, 0], scale=[0.9, 0.9, 1] if ring else [1.45, 1.45, 1],
         sprite={"image": "art/ui/lamp_ring.svg" if ring else "art/props/lamp_glow.svg", "order": 20, "tint": [1, 1, 1, 1] if ring else [1, 1, 0.8, 1]})
    taps = sc.knows("TapMarker")
    if taps:
        sc.o(id="tapMark", name="TapMark", active=False, position=[0, 0, 0], scale=[0.9, 0.9, 1],
             sprite={"image": art("art/props/tap_marker.svg", "art/props/point_marker.svg"), "order": 1})
    badge = have("art/ui/badge.svg")
    sc.o(id="badge", name="ProgressBadge", active=False, position=[-0.4, 4.3, 0] if badge else [1.95, 4.3, 0], scale=[1.0, 1.0, 1] if badge else [0.8, 0.8, 1],
         sprite={"image": art("art/ui/badge.svg", "art/ui/button_ad.svg"), "order": 30},
         label={"text": f"0 / {total}", "height": 0.5, "order": 31, "maxWidth": 1.5, "offset": [0.3, 0]}, comment="the brush on its left, the count on its right")
    for pid in players:
        comps = sc.byid(pid)["components"]
        comps.append({"class": "LampMarker", "fields": {"Sight": f"{pid}Brush", "ColorSheep": [f"lamp{k+1}" for k in range(6)], "marker": "lampMark", "offset": [0, 0.05]}})
        if taps:
            comps.append({"class": "TapMarker", "fields": {"walker": pid, "marker": "tapMark", "fade": 0.9, **cue("tap")}})
        comps += [{"class": "ProgressBadge", "fields": {"paint": pid, "badge": "badge"}},
                  {"class": "TagKeeper", "fields": {"tag": f"{pid}Tag", "others": list(others)}}]
    answers(sc, players)


def wait_marker(sc, pid, walker=None):
    """An hourglass where a tap has to wait, with a soft tick-tock."""
    if not sc.knows("WaitMarker"):
        return
    if not any(ob["id"] == "waitMark" for ob in sc.objs):
        sc.o(id="waitMark", name="WaitMark", active=False, position=[0, 0, 0], scale=[0.8, 0.8, 1],
             sprite={"image": "art/ui/hourglass.svg", "order": 35, "pivot": [0.5, 0.1]}, comment="a tap that has to wait")
    answers_of(sc, pid).append({"class": "WaitMarker", "fields": {"walker": walker or pid, "marker": "waitMark", "fade": 0.9, **cue("wait")}})


def answers_of(sc, pid):
    """The components that answer `pid`'s play, on an object of their own that stays active while
    the character is hidden (chosen again, say), so that what they animate always finishes."""
    aid = f"{pid}Answers"
    if not any(ob["id"] == aid for ob in sc.objs):
        sc.o(id=aid, name="Answers", components=[])
    return sc.byid(aid)["components"]


def answers(sc, players):
    """Every tap and every step of the play answers: a wait, the colour appearing, the count
    going up, falling asleep."""
    for pid in players:
        wait_marker(sc, pid)
    if sc.knows("PaintSparkle"):
        sc.o(id="sparkle", name="Sparkle", active=False, position=[0, 0, 0], scale=[1.3, 1.3, 1],
             sprite={"image": "art/ui/sparkle.svg", "order": 19}, comment="bursts over a target as it takes the colour")
    for pid in players:
        comps = answers_of(sc, pid)
        if sc.knows("PaintSparkle"):
            comps.append({"class": "PaintSparkle", "fields": {"paint": pid, "sparkle": "sparkle", "time": 0.7, **cue("sparkle")}})
        if sc.knows("CountChime"):
            comps.append({"class": "CountChime", "fields": {"paint": pid, "badge": "badge", "hop": 0.22, "hopTime": 0.35, **cue("count")}})
        if sc.knows("SleepChime"):
            comps.append({"class": "SleepChime", "fields": {"sleeper": pid, "param": "an2tsleep", **cue("sleep")}})


def clean_brush_hint(sc, cls, players, pointed=3):
    """Where the brush starts clean (every stage but the first, whose brush starts in a lamp's
    colour), a target met without paint makes the buckets hop with an "uh-oh"; the first time, a
    hand taps at the lamp `pointed` too."""
    if cls.referans or not sc.knows("BrushHint"):
        return
    x, y = world_xy(sc, sc.byid(f"lamp{pointed}"))
    sc.o(id="brushHand", name="BrushHand", active=False, position=[round(x + 0.1, 3), round(y + 0.45, 3), 0], scale=[0.8, 0.8, 1],
         sprite={"image": "art/ui/pointer_hand.svg", "order": 36, "pivot": [0.4, 0.08]}, comment="shows the buckets, once")
    for pid in players:
        answers_of(sc, pid).append({"class": "BrushHint", "fields": {
            "paint": pid, "buckets": [f"lamp{k+1}" for k in range(6)], "hand": "brushHand",
            "hop": 0.28, "hopTime": 0.4, "handTime": 2.6, **cue("nopaint")}})


def tutorial_answers(sc, pid, hint):
    """The tutorial's own: a sound for each step learnt (the star `hint` flashing), a tap's
    sound, a wait during the pose."""
    if not sc.knows("Effectsound"):
        return
    for c in sc.byid(pid)["components"]:
        if c["class"] == "TapMarker":
            c["fields"].update(cue("tap"))
    wait_marker(sc, pid)
    if sc.knows("ShowChime"):
        sc.o(id="stepChime", name="StepChime", components=[{"class": "ShowChime", "fields": {"watch": hint, **cue("step")}}])


def shell(sc, cls, players, total, bed, lamp_post, dog, cards_y=-1.2, bed_collider=((1.0, 0.7), (0, 0.2)), praise="Well done!"):
    """Everything around the farm and the board, the same on every stage: sound, the sleep zone
    with its lamp and switches, the player's feedback, the pause menu, the end button and its
    reward, the character choice; then every button pops and every picture gets its details."""
    sound(sc, {"player": 0.8, "player2": 0.8, "rival": 0.3, "rival2": 0.3})
    sleep_zone(sc, bed, lamp_post, bed_collider=bed_collider)
    for pid in players:
        sc.byid(pid)["components"].append({"class": cls.sleep, "fields": {"Button": [f"lamp{k+1}" for k in range(6)], cls.sleep_walker: pid}})
    # the lamps are hidden while the player sleeps; waking gives the walker its own speed back
    sc.table(cls.sleep, sleep_table(["Button", cls.sleep_walker], cls.walker, 1.2, hides=True, holds=cls.sleep_holds))
    feedback(sc, players, total, ["rivalTag", "rival2Tag", "rivalZzz", "rival2Zzz"])
    clean_brush_hint(sc, cls, players)
    pause_menu(sc)
    end_button(sc, praise=praise)
    choice(sc, ["rival2", "player", "rival", "player2", "bar", "pause", "sleepOn", "sleepOff", "sleepLamp", "point"], dog, cards_y)
    if "party" in sc.ids():
        # nor a new choice over the celebration
        sc.byid("party")["components"][0]["fields"]["Hides"].append("chooseAgain")
    pops(sc)
    details(sc)


# ---- finishing passes ----------------------------------------------------------------------------

def pops(sc):
    """Every button and lamp pops when pressed, besides what it does."""
    if not sc.knows("Effectsound"):
        return
    for ob in sc.objs:
        if "button" in ob and ob["button"].get("size") != [0, 0]:
            ob["button"]["onPress"].append({"target": "sfx", "call": "Effectsound.Effect1"})
    shot_flash(sc)


def shot_flash(sc):
    """Whatever takes a screenshot (a button, F12) also clicks and flashes the screen white."""
    shots = [ob for ob in sc.objs if "button" in ob and any(b["call"] == "Snapshot.Capture" for b in ob["button"]["onPress"])]
    if not shots or not sc.knows("ScreenFlash"):
        return
    sc.o(id="flash", name="Flash", active=False, position=[0, 0, 0], scale=[150, 150, 1],
         sprite={"image": "art/ui/flash.svg", "order": 90, "tint": [1, 1, 1, 0.85]}, comment="a screenshot's flash over the whole screen, wide or tall (30 units a side), after the picture is taken")
    sc.o(id="shotFlash", name="ShotFlash", components=[{"class": "ScreenFlash", "fields": {"flash": "flash", "time": 0.3, **cue("shutter")}}])
    for ob in shots:
        ob["button"]["onPress"].append({"target": "shotFlash", "call": "ScreenFlash.Flash"})


def details(sc):
    """Details that keep their own colours ride on every tinted picture that has them: one draw
    order above it, or, for parts that overlap each other, at its own place among them."""
    for ob in list(sc.objs):
        sp = ob.get("sprite")
        if not sp or "image" not in sp or ob["id"].startswith("d_"):
            continue
        d = detail_of(sp["image"])
        if not d:
            continue
        tint = [1, 1, 1, sp["tint"][3]] if "tint" in sp else [1, 1, 1, 1]
        order = sp.get("order", 0) + (0 if ob["id"].split("_", 1)[-1] in sc.layered else 1)
        sc.objs.insert(sc.objs.index(ob) + 1, dict(id="d_" + ob["id"], name="Detail", parent=ob["id"], position=[0, 0, 0],
                                                   sprite={"image": d, "order": order, "tint": tint}))


# ---- animals -------------------------------------------------------------------------------------
# Animals are never paint targets and carry no button: their colliders only meet the draw-order
# and depth zones. Each wanders inside the rectangle it is given.

FEET = {"shape": "box", "size": [0.4, 0.2]}   # a small box at the feet, in the animal's own units


# The kinds of wandering animal, by class: whose controller it drives, how it faces, its pauses,
# its draw-order zone and orders, its collider and whether the depth zones scale it.
WANDERERS = {
    # a dog: the "dog"'s controller, 5 s pauses, draw orders 5 and 2 in "bbb"; MakeChild sets its target
    "Randmove": {"animation": "dogTag", "turns": True, "rightAngle": 0, "leftAngle": 180, "fixedPause": True,
                 "zone": "bbb", "frontOrder": 5, "backOrder": 2, "publicTarget": True},
    # a small animal without a controller or a turn; its collider is off while it stands; leaves "bbb" at 1
    "Randpmmove": {"animation": "none", "fixedPause": True, "zone": "bbb", "frontOrder": 5, "backOrder": 1,
                   "switchesCollider": True},
    # a deer: its art faces the other way, its own pause length
    "DeerBehav": {"animation": "dogTag", "turns": True, "rightAngle": 180, "leftAngle": 0, "zone": "bbb",
                  "frontOrder": 4, "backOrder": 2},
    # stage 3's deer: its body's controller, depth; in "aaa" the characters take 5, so they are drawn in front
    "DeerBehavSt3": {"animation": "body", "turns": True, "rightAngle": 180, "leftAngle": 0, "zone": "aaa",
                     "frontOrder": 4, "backOrder": 2, "depthZones": True},
}


def wander(sc, cls, rect, speed, first=1.0, **more):
    """A wandering component of the kind `cls` over `rect` = (xmin, ymin, xmax, ymax)."""
    x0, y0, x1, y1 = rect
    f = {"Xmin": x0, "Xmax": x1, "Ymin": y0, "Ymax": y1, "speed": speed, "time": first}
    f.update(more)
    sc.table(cls, WANDERERS[cls])
    return {"class": cls, "fields": f}


def animal(sc, id_, name, look, at, scale, comps, order=1, flip=False, active=True, parent=None):
    """An animal standing at `at` (its feet), facing left unless flipped."""
    kw = dict(id=id_, name=name, position=[round(at[0], 3), round(at[1], 3), 0], scale=[scale, scale, 1],
              sprite={"image": f"art/characters/{look}.svg", "order": order, "pivot": [0.5, 0.05]},
              collider=dict(FEET), components=comps)
    if flip: kw["rotation"] = [0, 180, 0]
    if not active: kw["active"] = False
    if parent: kw["parent"] = parent
    return sc.o(**kw)


def deer(sc, id_, at, scale, comps):
    """A deer with its own controller: its wandering walker drives it through `Animal`."""
    d = animal(sc, id_, "Deer", "deer_idle_0", at, scale, comps, order=2)
    d["animator"] = {"controller": "anim/deer.json"}
    return d


def dog_wanders(sc, rect, speed=0.8, first=1.5):
    """The choice's dog wanders in `rect` once it is shown."""
    dog = sc.byid("dog")
    dog["collider"] = dict(FEET)
    dog.setdefault("components", []).append(wander(sc, "Randmove", rect, speed, first))
    return dog


def dog_runs_in(sc, rect, run_speed=2.2, speed=0.8):
    """The choice's dog runs to the rival first, then wanders in `rect`."""
    dog = sc.byid("dog")
    dog["collider"] = dict(FEET)
    w = wander(sc, "Randmove", rect, speed, 1.0)
    w["enabled"] = False
    dog.setdefault("components", []).extend([{"class": "StartScript", "fields": {"speed": run_speed}}, w])
    return dog


def paw(sc, pid, walker, at):
    """A paw button standing on the ground at `at`, by the dog's pen: pressed, the dog goes along
    with the character, on the side of it where it stood. Each character has its own, shown only
    while that character is in play, so only its own paw can be pressed."""
    sc.o(id=f"carry_{pid}", name="DogCarry", components=[{"class": "MakeChild", "fields": {
        "dog": "dog", "Player": pid, "Rm": "dog", walker: pid}}])
    if sc.knows("KeepsSide"):
        sc.byid("dog")["components"].append({"class": "KeepsSide", "fields": {"carrier": pid, "heel": 0.7, "speed": 2.5}})
    shown = sc.knows("ShownWith")
    b = sc.o(id=f"paw_{pid}", name="Paw", active=not shown, position=[at[0], at[1], 0], scale=[1.2, 1.2, 1],
             sprite={"image": "art/ui/button_paw.svg", "order": 1},
             button={"onPress": [{"target": f"carry_{pid}", "call": "MakeChild.Mchild"}]})
    if shown:
        sc.o(id=f"pawLook_{pid}", name="PawLook", components=[{"class": "ShownWith", "fields": {"with": pid, "Shown": [b["id"]]}}])
    return b


def zone(sc, id_, name, box, comment):
    """A draw-order or depth zone over `box` = (xmin, ymin, xmax, ymax)."""
    x0, y0, x1, y1 = box
    return sc.o(id=id_, name=name, position=[round((x0 + x1) / 2, 3), round((y0 + y1) / 2, 3), 0],
                collider={"shape": "box", "size": [round(x1 - x0, 3), round(y1 - y0, 3)]}, comment=comment)


def crow_chases(sc, at, first, finish_at, new_at, holder="bar", speed=0.8):
    """A playful crow that pecks at a piece of the farm (`first`, an object's id), then at two
    pails, leaving each a splash of colour; never at a character, whose tag it would follow. It
    rides on an object the choice shows, so that it starts with the character chosen."""
    for ob in sc.objs:
        if ob.get("tag") == "Player":
            del ob["tag"]
    sc.byid(first)["tag"] = "Player"
    hx, hy = sc.world_pos(sc.byid(holder))
    sc.o(id="crowPail0", name="Pail", tag="Finish", position=[finish_at[0], finish_at[1], 0], scale=[0.7, 0.7, 1],
         sprite={"image": "art/props/paint_bucket.svg", "order": 1}, comment="the crow's second stop")
    sc.o(id="crowPail1", name="Pail", tag="New tag", position=[new_at[0], new_at[1], 0], scale=[0.7, 0.7, 1],
         sprite={"image": "art/props/paint_bucket.svg", "order": 1}, comment="the crow's last stop")
    return sc.o(id="crow", name="Crow", parent=holder, position=[round(at[0] - hx, 3), round(at[1] - hy, 3), 0], scale=[0.6, 0.6, 1],
                sprite={"image": "art/characters/crow_idle_0.svg", "order": 6, "pivot": [0.5, 0.05]},
                components=[{"class": "Enenmy", "fields": {"speed": speed}}])
