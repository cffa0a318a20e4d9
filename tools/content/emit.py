"""Tiny YAML emitter for Ironroad scene/template files (hand-readable output)."""
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PAINT = "materials/gameplay/paint"
GLOW = "materials/gameplay/glow"


def fmt_num(v):
    if isinstance(v, bool):
        return "true" if v else "false"
    if isinstance(v, int):
        return str(v)
    r = round(float(v), 3)
    if r == int(r):
        return str(int(r))
    return ("%.3f" % r).rstrip("0").rstrip(".")


def flow(v):
    if isinstance(v, dict):
        return "{" + ", ".join(f"{k}: {flow(x)}" for k, x in v.items()) + "}"
    if isinstance(v, (list, tuple)):
        return "[" + ", ".join(flow(x) for x in v) + "]"
    if isinstance(v, (int, float)):
        return fmt_num(v)
    if v is None:
        return "~"
    s = str(v)
    if s in ("true", "false"):
        return s
    if any(c in s for c in ":#{}[],&*!|>'\"%@`") or s != s.strip() or " " in s or "/" in s:
        return '"' + s.replace('"', '\\"') + '"'
    return s


class Obj:
    def __init__(self, name=None, pos=None, rot=None, scale=None, comps=None, children=None,
                 tag=None, active=None, template=None, comment=None, layer=None):
        self.name, self.pos, self.rot, self.scale = name, pos, rot, scale
        self.comps = comps or []
        self.children = children or []
        self.tag, self.active, self.template, self.comment = tag, active, template, comment
        self.layer = layer

    def add(self, *kids):
        self.children.extend(k for k in kids if k is not None)
        return self

    def lines(self, indent, first_prefix):
        out = []
        pad = " " * indent
        items = []
        if self.template:
            items.append(("template", self.template))
        if self.name is not None:
            items.append(("name", self.name))
        if self.tag:
            items.append(("tag", self.tag))
        if self.layer is not None:
            items.append(("layer", self.layer))
        if self.active is not None:
            items.append(("active", self.active))
        if self.pos is not None and any(abs(x) > 1e-9 for x in self.pos):
            items.append(("position", list(self.pos)))
        if self.rot is not None and any(abs(x) > 1e-9 for x in self.rot):
            items.append(("rotation", list(self.rot)))
        if self.scale is not None:
            items.append(("scale", self.scale))
        first = True
        if self.comment:
            for c in self.comment.split("\n"):
                out.append(pad + "# " + c)
        for k, v in items:
            prefix = first_prefix if first else " " * len(first_prefix)
            out.append(pad + prefix + f"{k}: {flow(v)}")
            first = False
        sub = pad + " " * len(first_prefix)
        if self.comps:
            out.append(sub + "components:")
            for c in self.comps:
                if isinstance(c, str):
                    out.append(sub + "  - " + c)
                else:
                    (k, v), = c.items()
                    out.append(sub + "  - " + (f"{k}: {flow(v)}" if v else k))
        if self.children:
            out.append(sub + "children:")
            for ch in self.children:
                out.extend(ch.lines(len(sub) + 2, "- "))
        if first and not self.comps and not self.children:
            out.append(pad + first_prefix + "{}")
        return out


def write(path, text):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(text)


def template_text(header, obj):
    lines = ["# " + h if h else "#" for h in header.split("\n")]
    lines += obj.lines(0, "")
    return "\n".join(lines) + "\n"


def scene_text(header, objs):
    lines = ["# " + h if h else "#" for h in header.split("\n")]
    lines.append("objects:")
    for o in objs:
        if isinstance(o, str):
            lines.append("")
            for c in o.split("\n"):
                lines.append("  # " + c)
            continue
        lines.extend(o.lines(2, "- "))
    return "\n".join(lines) + "\n"


# --- primitive parts -------------------------------------------------------------------------

def mr(mesh, color=None, material=PAINT):
    d = {"mesh": mesh, "material": material}
    if color is not None:
        d["useColor"] = True
        d["color"] = color
    return {"MeshRenderer": d}


UNIT_BOX = {"primitive": "box"}
UNIT_CYL = {"primitive": "cylinder", "radius": 0.5, "height": 1, "segments": 10}
UNIT_CONE = {"primitive": "cone", "radius": 0.5, "height": 1, "segments": 8}
UNIT_SPHERE = {"primitive": "sphere", "radius": 0.5, "rings": 5, "segments": 8, "smooth": False}


def _part(name, pos, rot, unit_mesh, dims, color, material, children, sized_mesh):
    """A drawn part. Without children it uses the shared unit mesh scaled by `dims`, so every
    part of one primitive and material joins one instanced batch; with children (which would
    inherit the scale) it gets a mesh of its own size."""
    if children or sized_mesh:
        return Obj(name, pos, rot, None, [mr(sized_mesh_of(unit_mesh, dims), color, material)],
                   children)
    return Obj(name, pos, rot, list(dims), [mr(unit_mesh, color, material)])


def sized_mesh_of(unit, dims):
    p = unit["primitive"]
    if p == "box":
        return {"primitive": "box", "size": list(dims)}
    if p == "cylinder":
        return {"primitive": "cylinder", "radius": dims[0] / 2, "height": dims[1], "segments": 10}
    if p == "cone":
        return {"primitive": "cone", "radius": dims[0] / 2, "height": dims[1], "segments": 8}
    return {"primitive": "sphere", "radius": dims[0] / 2, "rings": 5, "segments": 8, "smooth": False}


def box(name, pos, size, color, rot=None, material=PAINT, children=None, sized=False):
    return _part(name, pos, rot, UNIT_BOX, size, color, material, children, sized)


def cyl(name, pos, radius, height, color, rot=None, material=PAINT, children=None, sized=False):
    return _part(name, pos, rot, UNIT_CYL, [2 * radius, height, 2 * radius], color, material,
                 children, sized)


def cone(name, pos, radius, height, color, rot=None, material=PAINT, children=None, sized=False):
    return _part(name, pos, rot, UNIT_CONE, [2 * radius, height, 2 * radius], color, material,
                 children, sized)


def sphere(name, pos, radius, color, rot=None, material=PAINT, children=None, sized=False,
           squash=None):
    dims = [2 * radius] * 3 if squash is None else [2 * radius * squash[0], 2 * radius * squash[1],
                                                     2 * radius * squash[2]]
    return _part(name, pos, rot, UNIT_SPHERE, dims, color, material, children, sized)


def empty(name, pos=None, rot=None, children=None, comps=None, **kw):
    return Obj(name, pos, rot, None, comps, children, **kw)
