#!/usr/bin/env python3
"""Turns a sprite sheet (PNG) and a short JSON description into an animation asset file.

    python3 tools/sprites/make_sprite_asset.py DESCRIPTION.json [-o OUTPUT.yaml]

Standard Python only: the sheet's size comes from its PNG header. Paths in the description
are relative to the description file. The output goes next to the image (spinner.png ->
spinner.yaml) unless -o says otherwise; the image must lie under a folder named "resources",
whose relative path becomes the material's texture.

The description (every key but "image" and "events" may be left out):

    {
      "image": "../../../resources/animations/spinner.png",
      "shader": "2D/UnlitAlpha Opacity",
      "importSettings": "Simple",
      "events": [
        {"fps": 12, "flags": ["EVENT_LOOP"],
         "grid": {"frame": [32, 32], "count": 8, "columns": 8, "origin": [0, 0]},
         "position": [240, 160]},
        {"fps": 8, "rects": [[0, 0, 32, 32], [32, 0, 32, 32]],
         "positions": [[100, 160], [380, 160]], "anchor": [16, 16],
         "scale": [-1, 1], "angle": 0}
      ]
    }

An event takes its frames from "grid" (frames of one size, left to right then down, from
"origin", "columns" per row) or from "rects" ([left, top, width, height] in sheet pixels from
the top left). "position" places every frame's anchor (screen pixels from the top left of the
480 x 320 pixel screen; the anchor lands at position - anchor, so with the default anchor
the frame's centre is at position - size / 2); "positions" gives one per frame, repeated if
shorter. "anchor" defaults to each frame's centre; "scale" [-1, 1] mirrors; "angle" turns clockwise in degrees.
"""
import argparse
import json
import os
import struct
import sys

FLAGS = {
    "EVENT_ONCE": 0,
    "EVENT_LOOP": 1,
    "EVENT_HIDE_AFTER_STOPPED": 2,
    "EVENT_DONT_STOP_WAV": 4,
    "EVENT_PING_PONG": 8,
    "EVENT_REWIND": 16,
    "EVENT_REVERSE": 4096,
}
IMPORT_SETTINGS = ("Simple", "UseLocalTransfromation")


class Refused(Exception):
    pass


def png_size(path):
    try:
        with open(path, "rb") as f:
            head = f.read(24)
    except OSError as e:
        raise Refused("cannot read the image %s: %s" % (path, e.strerror))
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise Refused("%s is not a PNG file" % path)
    width, height = struct.unpack(">II", head[16:24])
    if width < 1 or height < 1:
        raise Refused("%s has no pixels" % path)
    return width, height


def resource_path(image):
    parts = os.path.abspath(image).split(os.sep)
    if "resources" not in parts:
        raise Refused("the image %s is not under a resources folder" % image)
    at = len(parts) - 1 - parts[::-1].index("resources")
    return "/".join(parts[at + 1:])


def number_pair(value, what, where):
    if (not isinstance(value, list) or len(value) != 2 or
            not all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in value)):
        raise Refused("%s: %s must be two numbers" % (where, what))
    return value


def whole_pair(value, what, where):
    pair = number_pair(value, what, where)
    if any(float(v) != int(v) for v in pair):
        raise Refused("%s: %s must be whole pixels" % (where, what))
    return [int(v) for v in pair]


def grid_rects(grid, where):
    if not isinstance(grid, dict):
        raise Refused("%s: grid must be an object" % where)
    fw, fh = whole_pair(grid.get("frame"), "grid.frame", where)
    count = grid.get("count")
    if not isinstance(count, int) or count < 1:
        raise Refused("%s: grid.count must be a positive whole number" % where)
    columns = grid.get("columns", count)
    if not isinstance(columns, int) or columns < 1:
        raise Refused("%s: grid.columns must be a positive whole number" % where)
    ox, oy = whole_pair(grid.get("origin", [0, 0]), "grid.origin", where)
    return [[ox + (i % columns) * fw, oy + (i // columns) * fh, fw, fh] for i in range(count)]


def flag_bits(flags, where):
    if isinstance(flags, int) and not isinstance(flags, bool):
        return flags, []
    if isinstance(flags, str):
        flags = [flags]
    if not isinstance(flags, list):
        raise Refused("%s: flags must be a list of names" % where)
    bits = 0
    for name in flags:
        if name not in FLAGS:
            raise Refused("%s: unknown flag %r (expected one of %s)" %
                          (where, name, ", ".join(FLAGS)))
        bits |= FLAGS[name]
    return bits, flags


def fmt(v):
    if isinstance(v, float) and v == int(v):
        return str(int(v))
    return repr(v) if isinstance(v, float) else str(v)


def event_lines(index, event, sheet):
    where = "event %d" % index
    if not isinstance(event, dict):
        raise Refused("%s must be an object" % where)
    known = {"name", "fps", "flags", "grid", "rects", "position", "positions", "anchor", "scale",
             "angle", "material"}
    for key in event:
        if key not in known:
            raise Refused("%s: unknown key %r" % (where, key))
    fps = event.get("fps", 30)
    if not isinstance(fps, (int, float)) or isinstance(fps, bool):
        raise Refused("%s: fps must be a number" % where)
    if ("grid" in event) == ("rects" in event):
        raise Refused("%s: give frames by grid or by rects (one of them)" % where)
    rects = grid_rects(event["grid"], where) if "grid" in event else event["rects"]
    if not isinstance(rects, list) or not rects:
        raise Refused("%s: rects must be a list of [left, top, width, height]" % where)
    for i, r in enumerate(rects):
        ok = (isinstance(r, list) and len(r) == 4 and
              all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in r))
        if not ok or r[2] <= 0 or r[3] <= 0:
            raise Refused("%s, frame %d: a rect is [left, top, width, height], sizes positive" %
                          (where, i))
        if r[0] < 0 or r[1] < 0 or r[0] + r[2] > sheet[0] or r[1] + r[3] > sheet[1]:
            raise Refused("%s, frame %d: %s lies outside the %d x %d sheet" %
                          (where, i, r, sheet[0], sheet[1]))
    if "positions" in event:
        positions = event["positions"]
        if not isinstance(positions, list) or not positions:
            raise Refused("%s: positions must be a list of [x, y]" % where)
        positions = [whole_pair(p, "a position", where) for p in positions]
    else:
        positions = [whole_pair(event.get("position", [240, 160]), "position", where)]
    anchor = whole_pair(event["anchor"], "anchor", where) if "anchor" in event else None
    scale = number_pair(event.get("scale", [1, 1]), "scale", where)
    angle = event.get("angle", 0)
    if not isinstance(angle, (int, float)) or isinstance(angle, bool):
        raise Refused("%s: angle must be a number" % where)
    material = event.get("material", 0)
    if material != 0:
        raise Refused("%s: this tool writes one material; material must be 0" % where)
    bits, names = flag_bits(event.get("flags", []), where)

    title = event.get("name")
    lines = (["  # %d: %s" % (index, title)] if title else []) + ["  - fps: %s" % fmt(fps)]
    if names:
        lines.append("    flags: [%s]" % ", ".join(names))
    elif bits:
        lines.append("    flags: %d" % bits)
    lines.append("    frames:")
    for i, r in enumerate(rects):
        x, y = positions[i % len(positions)]
        a = anchor if anchor else [int(r[2] // 2), int(r[3] // 2)]
        parts = ["rect: [%s]" % ", ".join(fmt(v) for v in r),
                 "anchor: [%d, %d]" % tuple(a), "position: [%d, %d]" % (x, y)]
        if scale != [1, 1]:
            parts.append("scale: [%s, %s]" % (fmt(scale[0]), fmt(scale[1])))
        if angle:
            parts.append("angle: %s" % fmt(angle))
        lines.append("      - {%s}" % ", ".join(parts))
    return lines


def build(description_path):
    try:
        with open(description_path) as f:
            desc = json.load(f)
    except OSError as e:
        raise Refused("cannot read %s: %s" % (description_path, e.strerror))
    except json.JSONDecodeError as e:
        raise Refused("%s:%d:%d: %s" % (description_path, e.lineno, e.colno, e.msg))
    if not isinstance(desc, dict):
        raise Refused("the description must be a JSON object")
    for key in desc:
        if key not in ("image", "shader", "importSettings", "events"):
            raise Refused("unknown key %r in the description" % key)
    if not isinstance(desc.get("image"), str):
        raise Refused("the description needs \"image\": the sprite sheet's path")
    base = os.path.dirname(os.path.abspath(description_path))
    image = os.path.normpath(os.path.join(base, desc["image"]))
    sheet = png_size(image)
    texture = resource_path(image)
    shader = desc.get("shader", "2D/UnlitAlpha Opacity")
    settings = desc.get("importSettings", "Simple")
    if settings not in IMPORT_SETTINGS:
        raise Refused("importSettings must be one of %s" % ", ".join(IMPORT_SETTINGS))
    events = desc.get("events")
    if not isinstance(events, list) or not events:
        raise Refused("the description needs a list of events")

    lines = [
        "# Written by tools/sprites/make_sprite_asset.py from %s; edit that and run it again." %
        os.path.basename(description_path),
        "importSettings: %s" % settings,
        "sheet: [%d, %d]" % sheet,
        "materials:",
        "  - {shader: %s, textures: {_MainTex: %s}}" % (json.dumps(shader), json.dumps(texture)),
        "events:",
    ]
    for i, event in enumerate(events):
        lines += event_lines(i, event, sheet)
    return image, "\n".join(lines) + "\n"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("description", help="the JSON description of the sheet")
    parser.add_argument("-o", "--output", help="the asset file to write (default: beside the image)")
    args = parser.parse_args(argv)
    try:
        image, text = build(args.description)
    except Refused as e:
        print("make_sprite_asset: %s" % e, file=sys.stderr)
        return 1
    out = args.output or os.path.splitext(image)[0] + ".yaml"
    with open(out, "w") as f:
        f.write(text)
    print("wrote", out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
