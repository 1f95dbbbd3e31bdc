# The checks a layout must pass before it is written: nothing a child would trip over.
# Each returns a list of problems, one line each; an empty list means the layout is fine.
from .art import svg_size
from .pieces import FRAME, PPU

EPS2 = 9.99999944e-11   # two colours count as equal below this squared distance


def collider_box(sc, ob):
    sx, sy = sc.world_scale(ob)
    x, y = sc.world_pos(ob)
    c = ob["collider"]; off = c.get("offset", [0, 0])
    cx, cy = x + off[0] * sx, y + off[1] * sy
    w, h = c["size"][0] * sx / 2, c["size"][1] * sy / 2
    return (cx - w, cy - h, cx + w, cy + h)


def overlap(a, b, gw=0.0, gh=0.0):
    return a[0] - gw < b[2] and b[0] < a[2] + gw and a[1] - gh < b[3] and b[1] < a[3] + gh


def targets_apart(sc, targets, ch):
    """No spot lets the character touch two targets: their reaches are at least the
    character's collider apart both ways."""
    cw, chh = ch.collider[0] * ch.scale, ch.collider[1] * ch.scale
    boxes = [(t["name"], collider_box(sc, t)) for t in targets]
    return [f"{a} and {b} are closer than the character's collider"
            for i, (a, ba) in enumerate(boxes) for b, bb in boxes[i + 1:] if overlap(ba, bb, cw, chh)]


def stands_apart(sc, stands, ch):
    """The rival standing on one stand point touches no other."""
    out = []
    for a in stands:
        body = ch.body(*sc.world_pos(a))
        for b in stands:
            if b is not a and overlap(body, collider_box(sc, b)):
                out.append(f"the rival at {a['name']} reaches {b['name']}")
    return out


def reach_holds_centre(sc, targets):
    """A tap on the middle of a target's picture sends the character where it reaches it."""
    out = []
    for t in targets:
        x0, y0, x1, y1 = collider_box(sc, t)
        x, y = sc.world_pos(t)
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            out.append(f"{t['name']}: its picture's middle is out of its reach")
    return out


def spot_clear(sc, what, at, targets, ch):
    """The character standing at `at` touches no target."""
    body = ch.body(*at)
    return [f"{what} at {at} touches {t['name']}" for t in targets if overlap(body, collider_box(sc, t))]


CARRIERS = ("player", "player2")


def buttons(sc):
    """Buttons and lamps at least 80 pixels both ways at 1280x720, and inside the 16:9 frame."""
    out = []
    for ob in sc.objs:
        bt = ob.get("button")
        if not bt or bt.get("size") == [0, 0]:
            continue
        w, h = bt.get("size") or svg_size(ob["sprite"]["image"])
        sx, sy = sc.world_scale(ob)
        if w * sx * PPU < 80 or h * sy * PPU < 80:
            out.append(f"button {ob['id']} is {w*sx*PPU:.0f} x {h*sy*PPU:.0f} pixels, under 80")
        if ob.get("parent") in CARRIERS:
            continue   # a button a character carries goes where it walks
        x, y = sc.world_pos(ob)
        if abs(x) + w * sx / 2 > FRAME[0] + 1e-6 or abs(y) + h * sy / 2 > FRAME[1] + 1e-6:
            out.append(f"button {ob['id']} reaches out of the 16:9 frame")
    return out


def labels(sc):
    """Every label has a width it shrinks to, and one on a plate stays within the plate."""
    out = []
    for ob in sc.objs:
        lb = ob.get("label")
        if not lb:
            continue
        mw = lb.get("maxWidth", 0)
        if mw <= 0:
            out.append(f"label {ob['id']} \"{lb['text']}\" has no maxWidth"); continue
        if "sprite" in ob:
            pw = svg_size(ob["sprite"]["image"])[0]
            ox = lb.get("offset", [0, 0])[0]
            if abs(ox) + mw / 2 > pw / 2 + 1e-6:
                out.append(f"label {ob['id']} \"{lb['text']}\" is wider than its plate")
    return out


def differs(a, b):
    return sum((x - y) ** 2 for x, y in zip(a, b)) >= EPS2


def colour_unlike(what, colour, others):
    """`colour` differs from every one of `others` (name, colour)."""
    return [f"{what} has the colour of {n}" for n, c in others if not differs(colour, c)]


def way_crosses(sc, what, a, b, zone):
    """The straight way from a to b passes through the zone's trigger."""
    x0, y0, x1, y1 = collider_box(sc, zone)
    for i in range(201):
        t = i / 200
        x, y = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
        if x0 <= x <= x1 and y0 <= y <= y1:
            return []
    return [f"{what} does not pass the sleep zone"]


def inside(sc, what, obs, box):
    """Each object's position lies inside box (x0, y0, x1, y1)."""
    out = []
    for ob in obs:
        x, y = sc.world_pos(ob)
        if not (box[0] <= x <= box[2] and box[1] <= y <= box[3]):
            out.append(f"{what} {ob['name']} at ({x:.2f}, {y:.2f}) is off its area")
    return out


# ---- where a tap on a control leaves the character ------------------------------------------------
# Every release also sends the character walking, so a tap on a control leaves it standing on the
# control's middle. There it must be seen (nothing drawn in front of it over most of it) and stand
# on the ground (not above the stage's horizon).

OVERLAY = 39          # menus, the choice and the end screen are drawn from this order up, over a dimmed farm
MOVERS = {"Randmove", "Randpmmove", "DeerBehav", "DeerBehavSt3", "Enenmy", "Move", "StartScript"}
FRONT_ZONE = "aaa"    # inside it a character is drawn at order 5
MOST = 0.5            # more than this share of the character hidden is too much


def sprite_box(sc, ob, at=None, scale=None):
    """The world box a sprite is drawn in (unturned): at `at` and `scale` if given."""
    sp = ob["sprite"]
    w, h = svg_size(sp["image"])
    sx, sy = (scale, scale) if scale is not None else sc.world_scale(ob)
    x, y = at if at is not None else sc.world_pos(ob)
    px, py = sp.get("pivot", [0.5, 0.5])
    x0, y0 = x - px * w * sx, y - py * h * sy
    return (x0, y0, x0 + w * sx, y0 + h * sy)


def shared_area(a, b):
    return max(0.0, min(a[2], b[2]) - max(a[0], b[0])) * max(0.0, min(a[3], b[3]) - max(a[1], b[1]))


def _moving(sc):
    """The ids of what is somewhere else by the time a tap comes: characters, animals and what
    they carry, and markers."""
    ids = sc.ids()
    markers = {c.get("fields", {}).get("marker") for o in sc.objs for c in o.get("components", [])}

    def moves(ob):
        while ob:
            if ob["id"] in markers or "animator" in ob or any(c["class"] in MOVERS for c in ob.get("components", [])):
                return True
            ob = ids.get(ob.get("parent"))
        return False
    return {ob["id"] for ob in sc.objs if moves(ob)}


def _order_of(sc, ob):
    """The draw order of an object's sprite; None for an overlay or a part of one."""
    ids = sc.ids()
    top = ob
    while top:
        if top.get("sprite", {}).get("order", 0) >= OVERLAY:
            return None
        top = ids.get(top.get("parent"))
    return ob["sprite"].get("order", 0)


def controls(sc):
    """The buttons of the game in play (not the overlays' nor the keys')."""
    return [ob for ob in sc.objs if "button" in ob and ob["button"].get("size") != [0, 0] and "sprite" in ob
            and _order_of(sc, ob) is not None]


def control_spots(sc, who, horizon, scale_at=None):
    """A tap on a control leaves the character `who` (an id) standing on the control's middle: no
    picture drawn in front of it there hides most of it, and it stands no higher than the
    horizon. `scale_at(x, y)` gives its scale where the depth zones change it."""
    ch = sc.byid(who)
    index = sc.objs.index(ch)
    fronts = [collider_box(sc, z) for z in sc.objs if z.get("name") == FRONT_ZONE and "collider" in z]
    moving = _moving(sc)
    out = []
    for ctl in controls(sc):
        at = sc.world_pos(ctl)
        name = f"{ctl['name']} ({ctl['id']})"
        if at[1] > horizon + 1e-6:
            out.append(f"{name}: a tap there sends the character into the sky, {at[1] - horizon:.2f} above the horizon")
            continue
        scale = scale_at(*at) if scale_at else sc.world_scale(ch)[0]
        body = sprite_box(sc, ch, at, scale)
        inside_front = any(z[0] <= at[0] <= z[2] and z[1] <= at[1] <= z[3] for z in fronts)
        mine = (5 if inside_front else ch["sprite"].get("order", 0), index)
        area = (body[2] - body[0]) * (body[3] - body[1])
        for k, ob in enumerate(sc.objs):
            sp = ob.get("sprite")
            if not sp or sp.get("visible") is False or ob is ch or ob["id"] in moving:
                continue
            order = _order_of(sc, ob)
            if order is None or (order, k) < mine:
                continue
            share = shared_area(body, sprite_box(sc, ob)) / area
            if share > MOST:
                out.append(f"{name}: a tap there leaves the character {share:.0%} hidden behind {ob['name']} ({ob['id']})")
    return out
