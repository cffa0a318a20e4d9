"""Obstacles, enemy vehicles, pickups, phase markers and effects."""
from emit import *
from combat import blast, enemy_gun, weapon_zone, EXPL, pooled_small_explosion

GOLD = "materials/gameplay/gold"
FLASH = "materials/gameplay/flash"
DARK = "#262628"
TYRE = "#1f1f21"
WOOD = "#9a6b3c"
CONCRETE = "#b2b0a8"
YELLOW = "#e8b820"
RED = "#c8261c"
WHITE = "#efefea"


def collider_of(x0, x1, h, d, trigger=False, y0=0.0):
    c = {"size": [x1 - x0, h, d], "center": [(x0 + x1) / 2, y0 + h / 2, 0]}
    if trigger:
        c = {"isTrigger": True, **c}
    return {"BoxCollider": c}


# --- obstacles --------------------------------------------------------------------------------

def striped_board(name, x0, x1, y, h, n, a=RED, b=WHITE, depth=0.12, z=0):
    seg = (x1 - x0) / n
    return [box(f"{name}{i}", [x0 + (i + 0.5) * seg, y, z], [seg, h, depth], a if i % 2 == 0 else b)
            for i in range(n)]


def barricade(sx):
    x0, x1 = (0.4, 6.9) if sx > 0 else (-6.9, -0.4)
    parts = []
    for i, x in enumerate((x0 + 0.4, (x0 + x1) / 2, x1 - 0.4)):
        parts.append(box(f"legA{i}", [x, 0.7, 0.35], [0.14, 1.5, 0.14], DARK, rot=[-18, 0, 0]))
        parts.append(box(f"legB{i}", [x, 0.7, -0.35], [0.14, 1.5, 0.14], DARK, rot=[18, 0, 0]))
    parts += striped_board("board", x0, x1, 1.15, 0.38, 7, z=0.1)
    parts += striped_board("lower", x0, x1, 0.55, 0.3, 7, a=WHITE, b=RED, z=0.22)
    parts.append(box("lamp0", [x0 + 0.3, 1.5, 0.1], [0.2, 0.2, 0.2], "#ffb020", material=GLOW))
    parts.append(box("lamp1", [x1 - 0.3, 1.5, 0.1], [0.2, 0.2, 0.2], "#ffb020", material=GLOW))
    return parts, collider_of(x0, x1, 1.7, 1.2)


def jersey(name, x, colour=CONCRETE, stripe=True):
    kids = [box(f"{name}_base", [x, 0.35, 0], [1.85, 0.7, 0.8], colour),
            box(f"{name}_top", [x, 0.95, 0], [1.85, 0.5, 0.4], colour)]
    if stripe:
        kids += [box(f"{name}_s{i}", [x - 0.66 + i * 0.44, 0.95, 0.205], [0.22, 0.5, 0.02],
                     YELLOW if i % 2 == 0 else DARK) for i in range(4)]
    return kids


def jersey_mid():
    parts = jersey("left", 0.95) + jersey("right", -0.95)
    return parts, collider_of(-1.9, 1.9, 1.2, 0.8)


def concrete(sx):
    parts = []
    xs = [sx * (1.5 + 1.95 * i) for i in range(3)]
    for i, x in enumerate(xs):
        parts.append(box(f"block{i}", [x, 0.9, 0], [1.8, 1.8, 1.8], CONCRETE))
        parts.append(box(f"stripe{i}", [x, 1.25, 0.91], [1.8, 0.35, 0.02], YELLOW))
        parts.append(box(f"stripe{i}b", [x, 0.65, 0.91], [1.8, 0.2, 0.02], DARK))
    lo, hi = sorted((sx * 0.55, sx * 6.35))
    return parts, collider_of(lo, hi, 1.8, 1.8)


def crate(name, pos, s=1.5, colour=WOOD):
    x, y, z = pos
    return [box(name, [x, y + s / 2, z], [s, s, s], colour),
            box(name + "_band", [x, y + s / 2, z], [s + 0.04, 0.22, s + 0.04], "#6b4726"),
            box(name + "_bandv", [x, y + s / 2, z], [0.22, s + 0.04, s + 0.04], "#6b4726")]


def crates(sx):
    parts = []
    parts += crate("crate0", [sx * 1.4, 0, 0.2])
    parts += crate("crate1", [sx * 3.0, 0, -0.1])
    parts += crate("crate2", [sx * 4.6, 0, 0.15])
    parts += crate("crate3", [sx * 6.0, 0, -0.2], 1.2, "#8a5d33")
    parts += crate("crate4", [sx * 2.2, 1.5, 0.05], 1.3, "#a87a45")
    parts += crate("crate5", [sx * 4.0, 1.5, 0.0], 1.4)
    lo, hi = sorted((sx * 0.6, sx * 6.65))
    return parts, collider_of(lo, hi, 2.9, 1.8)


def drum(name, x, z, colour):
    return [cyl(name, [x, 0.6, z], 0.42, 1.2, colour),
            cyl(name + "_rim", [x, 0.8, z], 0.44, 0.08, DARK),
            cyl(name + "_rim2", [x, 0.4, z], 0.44, 0.08, DARK)]


def drums(xs_zs):
    parts = []
    cols = ["#b8321e", "#2a5fa8", "#c9a023", "#b8321e", "#3c6e3a", "#2a5fa8", "#b8321e"]
    for i, (x, z) in enumerate(xs_zs):
        parts += drum(f"drum{i}", x, z, cols[i % len(cols)])
    xs = [x for x, _ in xs_zs]
    return parts, collider_of(min(xs) - 0.45, max(xs) + 0.45, 1.2, 1.8)


def sandbags(sx):
    parts = []
    n = 0
    for row, (y, off) in enumerate(((0.2, 0.0), (0.55, 0.35), (0.9, 0.0), (1.25, 0.35))):
        for i in range(7 if off == 0 else 6):
            x = sx * (0.9 + off + i * 0.82)
            parts.append(sphere(f"bag{n}", [x, y, 0.25 if row % 2 else -0.1], 0.45,
                                "#b59d6a" if (i + row) % 3 else "#a48c5c", squash=[1.8, 0.75, 1.1]))
            n += 1
    parts.append(Obj("flag", [sx * 6.2, 1.8, 0], children=[
        cyl("staff", [0, 0.6, 0], 0.04, 2.6, DARK),
        box("cloth", [sx * -0.45, 1.6, 0], [0.9, 0.55, 0.03], RED)]))
    lo, hi = sorted((sx * 0.35, sx * 6.55))
    return parts, collider_of(lo, hi, 1.6, 1.3)


def hedgehog(name, x):
    kids = []
    for i, rot in enumerate(([0, 0, 55], [0, 0, -55], [55, 90, 0])):
        kids.append(box(f"{name}_beam{i}", [x, 0.85, 0], [0.28, 2.3, 0.28], "#6e4a35", rot=rot))
    return kids


def tanktraps(sx):
    parts = hedgehog("trap0", sx * 1.3) + hedgehog("trap1", sx * 3.4) + hedgehog("trap2", sx * 5.5)
    lo, hi = sorted((sx * 0.3, sx * 6.5))
    return parts, collider_of(lo, hi, 1.8, 1.6)


def obstacle(name, doc, built):
    parts, col = built
    root = Obj(None, tag="tagObstacles", comps=[col], children=parts)
    write(f"resources/prefabs/obstacles/{name}.yaml",
          template_text(f"Obstacle: {doc}\nStands on the road at its origin; x > 0 is the left "
                        "of the road as the player sees it.", root))


OBSTACLES = [
    ("barricade_L", "striped road barricade over the left half of the road.", lambda: barricade(1)),
    ("barricade_R", "striped road barricade over the right half of the road.", lambda: barricade(-1)),
    ("jersey_mid", "two concrete barriers in the middle of the road.", jersey_mid),
    ("concrete_L", "striped concrete blocks on the left.", lambda: concrete(1)),
    ("concrete_R", "striped concrete blocks on the right.", lambda: concrete(-1)),
    ("crates_L", "a stack of wooden crates on the left.", lambda: crates(1)),
    ("crates_R", "a stack of wooden crates on the right.", lambda: crates(-1)),
    ("drums_mid", "oil drums in the middle.",
     lambda: drums([(-1.3, 0.3), (-0.4, -0.2), (0.5, 0.25), (1.35, -0.15), (0.0, 0.7)])),
    ("drums_L", "oil drums on the left.",
     lambda: drums([(1.0, 0.0), (1.9, 0.4), (2.8, -0.1), (3.7, 0.3), (4.6, -0.2), (5.5, 0.2),
                    (6.3, -0.1)])),
    ("sandbags_L", "a sandbag wall on the left.", lambda: sandbags(1)),
    ("sandbags_R", "a sandbag wall on the right.", lambda: sandbags(-1)),
    ("tanktraps_R", "steel tank traps on the right.", lambda: tanktraps(-1)),
]


# --- enemy vehicles ---------------------------------------------------------------------------

def wheel(name, x, y, z, r=0.45, w=0.36):
    return cyl(name, [x, y, z], r, w, TYRE, rot=[0, 0, 90])


def wheels4(x, half_w, zf, zr, r=0.45):
    return [wheel("wheel_FL", x + half_w, r, zf, r), wheel("wheel_FR", x - half_w, r, zf, r),
            wheel("wheel_RL", x + half_w, r, zr, r), wheel("wheel_RR", x - half_w, r, zr, r)]


def mg_parts(length=1.1, mount=0.5, colour=DARK):
    """A pintle machine gun: a post, a receiver and a barrel towards +z."""
    return [box("post", [0, -mount / 2 - 0.1, 0], [0.1, mount, 0.1], colour),
            box("receiver", [0, 0, -0.1], [0.22, 0.22, 0.55], colour),
            box("shield", [0, 0.05, 0.25], [0.6, 0.4, 0.04], "#4a4d40"),
            cyl("barrel", [0, 0, length / 2], 0.05, length, colour, rot=[90, 0, 0])]


def enemy(name, doc, x, parts, size, gun, resistance, mass, spin, reach=150, multipart=False,
          weapon_path="gun"):
    """An enemy vehicle facing the player (+z): a trigger hit box counted by policecar, a body
    frozen in place until it is wrecked (then thrown up and spun about `spin`), its gun, and the
    zone ahead that starts the gun when the player drives into it."""
    w, h, d = size
    police = {"enemyResistance": resistance, "explosion": f"{EXPL}/enemyexplosion",
              "collisionExplosion": f"{EXPL}/enemyexplosion",
              "weaponList": [{"ref": weapon_path}], "forceVolume": 1300 * mass,
              "hasAdjascent": multipart}
    root = Obj(None, tag="tagObstacles", comps=[
        {"Rigidbody": {"mass": mass, "useGravity": True, "constraints": "FreezeAll"}},
        {"BoxCollider": {"isTrigger": True, "size": [w, h, d], "center": [x, h / 2, 0]}},
        {"policecar": police},
        {"RotateObject": {"rotationSpeed": spin[1], "rotaionAxis": spin[0], "enabled": False}},
        {"AudioSource": {"clip": "sounds/snd_explosion_big", "playOnAwake": False}},
        # Notes when the player first sees it, for the report of a ramming.
        {"Threat": {}},
    ], children=parts + ([gun] if gun is not None else []) +
                [weapon_zone(weapon_path, reach, start=d / 2 + 2)])
    write(f"resources/prefabs/enemies/{name}.yaml",
          template_text(f"Enemy vehicle: {doc}\nFaces the player (its front towards +z); stands on "
                        "the road at its origin, in the lane at x = " + fmt_num(x) + ".\n"
                        f"Takes {resistance} hits (a bullet 1, a rocket or grenade 3, a missile "
                        "5); its gun starts when\nthe player enters \"weaponrange\" ahead of it.",
                        root))


def mirrored(parts, x):
    """Lane variants: the parts were written for the lane at `x`; move them to -x."""
    for p in parts:
        p.pos = [p.pos[0] - 2 * x, p.pos[1], p.pos[2]]
    return parts


def jeep(x=3.4, name="jeep"):
    C, D = "#5d6a3c", "#46512c"
    body = box("body", [x, 0.95, 0], [1.8, 0.7, 3.6], C, children=[
        box("hood", [0, 0.38, 1.05], [1.7, 0.1, 1.4], D),
        box("grille", [0, 0.05, 1.81], [1.3, 0.5, 0.04], DARK),
        box("windshield", [0, 0.75, 0.35], [1.7, 0.7, 0.06], "#9fb8c8", rot=[-12, 0, 0]),
        box("seatF", [0, 0.5, -0.3], [1.5, 0.35, 0.5], DARK),
        box("seatR", [0, 0.5, -1.15], [1.5, 0.35, 0.5], DARK),
        box("rollbar", [0, 0.9, -0.75], [1.7, 0.08, 0.08], DARK),
        cyl("spare", [0, 0.2, -1.88], 0.42, 0.3, TYRE, rot=[90, 0, 0]),
        box("lampL", [0.6, 0.25, 1.82], [0.22, 0.18, 0.04], "#fff2c0", material=GLOW),
        box("lampR", [-0.6, 0.25, 1.82], [0.22, 0.18, 0.04], "#fff2c0", material=GLOW),
        box("star", [0.91, 0.1, 0.0], [0.02, 0.4, 0.4], WHITE, rot=[45, 0, 0]),
        box("star2", [-0.91, 0.1, 0.0], [0.02, 0.4, 0.4], WHITE, rot=[45, 0, 0]),
    ])
    # Guns sit low enough (under 2 units) that their level rounds meet the lowest player hull.
    gun = enemy_gun(x, 1.95, -0.75, "mg", mg_parts(1.2, 0.25), 0.35)
    enemy(name, "an open military jeep with a machine gun on the rollbar.", x,
          [body] + wheels4(x, 0.95, 1.2, -1.2), [2.1, 2.6, 3.8], gun, 2, 6, ("z", 260))


def truck(x=-3.4, name="truck"):
    C, D = "#55603a", "#3f4a2a"
    body = box("body", [x, 1.2, 0], [2.3, 0.5, 6.2], D, children=[
        box("cab", [0, 0.95, 2.0], [2.3, 1.4, 1.8], C),
        box("windscreen", [0, 1.25, 2.91], [1.9, 0.6, 0.04], "#9fb8c8"),
        box("bumper", [0, -0.2, 3.12], [2.4, 0.25, 0.12], DARK),
        box("bed", [0, 0.5, -1.0], [2.3, 0.5, 4.0], C),
        box("canvas", [0, 1.45, -1.0], [2.25, 1.5, 4.0], "#6f7650"),
        box("canvasend", [0, 1.45, -3.0], [2.0, 1.3, 0.04], "#3a3f2a"),
        box("lampL", [0.8, 0.1, 3.1], [0.25, 0.2, 0.04], "#fff2c0", material=GLOW),
        box("lampR", [-0.8, 0.1, 3.1], [0.25, 0.2, 0.04], "#fff2c0", material=GLOW),
    ])
    ws = [wheel("wheel_F" + s, x + sx * 1.1, 0.55, 2.0, 0.55, 0.4) for s, sx in (("L", 1), ("R", -1))]
    ws += [wheel(f"wheel_{k}{s}", x + sx * 1.1, 0.55, z, 0.55, 0.4)
           for k, z in (("M", -0.9), ("B", -2.2)) for s, sx in (("L", 1), ("R", -1))]
    launcher = [box("base", [0, -0.25, 0], [0.9, 0.2, 0.9], DARK),
                cyl("drum", [0, 0, -0.1], 0.28, 0.5, "#3a3f2a", rot=[90, 0, 0]),
                cyl("tube", [0, 0.05, 0.55], 0.12, 1.0, DARK, rot=[90, 0, 0])]
    gun = enemy_gun(x, 1.55, 3.45, "gl", launcher, 1.4, rounds=2, lag=0.35, muzzle_z=1.1,
                    flash=0.7)
    enemy(name, "a covered army truck with a grenade launcher on the cab roof.", x,
          [body] + ws, [2.5, 3.6, 6.4], gun, 3, 12, ("x", 140))


def armoured_car():
    x, C, D = 0.0, "#6d6f5a", "#55574a"
    body = box("body", [x, 1.15, 0], [2.3, 0.9, 4.8], C, children=[
        box("nose", [0, 0.05, 2.55], [2.1, 0.6, 0.9], C, rot=[30, 0, 0]),
        box("tail", [0, 0.1, -2.5], [2.1, 0.6, 0.6], D, rot=[-25, 0, 0]),
        box("roof", [0, 0.6, 0], [2.0, 0.3, 3.2], C),
        cyl("turret", [0, 1.0, -0.2], 0.75, 0.5, D),
        box("slitL", [0.55, 0.45, 1.6], [0.5, 0.08, 0.04], DARK),
        box("slitR", [-0.55, 0.45, 1.6], [0.5, 0.08, 0.04], DARK),
    ])
    ws = [wheel(f"wheel_{k}{s}", x + sx * 1.15, 0.5, z, 0.5, 0.4)
          for k, z in (("F", 1.6), ("M", 0.0), ("B", -1.6)) for s, sx in (("L", 1), ("R", -1))]
    pod = [box("pod", [0, 0, 0.1], [1.0, 0.5, 0.9], D),
           cyl("tubeL", [0.25, 0, 0.6], 0.14, 0.4, DARK, rot=[90, 0, 0]),
           cyl("tubeR", [-0.25, 0, 0.6], 0.14, 0.4, DARK, rot=[90, 0, 0]),
           cone("noseL", [0.25, 0, 0.8], 0.12, 0.2, "#e0a020", rot=[90, 0, 0]),
           cone("noseR", [-0.25, 0, 0.8], 0.12, 0.2, "#e0a020", rot=[90, 0, 0])]
    gun = enemy_gun(x, 1.95, 1.1, "rl", pod, 1.6, rounds=1, lag=0.5, muzzle_z=1.0, flash=0.8)
    enemy("armouredcar", "a six-wheeled armoured car with a rocket pod on its turret.", x,
          [body] + ws, [2.6, 3.1, 5.2], gun, 5, 14, ("z", 120))


def police(x=3.2, name="policecar"):
    body = box("body", [x, 0.75, 0], [1.9, 0.6, 4.4], "#1d1f24", children=[
        box("doors", [0, 0.0, 0.0], [1.92, 0.45, 1.8], WHITE),
        box("cabin", [0, 0.55, -0.3], [1.7, 0.55, 2.2], WHITE),
        box("windows", [0, 0.55, -0.3], [1.74, 0.4, 1.9], "#2d3f52"),
        box("screen", [0, 0.55, 0.82], [1.6, 0.45, 0.06], "#4a6a85", rot=[-30, 0, 0]),
        box("lightbar", [0, 0.87, -0.2], [1.2, 0.12, 0.3], DARK),
        box("light_L", [0.35, 0.96, -0.2], [0.45, 0.14, 0.3], "#ff2a20", material=GLOW),
        box("light_R", [-0.35, 0.96, -0.2], [0.45, 0.14, 0.3], "#2a5cff", material=GLOW),
        box("lampL", [0.6, 0.0, 2.21], [0.35, 0.14, 0.04], "#fff2c0", material=GLOW),
        box("lampR", [-0.6, 0.0, 2.21], [0.35, 0.14, 0.04], "#fff2c0", material=GLOW),
        box("bullbar", [0, -0.15, 2.28], [1.6, 0.4, 0.1], DARK),
    ])
    gun = enemy_gun(x + (0.75 if x > 0 else -0.75), 1.35, 0.35, "mg",
                    [box("receiver", [0, 0, -0.1], [0.2, 0.2, 0.5], DARK),
                     cyl("barrel", [0, 0, 0.45], 0.05, 0.9, DARK, rot=[90, 0, 0])], 0.3)
    enemy(name, "a black-and-white police cruiser, a gun out of the window.", x,
          [body] + wheels4(x, 0.92, 1.4, -1.4, 0.4), [2.1, 1.9, 4.6], gun, 2, 5, ("y", 300))


def trailer_truck():
    x = -3.2
    cab = box("cab", [x, 1.35, 4.2], [2.4, 2.1, 2.4], "#8a2a22", children=[
        box("windscreen", [0, 0.45, 1.21], [2.0, 0.8, 0.04], "#9fb8c8"),
        box("grille", [0, -0.45, 1.22], [1.6, 0.8, 0.04], "#cfcfcf"),
        box("chassis", [0, -0.95, -1.4], [1.6, 0.3, 2.6], DARK),
        cyl("stack", [1.0, 1.5, -1.3], 0.12, 1.6, "#cfcfcf"),
        box("lampL", [0.85, -0.6, 1.22], [0.3, 0.2, 0.04], "#fff2c0", material=GLOW),
        box("lampR", [-0.85, -0.6, 1.22], [0.3, 0.2, 0.04], "#fff2c0", material=GLOW),
    ])
    for s, sx in (("L", 1), ("R", -1)):
        cab.children.append(wheel("wheel_F" + s, sx * 1.1, -0.8, 0.3, 0.55, 0.4))
        cab.children.append(wheel("wheel_B" + s, sx * 1.1, -0.8, -2.0, 0.55, 0.4))
    trailer = box("trailer", [x, 2.2, -3.0], [2.5, 2.6, 9.0], "#c9c9c2", children=[
        box("stripe", [0, -0.5, 0], [2.52, 0.35, 9.02], "#8a2a22"),
        box("frame", [0, -1.45, 0], [1.8, 0.3, 9.0], DARK),
    ])
    for s, sx in (("L", 1), ("R", -1)):
        for k, z in enumerate((-2.8, -3.9)):
            trailer.children.append(wheel(f"wheel_{k}{s}", sx * 1.1, -1.65, z, 0.55, 0.4))
    # The cab and the trailer break apart: each part is its own body, frozen until the truck
    # detonates and sends it flying (with a small explosion from the shared pool).
    for part, spin in ((cab, ("x", 200)), (trailer, ("z", 90))):
        part.comps += [
            {"Rigidbody": {"mass": 8, "useGravity": True, "constraints": "FreezeAll"}},
            {"AdjascentObject": {"explosion": f"{EXPL}/smallexplosion"}},
            {"RotateObject": {"rotationSpeed": spin[1], "rotaionAxis": spin[0],
                              "enabled": False}},
        ]
    cab.comps.append({"AudioSource": {"clip": "sounds/snd_explosion_small", "playOnAwake": False}})
    cab.children.append(enemy_gun(1.0 if x < 0 else -1.0, 0.35, 0.9, "tg", mg_parts(1.3, 0.2),
                                  0.6, path="cab/gun"))
    enemy("trailertruck", "a two-part lorry with a roof gun: cab and trailer fly apart.", x,
          [cab, trailer], [2.6, 3.8, 14.0], None, 4, 20, ("x", 0), multipart=True,
          weapon_path="cab/gun")


def apc(x=3.4, name="halftrack"):
    C, D = "#4f5d3f", "#3b4630"
    body = box("body", [x, 1.25, 0], [2.5, 1.2, 5.2], C, children=[
        box("glacis", [0, 0.2, 2.75], [2.4, 0.12, 1.3], C, rot=[-55, 0, 0]),
        box("roof", [0, 0.65, -0.3], [2.3, 0.12, 4.2], D),
        box("hatch", [0.5, 0.75, 0.8], [0.7, 0.08, 0.7], DARK),
        box("door", [0, 0.0, -2.61], [1.2, 0.9, 0.04], D),
        box("trackL", [1.05, -0.85, -0.4], [0.5, 0.6, 4.2], "#2b2b2d"),
        box("trackR", [-1.05, -0.85, -0.4], [0.5, 0.6, 4.2], "#2b2b2d"),
        box("number", [1.26, 0.15, -0.5], [0.02, 0.35, 0.9], WHITE),
    ])
    ws = [wheel("wheel_FL", x + 1.05, 0.45, 2.0, 0.45, 0.35),
          wheel("wheel_FR", x - 1.05, 0.45, 2.0, 0.45, 0.35)]
    gun = enemy_gun(x - 0.5 if x > 0 else x + 0.5, 2.0, 1.8, "tg",
                    [cyl("ring", [0, -0.12, -0.1], 0.45, 0.1, D)] + mg_parts(1.4, 0.1), 0.55)
    enemy(name, "a half-tracked armoured personnel carrier with a twin-shot roof gun.", x,
          [body] + ws, [2.6, 3.0, 5.6], gun, 4, 16, ("x", 160))


ENEMIES = ["jeep", "truck", "armouredcar", "policecar", "trailertruck", "halftrack",
           "jeep_R", "truck_L", "policecar_R", "halftrack_R"]


def build_enemies():
    jeep(); truck(); armoured_car(); police(); trailer_truck(); apc()
    jeep(-3.4, "jeep_R"); truck(3.4, "truck_L"); police(-3.2, "policecar_R"); apc(-3.4, "halftrack_R")


# --- pickups ----------------------------------------------------------------------------------

def cash():
    # A gold rim around a slightly thicker, darker face.
    coin = Obj("coin", [0, 1.3, 0], [90, 0, 0], comps=[mr(
        {"primitive": "cylinder", "radius": 0.85, "height": 0.16, "segments": 16}, None, GOLD)],
        children=[Obj("face", None, None, None, [mr(
            {"primitive": "cylinder", "radius": 0.62, "height": 0.2, "segments": 16}, "#d8a21a")])])
    coin.children.append(Obj("sign_front", [0, 0.11, 0], [90, 180, 0], comps=[
        {"TextMesh": {"text": "$", "characterSize": 0.9, "anchor": "middleCenter",
                      "color": [0.55, 0.36, 0.02], "bold": True}}]))
    coin.children.append(Obj("sign_back", [0, -0.11, 0], [-90, 0, 0], comps=[
        {"TextMesh": {"text": "$", "characterSize": 0.9, "anchor": "middleCenter",
                      "color": [0.55, 0.36, 0.02], "bold": True}}]))
    root = Obj(None, tag="tagCash", comps=[
        {"SphereCollider": {"isTrigger": True, "radius": 1.3, "center": [0, 1.3, 0]}},
        {"Spinner": {"degreesPerSecond": [0, 150, 0]}},
    ], children=[coin])
    write("resources/prefabs/power/cash.yaml",
          template_text("Cash pickup: a spinning gold coin standing on the road.", root))


def ammo(name, label, band, icon):
    kids = [box("crate", [0, 0.75, 0], [1.4, 1.2, 1.4], "#556035"),
            box("band", [0, 0.75, 0], [1.44, 0.3, 1.44], band),
            box("lid", [0, 1.38, 0], [1.46, 0.08, 1.46], "#434c2a"),
            empty("icon", [0, 2.3, 0], children=icon)]
    root = Obj(None, tag="tagAmmos", comps=[
        {"SphereCollider": {"isTrigger": True, "radius": 1.6, "center": [0, 1.2, 0]}},
        {"Spinner": {"degreesPerSecond": [0, 60, 0]}},
        {"resetobjects": {"isFromPool": False}},
    ], children=kids)
    write(f"resources/prefabs/power/{name}.yaml",
          template_text(f"Ammunition pickup: {label}. A crate with a bright sign of what it holds.",
                        root))


def bullets(n, colour, tip, spacing=0.32, scale=1.0):
    out = []
    for i in range(n):
        x = (i - (n - 1) / 2) * spacing
        out.append(cyl(f"case{i}", [x, 0, 0], 0.12 * scale, 0.55 * scale, colour, material=GLOW))
        out.append(cone(f"tip{i}", [x, 0.4 * scale, 0], 0.12 * scale, 0.28 * scale, tip,
                        material=GLOW))
    return out


def rocket_icon(body, nose):
    return [cyl("body", [0, 0, 0], 0.16, 1.0, body, material=GLOW),
            cone("nose", [0, 0.65, 0], 0.16, 0.35, nose, material=GLOW),
            box("finA", [0, -0.45, 0], [0.6, 0.25, 0.05], nose, material=GLOW),
            box("finB", [0, -0.45, 0], [0.05, 0.25, 0.6], nose, material=GLOW)]


def grenade_icon():
    return [sphere("body", [0, 0, 0], 0.38, "#6fbf3a", material=GLOW, squash=[1, 1.2, 1]),
            box("lever", [0.12, 0.45, 0], [0.12, 0.3, 0.12], "#d6d6d6", material=GLOW),
            cyl("ring", [-0.15, 0.5, 0], 0.12, 0.04, "#d6d6d6", rot=[90, 0, 0], material=GLOW)]


def build_power():
    cash()
    ammo("ammo_bullet_SG", "shotgun shells", "#ffd23a",
         bullets(3, "#e8402a", "#ffd23a", 0.36, 1.2))
    ammo("ammo_bullet_MG", "machine-gun rounds", "#ff9a2a", bullets(4, "#ffcf4a", "#c97a2a"))
    ammo("ammo_bullet_TG", "heavy gun rounds", "#ff5a5a",
         bullets(2, "#ffcf4a", "#9aa3ad", 0.45, 1.5))
    ammo("ammo_rocket", "rockets", "#ff3a2a", rocket_icon("#eeeeee", "#ff3a2a"))
    ammo("ammo_missile", "missiles", "#3ab8ff", rocket_icon("#ffffff", "#3ab8ff"))
    ammo("ammo_grenade", "grenades", "#8ee04a", grenade_icon())


# --- phase markers ----------------------------------------------------------------------------

# The follow camera rides 8 to 13 above the road (by vehicle) and passes under whatever spans it:
# the banner's lower edge stays this far above the highest camera, so the arch leaves the top of
# the picture well before the camera reaches it instead of sweeping through the lens.
CAMERA_CLEARANCE_TOP = 13 + 2.0


def marker(name, label, colour):
    z = 0
    banner_y = CAMERA_CLEARANCE_TOP + 0.9      # 1.8 high
    beam_y = banner_y + 1.2
    top = beam_y + 0.3
    kids = [
        box("pillar_L", [9.2, top / 2, z], [1.0, top, 1.0], "#3a3a3c"),
        box("pillar_R", [-9.2, top / 2, z], [1.0, top, 1.0], "#3a3a3c"),
        box("beam", [0, beam_y, z], [19.4, 0.6, 0.8], "#3a3a3c"),
        box("banner", [0, banner_y, z], [15.0, 1.8, 0.25], colour, sized=True, children=[
            Obj("text", [0, 0, 0.14], [0, 180, 0], comps=[
                {"TextMesh": {"text": label, "characterSize": 1.1, "anchor": "middleCenter",
                              "color": [1, 1, 1], "bold": True}}])]),
        box("lamp_L", [9.2, top + 0.25, z], [0.5, 0.5, 0.5], colour, material=GLOW),
        box("lamp_R", [-9.2, top + 0.25, z], [0.5, 0.5, 0.5], colour, material=GLOW),
    ]
    for s, sx in (("L", 1), ("R", -1)):
        kids += striped_board(f"stripe_{s}", sx * 8.7 - 0.0001, sx * 9.7, 1.0, 0.4, 1,
                              a=colour, z=z + 0.51)
    root = Obj(None, comps=[{"BoxCollider": {"isTrigger": True, "size": [16, 6, 8],
                                             "center": [0, 3, z]}},
                            {"resetobjects": {"isFromPool": False}}], children=kids)
    write(f"resources/prefabs/obstacles/{name}.yaml", template_text(
        f"Phase marker \"{label}\": an arch over the road with a trigger across it. The spawner\n"
        "places it its phase distance ahead of the main camera (scriptObject's createtrack), and it\n"
        "is removed once it has fallen behind the camera. The banner hangs above the highest\n"
        "follow camera, which passes under it.", root))


def build_markers():
    marker("lowdiff", "LOW THREAT", "#3aa845")
    marker("middiff", "MEDIUM THREAT", "#e6a21e")
    marker("highdiff", "HIGH THREAT", "#d0302a")


# --- effects ----------------------------------------------------------------------------------

def small_explosion():
    return blast(0.9, flash=False)


def build_effects():
    write("resources/Prefabs/Effects/explosions/smallexplosion.yaml", template_text(
        "A small explosion: fire, smoke and sparks, with a bang, while it is active (pooled).",
        Obj(None, comps=[{"AudioSource": {"clip": "sounds/snd_explosion_small",
                                          "playOnAwake": True, "volume": 0.6}}],
            children=small_explosion())))
    write("resources/Prefabs/Effects/explosions/fireafterexplosion.yaml", template_text(
        "The fire of a burning wreck, left where the player's vehicle was destroyed; it burns\n"
        "for 8 s and removes itself.",
        Obj(None, comps=[{"AutoDestroy": {"time": 8, "isFromPool": False}}], children=[
            Obj("fire", [0, -0.5, 0], comps=[{"ParticleSystem": {
                "preset": "fire", "sizeScale": 2.6, "rateScale": 2.5,
                "shapeSize": [2.6, 0.6, 4.5]}}]),
            Obj("embers", [0, 0, 0], comps=[{"ParticleSystem": {"preset": "sparks",
                                                                 "rateScale": 0.6}}]),
            Obj("smoke", [0, 2.0, 0], comps=[{"ParticleSystem": {
                "preset": "smoke", "sizeScale": 2.4, "rateScale": 2.0,
                "shapeSize": [2, 0.6, 3.5]}}]),
        ])))


def build():
    for name, doc, fn in OBSTACLES:
        obstacle(name, doc, fn())
    build_enemies()
    build_power()
    build_markers()
    build_effects()


if __name__ == "__main__":
    build()
