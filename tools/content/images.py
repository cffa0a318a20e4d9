"""Small PNG pictures for the screens, drawn pixel by pixel (no imaging library needed): button
faces, icons and the splash pictures. Every picture is a function of its arguments, so
regenerating writes the same bytes."""
import math
import os
import struct
import zlib

from emit import ROOT


def write_png(path, width, height, pixels):
    """pixels: rows top to bottom of (r, g, b, a) floats in 0..1."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((_byte(r), _byte(g), _byte(b), _byte(a)))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(png)


def _byte(v):
    return max(0, min(255, int(round(v * 255))))


def hex_rgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255 for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def coverage(d):
    """Anti-aliased inside-ness of a signed distance in pixels (negative inside)."""
    return max(0.0, min(1.0, 0.5 - d))


def rounded_box_distance(x, y, w, h, r):
    qx = abs(x - w / 2) - (w / 2 - r)
    qy = abs(y - h / 2) - (h / 2 - r)
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - r


def over(dst, src, a):
    """src colour with coverage a over dst (both rgba)."""
    sa = src[3] * a
    out_a = sa + dst[3] * (1 - sa)
    if out_a <= 0:
        return (0, 0, 0, 0)
    rgb = tuple((s * sa + d * dst[3] * (1 - sa)) / out_a for s, d in zip(src[:3], dst[:3]))
    return rgb + (out_a,)


def button_face(path, width, height, colour, radius=None, icon=None):
    """A rounded button: a vertical gradient of `colour`, a light rim and a darker bottom edge.
    `icon(x, y)` may return (rgba, coverage) to draw over the face."""
    base = hex_rgb(colour)
    top = mix(base, (1, 1, 1), 0.28)
    bottom = mix(base, (0, 0, 0), 0.25)
    r = radius if radius is not None else min(width, height) * 0.32
    rows = []
    for j in range(height):
        row = []
        for i in range(width):
            x, y = i + 0.5, j + 0.5
            d = rounded_box_distance(x, y, width, height, r)
            a = coverage(d)
            if a <= 0:
                row.append((0, 0, 0, 0))
                continue
            c = mix(top, bottom, y / height)
            rim = coverage(d + 3.0)  # 1 well inside, 0 along the edge
            c = mix(mix(base, (1, 1, 1), 0.55), c, rim)
            px = (c[0], c[1], c[2], a)
            if icon:
                ic = icon(x, y)
                if ic:
                    px = over(px, ic[0], ic[1])
                    px = px[:3] + (max(px[3], a),)
            row.append(px)
        rows.append(row)
    write_png(path, width, height, rows)


def polygon_coverage(x, y, pts, samples=3):
    """Share of a pixel around (x, y) inside the polygon (even-odd rule)."""
    inside = 0
    for sj in range(samples):
        for si in range(samples):
            px = x - 0.5 + (si + 0.5) / samples
            py = y - 0.5 + (sj + 0.5) / samples
            c = False
            n = len(pts)
            for k in range(n):
                x1, y1 = pts[k]
                x2, y2 = pts[(k + 1) % n]
                if (y1 > py) != (y2 > py) and px < (x2 - x1) * (py - y1) / (y2 - y1) + x1:
                    c = not c
            inside += c
    return inside / (samples * samples)


def speaker_icon(size, muted):
    """A loudspeaker with sound waves, or struck through."""
    s = size
    body = [(0.22 * s, 0.40 * s), (0.36 * s, 0.40 * s), (0.56 * s, 0.24 * s),
            (0.56 * s, 0.76 * s), (0.36 * s, 0.60 * s), (0.22 * s, 0.60 * s)]
    white = (1, 1, 1, 1)

    def icon(x, y):
        a = polygon_coverage(x, y, body, 2)
        if muted:
            for sx in (1, -1):
                # a cross to the right of the speaker
                cx, cy = 0.74 * s, 0.5 * s
                u = (x - cx) * 0.7071 + sx * (y - cy) * 0.7071
                v = -(x - cx) * 0.7071 * sx + (y - cy) * 0.7071
                if abs(u) < 0.13 * s:
                    a = max(a, coverage(abs(v) - 0.035 * s))
        else:
            r = math.hypot(x - 0.50 * s, y - 0.5 * s)
            ang = math.atan2(y - 0.5 * s, x - 0.50 * s)
            if abs(ang) < 0.8:
                for rr in (0.16 * s, 0.27 * s):
                    a = max(a, coverage(abs(r - rr) - 0.03 * s))
        return (white, a) if a > 0 else None

    return icon


def chevron_icon(w, h, pointing):
    """A bold arrow head pointing left (-1) or right (+1)."""
    cx, cy = w / 2, h / 2
    k = 0.26 * min(w, h)
    t = 0.11 * min(w, h)
    pts = [(-0.5 * k, -k), (-0.5 * k + t * 1.4, -k), (0.6 * k + t, 0), (-0.5 * k + t * 1.4, k),
           (-0.5 * k, k), (0.6 * k - t * 0.4, 0)]
    pts = [(cx + pointing * px, cy + py) for px, py in pts]
    white = (1, 1, 1, 1)

    def icon(x, y):
        a = polygon_coverage(x, y, pts, 2)
        return (white, a) if a > 0 else None

    return icon


def coin(path, size):
    rows = []
    gold = hex_rgb("#f2c230")
    dark = hex_rgb("#a8760f")
    light = hex_rgb("#fff1a8")
    for j in range(size):
        row = []
        for i in range(size):
            x, y = i + 0.5 - size / 2, j + 0.5 - size / 2
            r = math.hypot(x, y)
            a = coverage(r - size * 0.47)
            if a <= 0:
                row.append((0, 0, 0, 0))
                continue
            c = mix(light, gold, min(1, (x + y + size * 0.5) / size))
            if abs(r - size * 0.36) < size * 0.035:
                c = dark
            row.append(c + (a,))
        rows.append(row)
    write_png(path, size, size, rows)


def panel(path, width, height, colour, alpha, radius):
    base = hex_rgb(colour)
    edge = mix(base, (1, 1, 1), 0.35)
    rows = []
    for j in range(height):
        row = []
        for i in range(width):
            d = rounded_box_distance(i + 0.5, j + 0.5, width, height, radius)
            a = coverage(d)
            c = mix(edge, base, coverage(d + 2.0))
            row.append(c + (a * alpha,))
        rows.append(row)
    write_png(path, width, height, rows)


def splash(path, width, height):
    """The splash picture: dusk over an empty road running to the horizon, a low sun and the
    silhouette of hills. The title is text drawn over it by the scene."""
    sky_top = hex_rgb("#0b1220")
    sky_mid = hex_rgb("#2a3550")
    glow = hex_rgb("#f08a3c")
    ground = hex_rgb("#15181c")
    road = hex_rgb("#2c2f34")
    line = hex_rgb("#e8c35a")
    horizon = height * 0.62
    sun_x, sun_r = width * 0.5, height * 0.16
    rows = []
    for j in range(height):
        row = []
        for i in range(width):
            x, y = i + 0.5, j + 0.5
            if y < horizon:
                t = y / horizon
                c = mix(sky_top, sky_mid, t ** 1.4)
                g = math.exp(-((x - sun_x) ** 2 / (width * 0.35) ** 2 +
                               (y - horizon) ** 2 / (height * 0.22) ** 2))
                c = mix(c, glow, 0.75 * g)
                sd = math.hypot(x - sun_x, y - horizon) - sun_r
                c = mix(c, hex_rgb("#ffd08a"), coverage(sd) * 0.9)
                hill = horizon - height * (0.035 + 0.03 * math.sin(x / width * 9.0) +
                                           0.02 * math.sin(x / width * 23.0 + 1.3))
                if y > hill:
                    c = mix(c, hex_rgb("#0d0f14"), 0.92)
            else:
                depth = (y - horizon) / (height - horizon)  # 0 at the horizon, 1 at the bottom
                half_road = width * (0.012 + 0.40 * depth)
                dx = abs(x - width / 2)
                c = mix(ground, hex_rgb("#0a0b0d"), depth * 0.4)
                edge = half_road - dx
                c = mix(c, road, coverage(-edge))
                # dashes of the centre line, shorter towards the horizon
                dash = math.sin(1.0 / max(depth, 0.02) * 3.2) > 0.1
                if dash and dx < width * (0.0015 + 0.012 * depth):
                    c = line
                if abs(edge - width * 0.01 * depth) < width * 0.004 * depth + 0.5:
                    c = mix(c, hex_rgb("#c9c9c9"), 0.8)
            row.append(c + (1,))
        rows.append(row)
    write_png(path, width, height, rows)

