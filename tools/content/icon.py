"""The game's icon, resources/icons/ironroad.png (256 x 256): an armoured vehicle seen from
behind on a road running into a dusk sky. The window shows it, and the install puts it where
desktops look for application icons. Run: cd tools/content && python3 icon.py (same bytes each
time)."""
import math

from images import coverage, hex_rgb, mix, over, polygon_coverage, rounded_box_distance, write_png

SIZE = 256


def box(x, y, left, top, right, bottom, radius):
    """Coverage of a rounded box given by its edges (pixels)."""
    d = rounded_box_distance(x - left, y - top, right - left, bottom - top, radius)
    return coverage(d)


def scaled(points):
    return [(px * SIZE, py * SIZE) for px, py in points]


HULL = scaled([(0.30, 0.64), (0.70, 0.64), (0.75, 0.86), (0.25, 0.86)])
BARREL = scaled([(0.468, 0.60), (0.532, 0.60), (0.514, 0.33), (0.486, 0.33)])


def pixel(x, y):
    s = SIZE
    horizon = 0.52 * s
    frame = box(x, y, 0, 0, s, s, 0.19 * s)
    if frame <= 0:
        return (0, 0, 0, 0)
    if y < horizon:
        c = mix(hex_rgb("#0b1220"), hex_rgb("#3a3d5c"), (y / horizon) ** 1.5)
        glow = math.exp(-((x - s / 2) ** 2 / (0.45 * s) ** 2 + (y - horizon) ** 2 / (0.2 * s) ** 2))
        c = mix(c, hex_rgb("#f08a3c"), 0.8 * glow)
        c = mix(c, hex_rgb("#ffd08a"), coverage(math.hypot(x - s / 2, y - horizon) - 0.13 * s))
    else:
        depth = (y - horizon) / (s - horizon)
        c = mix(hex_rgb("#1a1d22"), hex_rgb("#0c0d10"), depth)
        half = s * (0.03 + 0.47 * depth)
        c = mix(c, hex_rgb("#34383f"), coverage(abs(x - s / 2) - half))
        # the kerb lines and the centre dashes, closer together towards the horizon
        c = mix(c, hex_rgb("#c9c9c9"), coverage(abs(abs(x - s / 2) - half * 0.93) - 0.5 - 2 * depth))
        if math.sin(3.0 / max(depth, 0.03)) > 0.2:
            c = mix(c, hex_rgb("#e8c35a"), coverage(abs(x - s / 2) - 0.5 - 3.5 * depth))
    px = c + (1.0,)

    outline = hex_rgb("#07080a") + (1.0,)
    # tracks, the hull, the barrel, then the turret over the barrel's foot
    for left, right in ((0.18, 0.33), (0.67, 0.82)):
        px = over(px, outline, box(x, y, left * s - 3, 0.60 * s - 3, right * s + 3, 0.92 * s + 3,
                                   0.05 * s))
        px = over(px, hex_rgb("#262a24") + (1,), box(x, y, left * s, 0.60 * s, right * s,
                                                     0.92 * s, 0.04 * s))
        # tread bars
        if left * s + 4 < x < right * s - 4 and math.sin(y / s * 90) > 0.55:
            px = over(px, hex_rgb("#3b4038") + (1,), box(x, y, left * s, 0.60 * s, right * s,
                                                         0.92 * s, 0.04 * s))
    hull = polygon_coverage(x, y, HULL)
    px = over(px, mix(hex_rgb("#8a9a48"), hex_rgb("#4f5a2a"), (y - 0.64 * s) / (0.22 * s)) + (1,),
              hull)
    for lx in (0.31, 0.64):  # rear lights
        px = over(px, hex_rgb("#ff3b2f") + (1,), box(x, y, lx * s, 0.77 * s, (lx + 0.05) * s,
                                                     0.81 * s, 2))
    px = over(px, outline, polygon_coverage(x, y, scaled([(0.455, 0.61), (0.545, 0.61),
                                                          (0.522, 0.315), (0.478, 0.315)])))
    px = over(px, hex_rgb("#5d6a30") + (1,), polygon_coverage(x, y, BARREL))
    px = over(px, outline, box(x, y, 0.345 * s - 3, 0.53 * s - 3, 0.655 * s + 3, 0.70 * s + 3,
                               0.07 * s))
    turret = box(x, y, 0.345 * s, 0.53 * s, 0.655 * s, 0.70 * s, 0.06 * s)
    px = over(px, mix(hex_rgb("#a3b457"), hex_rgb("#6b7a3a"), (y - 0.53 * s) / (0.17 * s)) + (1,),
              turret)
    return px[:3] + (px[3] * frame,)


def main():
    rows = [[pixel(i + 0.5, j + 0.5) for i in range(SIZE)] for j in range(SIZE)]
    write_png("resources/icons/ironroad.png", SIZE, SIZE, rows)


if __name__ == "__main__":
    main()
