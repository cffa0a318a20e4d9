"""Road blocks: resources/prefabs/roadpatch/roadBlock{,1,2}.yaml, each 1392 long from z = 0 to
z = -1392 in its own space."""
import math
import random
from emit import *

L = 1392.0
TILE = 58.0            # verge tiles: 24 per block
ROAD_MAT = "materials/gameplay/road"
KERB_MAT = "materials/gameplay/kerb"
DASH_MAT = "materials/gameplay/lanedash"
WATER_MAT = "materials/gameplay/water"
CONCRETE = "#a3a39e"
RAIL = "#d8dadc"
STEEL = "#5d6f7a"

LEVELS = {
    "Level1": ("grass", "materials/gameplay/grassverge",
               [("tree_jungle", 5, (0.8, 1.3)), ("tree_tall", 3, (0.8, 1.2)), ("palm", 3, (0.8, 1.2)),
                ("bush", 3, (0.7, 1.4)), ("rock", 1, (0.6, 1.5))],
               "fence"),
    "Level2": ("snow", "materials/gameplay/snowverge",
               [("pine_snow", 7, (0.8, 1.4)), ("rock_snow", 2, (0.6, 1.5)), ("snowdrift", 2, (0.8, 2.0))],
               None),
    "Level3": ("dry", "materials/gameplay/dryverge",
               [("cactus", 4, (0.8, 1.3)), ("rock_dry", 3, (0.6, 1.8)), ("deadtree", 2, (0.8, 1.3)),
                ("drybush", 3, (0.7, 1.3))],
               "fence"),
}


def strip(name, x, y, width, material, tile, color=None):
    """A road-strip mesh down the whole block (rows every 12 units, so fog reads right)."""
    return Obj(name, [x, y, -L / 2], comps=[mr({"primitive": "road", "width": width, "length": L,
                                               "segments": 116, "tile": tile}, color, material)])


def road_surface():
    kids = [strip("road", 0, 0, 14, ROAD_MAT, 14),
            strip("lane_L", 2.33, 0.03, 0.22, DASH_MAT, 9),
            strip("lane_R", -2.33, 0.03, 0.22, DASH_MAT, 9),
            strip("edge_L", 6.65, 0.03, 0.2, PAINT, 14, "#ecebe4"),
            strip("edge_R", -6.65, 0.03, 0.2, PAINT, 14, "#ecebe4"),
            strip("kerbtop_L", 7.5, 0.301, 0.5, KERB_MAT, 4),
            strip("kerbtop_R", -7.5, 0.301, 0.5, KERB_MAT, 4)]
    # Kerb stones under the striped tops, in 48-unit lengths (short enough for fog and culling).
    n = 29
    seg = L / n
    for side, x in (("L", 7.5), ("R", -7.5)):
        for i in range(n):
            kids.append(box(f"kerb_{side}{i}", [x, 0.15, -(i + 0.5) * seg], [0.5, 0.3, seg - 0.3],
                            CONCRETE))
    return empty("roadsurface", children=kids)


ARCH_RISE = 19.0


def bridge(bz):
    """A bridge over a river across the block at z = bz (centre). The object carries the
    environment-switch trigger at the bridge's entry."""
    span = 116.0
    kids = [
        Obj("river", [0, -0.07, bz], comps=[mr({"primitive": "plane", "width": 800, "depth": 113,
                                                "subdivisions": 24}, None, WATER_MAT)]),
        box("deck", [0, -0.35, bz], [16.6, 0.6, span], CONCRETE),
    ]
    for side, sx in (("L", 1), ("R", -1)):
        kids.append(box(f"girder_{side}", [sx * 8.45, -0.25, bz], [0.5, 1.3, span], STEEL))
        kids.append(box(f"toprail_{side}", [sx * 8.45, 1.25, bz], [0.16, 0.16, span], RAIL))
        kids.append(box(f"midrail_{side}", [sx * 8.45, 0.75, bz], [0.1, 0.1, span], RAIL))
        for i in range(30):
            z = bz - span / 2 + i * (span / 29)
            kids.append(box(f"post_{side}{i}", [sx * 8.45, 0.75, z], [0.18, 1.1, 0.18], RAIL))
        for j, dz in enumerate((-38, -13, 13, 38)):
            kids.append(box(f"pier_{side}{j}", [sx * 6.5, -2.4, bz + dz], [1.4, 4.0, 1.4],
                            "#8e8e89"))
        # An arch truss over each side, so the bridge reads from far away. Its rise keeps the
        # cross beams above the highest follow camera (13), which passes under them.
        for k in range(9):
            a = (k - 4) / 4.0
            y = ARCH_RISE * (1 - a * a) + 1.3
            kids.append(box(f"hanger_{side}{k}", [sx * 8.45, y / 2 + 0.6, bz + a * 50],
                            [0.14, y - 1.2, 0.14], STEEL))
        for k in range(8):
            a0, a1 = (k - 4) / 4.0, (k - 3) / 4.0
            y0, y1 = ARCH_RISE * (1 - a0 * a0) + 1.3, ARCH_RISE * (1 - a1 * a1) + 1.3
            dz, dy = (a1 - a0) * 50, y1 - y0
            ang = math.degrees(math.atan2(dy, dz))
            kids.append(box(f"arch_{side}{k}", [sx * 8.45, (y0 + y1) / 2, bz + (a0 + a1) * 25],
                            [0.4, 0.4, math.hypot(dz, dy) + 0.3], STEEL, rot=[-ang, 0, 0]))
    for k in (-1, 0, 1):
        a = k * 0.5
        y = ARCH_RISE * (1 - a * a) + 1.3 - 0.4
        kids.append(box(f"crossbeam{k + 1}", [0, y, bz + k * 25], [17.2, 0.35, 0.35], STEEL))
    kids.append(Obj("bridgetrigger", [0, 3, bz + span / 2 - 3],
                    comps=[{"BoxCollider": {"isTrigger": True, "size": [16, 6, 6]}}]))
    return Obj("bridge", tag="tagBridgeStart",
               comps=[{"Rigidbody": {"isKinematic": True, "useGravity": False}},
                      {"ChangeRoadEnv": {"matGroundJungle": "materials/gameplay/grassground",
                                         "matGroundSnow": "materials/gameplay/snowground",
                                         "matGroundDry": "materials/gameplay/dryground",
                                         "rain": {"ref": "/Main Camera/rain"},
                                         "snow": {"ref": "/Main Camera/snow"}}}],
               children=kids,
               comment="The bridge. Its trigger (a child, across the road where it enters the bridge)\n"
                       "is part of the bridge's body, so components on the bridge itself hear it.")


def verges(level_mat, bz):
    kids = []
    for side, x in (("L", 20), ("R", -20)):
        for i in range(24):
            z = -(i + 0.5) * TILE
            if abs(z - bz) < TILE / 2 + 23:
                continue  # the river runs here
            kids.append(Obj(f"verge_{side}{i}", [x, -0.03, z],
                            comps=[mr({"primitive": "plane", "width": 40, "depth": TILE,
                                       "subdivisions": 2}, None, level_mat)]))
    return kids


def scenery(rng, kinds, fence, bz, key):
    total = sum(w for _, w, _ in kinds)
    kids = []
    count = 0
    for side, sx in (("L", 1), ("R", -1)):
        z = -6.0 - rng.uniform(0, 10)
        while z > -L + 6:
            if abs(z - bz) > 64:
                r = rng.uniform(0, total)
                for name, w, (s0, s1) in kinds:
                    r -= w
                    if r <= 0:
                        break
                near = rng.random() < 0.35
                x = sx * (rng.uniform(11.5, 20) if near else rng.uniform(20, 95))
                kids.append(Obj(name=f"{name}{count}", template=f"prefabs/scenery/{name}",
                                pos=[x, 0, z], rot=[0, round(rng.uniform(0, 360)), 0],
                                scale=round(rng.uniform(s0, s1), 2)))
                count += 1
            z -= rng.uniform(6, 14)
        if fence:
            z = -30 - rng.uniform(0, 60)
            while z > -L + 60:
                run = rng.randint(3, 7)
                if all(abs(z - 8 * k - bz) > 66 for k in range(run)):
                    for k in range(run):
                        kids.append(Obj(name=f"fence{count}", template=f"prefabs/scenery/{fence}",
                                        pos=[sx * 10.5, 0, z - 8 * k - 4]))
                        count += 1
                z -= 8 * run + rng.uniform(120, 260)
    return kids


def common_roadside(rng, bz):
    kids = []
    z = -25.0
    i = 0
    while z > -L:
        if abs(z - bz) > 62:
            kids.append(Obj(name=f"pole{i}", template="prefabs/scenery/pole", pos=[-10.2, 0, z]))
            i += 1
        z -= 50
    for j, z in enumerate((-200, -560, -980, -1300)):
        if abs(z - bz) > 70:
            side = 1 if j % 2 == 0 else -1
            kids.append(Obj(name=f"sign{j}", template="prefabs/scenery/sign", pos=[side * 9.2, 0, z]))
    return empty("roadside", children=kids)


def block(suffix, bz, seed, active="Level1", out=None):
    rng = random.Random(seed)
    track_name = "track_jungle" + suffix
    levels = []
    for lname, (env, mat, kinds, fence) in LEVELS.items():
        lv = empty(lname, active=(lname == active), comps=["ExclusiveSibling"],
                   children=verges(mat, bz) + scenery(random.Random(seed * 10 + len(levels)), kinds,
                                                      fence, bz, lname))
        levels.append(lv)
    # The kinematic body makes the trigger child a part of the block, so components on the
    # block's root hear the vehicle pass it.
    root = Obj(comps=[{"Rigidbody": {"isKinematic": True, "useGravity": False}}, "roadgenerator"], children=[
        road_surface(),
        common_roadside(rng, bz),
        bridge(bz),
        empty(track_name, children=levels,
              comment="Verges and scenery of the three environments: grass, snow, dry."),
        Obj("trigger", [0, 5, -L + 14],
            comps=[{"BoxCollider": {"isTrigger": True, "size": [22, 10, 4]}}],
            comment="Touched by the vehicle as it leaves the block (a part of the block's body):\n"
                    "the block may then be moved ahead without pulling the road from under it."),
    ])
    header = (f"Road block{(' ' + suffix) if suffix else ''}: 1392 units of road from z = 0 to "
              "z = -1392 (its own space),\n14 wide with three lanes, kerbs at x = +-7.5, a bridge "
              f"over a river at z = {int(bz)}, roadside\nscenery per environment under "
              f"{track_name}/Level1..3 (grass, snow, dry; Level1 active).\n"
              "The root's kinematic body makes the child \"trigger\" (near the block's far end) a part\n"
              "of the block, so a component on the root hears the vehicle pass it; the bridge has its\n"
              "own body for its \"bridgetrigger\" the same way.")
    write(out or f"resources/prefabs/roadpatch/roadBlock{suffix}.yaml", template_text(header, root))


def build():
    block("", -812, 101)
    block("1", -522, 202)
    block("2", -1102, 303)


if __name__ == "__main__":
    build()
