# A scene under construction: objects in file order, found by id, written one object a line.
import json, re
from functools import lru_cache

from . import art


@lru_cache(maxsize=None)
def game_classes(root):
    """The component classes the game registers: feedback is laid out only once it exists. A staged
    behaviour counts under its own name and under each scene name it is registered with."""
    names = set()
    for f in (root / "src").rglob("*.cpp"):
        text = f.read_text(encoding="utf-8")
        names.update(re.findall(r"VEL_REGISTER_COMPONENT\((\w+)\)", text))
        for behaviour, more in re.findall(r"VEL_REGISTER_BEHAVIOUR\((\w+)((?:\s*,\s*\"[^\"]+\")*)\s*\)", text):
            names.add(behaviour)
            names.update(re.findall(r'"([^"]+)"', more))
    return names


@lru_cache(maxsize=None)
def loader_knows(field, root):
    """Whether the engine's scene loader reads a field of that name."""
    return f'"{field}"' in (root / "src" / "engine" / "loader.cpp").read_text(encoding="utf-8")


def col(w, h, ox=0.0, oy=0.0):
    """A box trigger collider in the object's own units."""
    return {"shape": "box", "size": [round(w, 3), round(h, 3)], "offset": [round(ox, 3), round(oy, 3)]}


class Scene:
    def __init__(self, comment, without=()):
        self.comment = comment
        self.without = set(without)   # components the game has that cannot serve this stage
        self.objs = []
        self.templates = {"target": {"sprite": {"tint": [1, 1, 1, 1]}}}
        self.layered = set()   # ids of pictures whose details keep the pictures' own draw order
        self.tables = {}       # stage tables by the class name the scene uses

    def table(self, cls, table):
        """The stage table of a staged class; a class keeps one table, however many use it."""
        if cls in self.tables and self.tables[cls] != table:
            raise ValueError(f"two stage tables for {cls}")
        self.tables[cls] = table

    def knows(self, cls):
        return cls in game_classes(art.ROOT) and cls not in self.without

    def o(self, **kw):
        self.objs.append(kw)
        return kw

    def byid(self, id_):
        return next(ob for ob in self.objs if ob["id"] == id_)

    def ids(self):
        return {ob["id"]: ob for ob in self.objs}

    def world_scale(self, ob):
        ids = self.ids()
        sx = sy = 1.0
        while ob:
            sc = ob.get("scale", [1, 1, 1])
            sx *= abs(sc[0]); sy *= abs(sc[1])
            ob = ids.get(ob.get("parent"))
        return sx, sy

    def world_pos(self, ob):
        """World (x, y) of an object; parents are neither turned nor mirrored where this is used."""
        ids = self.ids()
        x, y = ob.get("position", [0, 0])[:2]
        p = ids.get(ob.get("parent"))
        while p:
            sc = p.get("scale", [1, 1, 1]); px, py = p.get("position", [0, 0])[:2]
            x, y = px + x * sc[0], py + y * sc[1]
            p = ids.get(p.get("parent"))
        return x, y

    def dumps(self):
        objs = self.objs
        if not loader_knows("maxWidth", art.ROOT):   # labels that shrink to fit came later to the engine
            for ob in objs:
                ob.get("label", {}).pop("maxWidth", None)
        lines = ['{', f' "comment": {json.dumps(self.comment)},',
                 f' "templates": {json.dumps(self.templates, ensure_ascii=False)},']
        if self.tables:
            lines += [' "stageTables": {'] + table_lines(self.tables) + [' },']
        lines += [' "objects": [']
        lines += ['  ' + json.dumps(ob, ensure_ascii=False) + (',' if i + 1 < len(objs) else '') for i, ob in enumerate(objs)]
        lines += [' ]', '}']
        return '\n'.join(lines) + '\n'


def table_lines(tables):
    """Stage tables one a line, their lists of rows one row a line."""
    out = []
    for i, (cls, table) in enumerate(tables.items()):
        end = ',' if i + 1 < len(tables) else ''
        flat = {k: v for k, v in table.items() if not (isinstance(v, list) and v and isinstance(v[0], dict))}
        rows = {k: v for k, v in table.items() if k not in flat}
        head = json.dumps(flat, ensure_ascii=False)
        if not rows:
            out.append(f'  {json.dumps(cls)}: {head}{end}')
            continue
        out.append(f'  {json.dumps(cls)}: {head[:-1]}{"," if flat else ""}')
        for j, (key, lst) in enumerate(rows.items()):
            out.append(f'   {json.dumps(key)}: [')
            out += ['    ' + json.dumps(r, ensure_ascii=False) + (',' if k + 1 < len(lst) else '') for k, r in enumerate(lst)]
            out.append('   ]' + (',' if j + 1 < len(rows) else ''))
        out.append('  }' + end)
    return out
