#!/usr/bin/env python3
"""Draws the sprite sheets of the Sprites demo scene into resources/animations/.

Standard Python only: pixels are computed here and written as RGBA PNGs with zlib. The output
is the same on every run, so the committed sheets change only when this script does.

    python3 tools/sprites/make_demo_sheets.py [OUTPUT_FOLDER]
"""
import math
import os
import struct
import sys
import zlib


def write_png(path, width, height, pixels):
    """pixels: rows top first, each a list of (r, g, b, a) bytes."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def coverage(distance, edge=0.75):
    """1 inside, 0 outside, a soft edge about one pixel wide around distance 0."""
    return max(0.0, min(1.0, 0.5 - distance / edge))


class Sheet:
    def __init__(self, frame_w, frame_h, count):
        self.fw, self.fh, self.count = frame_w, frame_h, count
        self.w, self.h = frame_w * count, frame_h
        self.px = [[[0.0, 0.0, 0.0, 0.0] for _ in range(self.w)] for _ in range(self.h)]

    def blend(self, x, y, color, alpha):
        """Paints over a pixel with straight alpha."""
        if alpha <= 0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        p = self.px[y][x]
        a = alpha * color[3]
        out_a = a + p[3] * (1 - a)
        if out_a <= 0:
            return
        for i in range(3):
            p[i] = (color[i] * a + p[i] * p[3] * (1 - a)) / out_a
        p[3] = out_a

    def shape(self, frame, inside):
        """inside(u, v) -> (colour, alpha) or None, with u, v pixel centres within the frame."""
        x0 = frame * self.fw
        for y in range(self.fh):
            for x in range(self.fw):
                hit = inside(x + 0.5, y + 0.5)
                if hit:
                    self.blend(x0 + x, y, hit[0], hit[1])

    def save(self, path):
        rows = [[tuple(int(round(max(0.0, min(1.0, c)) * 255)) for c in p) for p in row]
                for row in self.px]
        write_png(path, self.w, self.h, rows)


def disc(cx, cy, r, color):
    return lambda u, v: (color, coverage(math.hypot(u - cx, v - cy) - r))


def spinner():
    """Eight dots on a ring; the bright head goes round clockwise and drags a fading tail."""
    s = Sheet(32, 32, 8)
    for f in range(8):
        for i in range(8):
            age = (f - i) % 8  # 0: the head
            a = math.radians(i * 45 - 90)
            cx, cy = 16 + 11 * math.cos(a), 16 + 11 * math.sin(a)
            shade = 1.0 - age / 8.0
            col = (1.0, 0.55 + 0.4 * shade, 0.1, 0.25 + 0.75 * shade)
            s.shape(f, disc(cx, cy, 2.2 + 1.6 * shade, col))
    return s


def burst():
    """A flash that grows into a ring of sparks and fades out."""
    s = Sheet(32, 32, 6)
    for f in range(6):
        t = f / 5.0
        ring = 3 + 11 * t
        fade = 1.0 - t * 0.85

        def inside(u, v, ring=ring, fade=fade, t=t):
            d = math.hypot(u - 16, v - 16)
            ang = math.atan2(v - 16, u - 16)
            spikes = 0.5 + 0.5 * math.cos(ang * 8)
            core = coverage(d - (6 * (1 - t))) * (1 - t)
            band = coverage(abs(d - ring) - (1.2 + 2.5 * spikes * (1 - t)))
            a = max(core, band * fade)
            if a <= 0:
                return None
            return ((1.0, 0.9 - 0.5 * t, 0.35 * (1 - t), 1.0), a)

        s.shape(f, inside)
    return s


def runner():
    """A fish facing right that beats its tail: lopsided, so a mirrored copy shows."""
    s = Sheet(32, 32, 4)
    for f in range(4):
        wag = [0, 4, 0, -4][f]

        def inside(u, v, wag=wag):
            body = math.hypot((u - 18) / 10.0, (v - 16) / 6.0) - 1.0
            # The tail: a triangle behind the body whose tip swings up and down.
            tx, ty = 7.5, 16 + wag
            inside_tail = u < 12 and abs(v - ty - (u - tx) * wag * -0.1) < (12 - u) * 0.8
            eye = math.hypot(u - 23, v - 14) - 1.6
            if eye < 0.5:
                return ((0.05, 0.05, 0.1, 1.0), coverage(eye))
            if body < 0.08:
                return ((0.2, 0.75, 0.95, 1.0), coverage(body * 6.0))
            if inside_tail and u > 2:
                return ((0.1, 0.5, 0.85, 1.0), 1.0)
            return None

        s.shape(f, inside)
    return s


def ball():
    """A ball that squashes and stretches, one shape per frame."""
    s = Sheet(24, 24, 4)
    for f, (rx, ry) in enumerate([(8, 8), (9.5, 6.5), (8, 8), (6.5, 9.5)]):

        def inside(u, v, rx=rx, ry=ry):
            d = math.hypot((u - 12) / rx, (v - 12) / ry) - 1.0
            shine = math.hypot(u - 9, v - 9) < 2.5
            col = (1.0, 1.0, 0.9, 1.0) if shine else (0.45, 0.9, 0.35, 1.0)
            return (col, coverage(d * min(rx, ry)))

        s.shape(f, inside)
    return s


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "resources",
                                                             "animations")
    os.makedirs(out, exist_ok=True)
    for name, make in (("spinner", spinner), ("burst", burst), ("runner", runner), ("ball", ball)):
        sheet = make()
        path = os.path.join(out, name + ".png")
        sheet.save(path)
        print("wrote", os.path.normpath(path), "%dx%d" % (sheet.w, sheet.h))


if __name__ == "__main__":
    main()
