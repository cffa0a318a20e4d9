"""Armed obstacles of the obstacle pool: roadside turrets, helicopters and parked tanks."""
import math

from emit import *
from combat import (EXPL, TURRET_BULLET_SPEED, blast, enemy_gun, fire_warning, machine_gun, muzzle,
                    weapon_zone)

DARK = "#262628"
CONCRETE = "#a9a79f"
SAND = "#b59d6a"
OLIVE = "#56603c"
YELLOW = "#e8b820"

# Turrets and helicopters fire one aimed double shot from far up the road and nothing after it
# (the next burst would come long after the recycler took them): a round fired from close by,
# or from beside or behind the player once passed, arrives before anyone can see it. From
# AIMED_REACH away a turret's round is in sight for most of a second.
AIMED_REACH = 330
ONE_BURST = 60.0


def write_obstacle(name, doc, root):
    write(f"resources/prefabs/obstacles/{name}.yaml", template_text(
        f"Obstacle: {doc}\nPlaced on the road at its origin; x > 0 is the left of the road as "
        "the player sees it.", root))


def aiming_head(name, pos, parts, gun, gun_path, angle=6):
    """A head that SentryGun keeps turned towards the player. SentryGun orders "Fire" from its
    own object on every aimed frame, from the moment it appears far up the road; the head's own
    MachineGun therefore fires nothing (no rounds per burst) and the real gun below it, started
    by the weapon-range zone, fires only once the player is close."""
    return Obj(name, pos, children=list(parts) + [gun], comps=[
        {"SentryGun": {"shootAngleDistance": angle, "roundSpeed": TURRET_BULLET_SPEED}},
        {"MachineGun": {"guntype": "rocketlauncher", "roundsPerShot": 0, "isPlayerBullet": False,
                        "bullet": "prefabs/projectiles/enemybullet",
                        "PrimaryShootPoint": {"ref": f"{gun_path}/muzzle"}}},
    ])


def destructible(resistance, mass, spin, weapon_path, explosion="turretexplosion"):
    return [
        {"Rigidbody": {"mass": mass, "useGravity": True, "constraints": "FreezeAll"}},
        {"policecar": {"enemyResistance": resistance, "explosion": f"{EXPL}/{explosion}",
                       "collisionExplosion": f"{EXPL}/{explosion}",
                       "weaponList": [{"ref": weapon_path}], "forceVolume": 1200 * mass,
                       "changeColorAfterCrash": False}},
        {"RotateObject": {"rotationSpeed": spin[1], "rotaionAxis": spin[0], "enabled": False}},
        {"AudioSource": {"clip": "sounds/snd_explosion_big", "playOnAwake": False}},
    ]


# --- roadside turret --------------------------------------------------------------------------

def turret(name, sx):
    x = sx * 9.6
    # Dark grey with yellow hazard bands and a red lamp: it reads against trees and grass.
    head_parts = [
        box("housing", [0, 0, 0], [2.2, 1.3, 2.4], "#4a4d52"),
        box("bandL", [1.11, 0, 0], [0.02, 0.35, 2.4], YELLOW),
        box("bandR", [-1.11, 0, 0], [0.02, 0.35, 2.4], YELLOW),
        box("visor", [0, 0.3, 1.21], [1.6, 0.3, 0.04], "#1a1a1a"),
        box("lamp", [0, 0.8, 0.2], [0.4, 0.3, 0.4], "#ff3020", material=GLOW),
    ]
    barrels = [cyl("barrelL", [0.35, 0, 1.5], 0.09, 2.2, DARK, rot=[90, 0, 0]),
               cyl("barrelR", [-0.35, 0, 1.5], 0.09, 2.2, DARK, rot=[90, 0, 0]),
               box("breech", [0, 0, 0.3], [1.0, 0.45, 0.6], DARK)]
    gun = enemy_gun(0, -0.1, 0.2, "tg", barrels, ONE_BURST, muzzle_z=2.7, flash=1.0,
                    clip="snd_turret_shot", path="head/gun", bullet="turretbullet")
    fire_warning(gun, "head/gun", "weaponrange", 3.0)
    head = aiming_head("head", [x, 2.75, 0], head_parts, gun, "head/gun")
    base = [
        cyl("pad", [x, 0.15, 0], 1.7, 0.3, CONCRETE),
        cyl("pillar", [x, 1.1, 0], 0.45, 1.7, "#6b6f5a"),
        box("stripe", [x, 1.3, 0], [0.95, 0.3, 0.95], YELLOW),
        cyl("ring", [x, 2.0, 0], 0.9, 0.2, DARK),
    ]
    for i in range(8):
        a = math.radians(i * 45 + 22.5)
        base.append(sphere(f"bag{i}", [x + 1.45 * math.cos(a), 0.45, 1.45 * math.sin(a)], 0.42,
                           SAND if i % 2 else "#a48c5c", squash=[1.6, 0.8, 1.1],
                           rot=[0, -i * 45 - 22.5 + 90, 0]))
    root = Obj(None, tag="tagObstacles", comps=[
        {"BoxCollider": {"isTrigger": True, "size": [3.0, 3.6, 3.0], "center": [x, 1.8, 0]}},
        *destructible(4, 10, ("y", 320), "head/gun"),
    ], children=base + [head, weapon_zone("head/gun", AIMED_REACH, start=50)])
    write_obstacle(name, "a roadside gun turret on a pillar, beside the road on the "
                   + ("left" if sx > 0 else "right") + ".\nIt turns to follow the player and "
                   "opens fire, a round a second, when the player comes within 260;\nfour hits "
                   "destroy it. A glow at its muzzle lights half a second before it fires.", root)


# --- helicopter -------------------------------------------------------------------------------

def helicopter(name, sx):
    x = sx * 10.0
    body = "#39443a"
    kids = [
        sphere("fuselage", [0, 1.2, 0.2], 1.2, body, squash=[1.0, 0.85, 1.7]),
        sphere("canopy", [0, 1.45, 1.55], 0.75, "#7fa6bf", squash=[1.2, 0.8, 1.0]),
        box("boom", [0, 1.45, -2.6], [0.38, 0.38, 3.6], body),
        box("fin", [0, 2.0, -4.2], [0.08, 1.0, 0.7], body),
        box("tailplane", [0, 1.5, -4.0], [1.4, 0.06, 0.45], body),
        box("skidL", [0.85, 0.05, 0.2], [0.1, 0.1, 3.0], DARK),
        box("skidR", [-0.85, 0.05, 0.2], [0.1, 0.1, 3.0], DARK),
        box("strutL", [0.75, 0.3, 0.2], [0.08, 0.5, 0.08], DARK),
        box("strutR", [-0.75, 0.3, 0.2], [0.08, 0.5, 0.08], DARK),
        box("stripe", [0, 1.2, 0.2], [2.42, 0.25, 1.0], "#c8b020"),
        cyl("mast", [0, 2.25, 0.1], 0.12, 0.4, DARK),
        Obj("rotor", [0, 2.5, 0.1], comps=[{"Spinner": {"degreesPerSecond": [0, 900, 0]}}],
            children=[box("bladeA", [0, 0, 0], [8.5, 0.05, 0.32], "#1c1c1c"),
                      box("bladeB", [0, 0, 0], [0.32, 0.05, 8.5], "#1c1c1c"),
                      cyl("hub", [0, 0.05, 0], 0.2, 0.15, DARK)]),
        Obj("tailrotor", [0.25, 2.0, -4.3], comps=[{"Spinner": {"degreesPerSecond": [1400, 0, 0]}}],
            children=[box("bladeC", [0, 0, 0], [0.04, 1.4, 0.14], "#1c1c1c"),
                      box("bladeD", [0, 0, 0], [0.04, 0.14, 1.4], "#1c1c1c")]),
        box("light", [0, 0.55, 1.2], [0.2, 0.12, 0.2], "#ff3020", material=GLOW),
    ]
    gun_parts = [box("pod", [0, 0, 0], [0.4, 0.35, 0.7], DARK),
                 cyl("barrel", [0, 0, 0.6], 0.06, 1.0, DARK, rot=[90, 0, 0])]
    gun = enemy_gun(0, 0, 0, "tg", gun_parts, ONE_BURST, muzzle_z=1.15, flash=0.6,
                    clip="snd_turret_shot", path="chopper/chin/gun", bullet="turretbullet")
    fire_warning(gun, "chopper/chin/gun", "chopper/weaponrange", 1.6, core=1.8, halo=4.0)
    chin = aiming_head("chin", [0, 0.45, 1.4], [sphere("mount", [0, 0.1, 0], 0.3, DARK)], gun,
                       "chopper/chin/gun", angle=8)
    # The blast sound is the helicopter's own AudioSource (policecar plays it); the rotor loop
    # has an object of its own.
    # The gun's zone rides with the helicopter: tall enough to reach the road once it is up.
    kids += [weapon_zone("chopper/chin/gun", AIMED_REACH - 40, start=40, height=14, x=-x,
                         y0=-7)]
    kids += [chin, Obj("rotorsound", comps=[{"AudioSource": {
        "clip": "sounds/snd_rotor_loop", "loop": True, "playOnAwake": False, "volume": 0.7}}])]
    chopper = Obj("chopper", [x, 0, 0], children=kids, comps=[
        {"BoxCollider": {"isTrigger": True, "size": [3.0, 2.8, 6.0], "center": [0, 1.3, -0.5]}},
        *destructible(5, 12, ("y", 420), "chopper/chin/gun"),
        {"Chopper": {"chopperSound": {"ref": "chopper/rotorsound"}}},
    ])
    zone = Obj("chopperzone", comps=[
        {"Rigidbody": {"isKinematic": True, "useGravity": False}},
        {"BoxCollider": {"isTrigger": True, "size": [15, 5, 120],
                         "center": [0, 2.5, AIMED_REACH - 70]}},
        {"startachopper": {"msgObject": {"ref": "chopper"}}},
    ])
    root = Obj(None, tag="tagObstacles",
               children=[chopper, zone])
    write_obstacle(name, "a helicopter waiting on the ground beside the road on the "
                   + ("left" if sx > 0 else "right") + f".\nWhen the player is {AIMED_REACH - 10} "
                   "away it lifts off to a height of 4; its chin gun follows the\nplayer and "
                   f"fires one aimed double shot when the player comes within {AIMED_REACH - 40}."
                   "\nA glow at its gun lights half a second before it fires. Five hits bring it "
                   "down.", root)


# --- parked tank ------------------------------------------------------------------------------

def parked_tank(name, x, colour, dark):
    def part(nm, pos, children, spin, mass=6):
        return Obj(nm, pos, children=children, comps=[
            {"Rigidbody": {"mass": mass, "useGravity": True, "constraints": "FreezeAll"}},
            {"AdjascentObject": {"explosion": f"{EXPL}/smallexplosion"}},
            {"RotateObject": {"rotationSpeed": spin[1], "rotaionAxis": spin[0], "enabled": False}},
        ])

    hull = part("hull", [x, 0.95, 0], [
        box("deck", [0, 0, 0], [2.4, 0.8, 5.6], colour),
        box("glacis", [0, 0.05, 2.9], [2.3, 0.12, 0.9], colour, rot=[40, 0, 0]),
        box("engine", [0, 0.45, -1.9], [1.8, 0.1, 1.4], dark),
        box("star", [1.21, 0.05, 0.3], [0.02, 0.4, 0.4], "#f2f2f2", rot=[45, 0, 0]),
    ], ("x", 180), mass=10)
    turret = part("turret", [x, 2.0, -0.2], [
        box("cast", [0, 0, 0], [1.9, 0.75, 2.4], colour),
        cyl("hatch", [0.45, 0.42, -0.4], 0.3, 0.1, dark),
        box("mantlet", [0, -0.05, 1.3], [0.8, 0.5, 0.3], dark),
        cyl("barrel", [0, -0.05, 3.0], 0.1, 3.2, dark, rot=[90, 0, 0]),
    ], ("y", 520))
    tracks = [part(f"track{s}", [x + sx * 1.45, 0.55, 0], [
        box("belt", [0, 0, 0], [0.6, 1.1, 6.0], "#2b2b2d"),
        box("fender", [0, 0.6, 0], [0.7, 0.08, 6.1], dark),
    ], ("z", sx * 260)) for s, sx in (("L", 1), ("R", -1))]
    explosion = Obj("explosion", [x, 0, 0], active=False,
                    comps=[{"AutoDestroy": {"time": 2.2, "isFromPool": True, "enabled": False}}],
                    children=blast(2.2, fire=1.3, sparks=1.5))
    fire = Obj("burning", [x, 1.2, 0], children=[
        Obj("smoke", [0, 1.5, 0], comps=[{"ParticleSystem": {
            "preset": "smoke", "sizeScale": 1.4, "rateScale": 0.8, "shapeSize": [1, 0.3, 1]}}])])
    root = Obj(None, tag="tagObstacles", comps=[
        {"BoxCollider": {"size": [3.6, 2.6, 6.2], "center": [x, 1.3, 0]}},
        {"detonatetank": {"explosion": {"ref": "explosion"}, "auBlast": {"ref": "."},
                          "hasAdjascent": True}},
        # A wreck goes back to the pool a while after it blew, if the recycler has not taken
        # it first: long enough for the player to pass it.
        {"AutoDestroy": {"time": 12, "isFromPool": True, "enabled": False}},
        {"AudioSource": {"clip": "sounds/snd_explosion_big", "playOnAwake": False}},
    ], children=[hull, turret] + tracks + [explosion, fire])
    write_obstacle(name, "an abandoned tank parked across a lane, smoke rising from it.\n"
                   "A rocket or missile blows it apart: turret, hull and tracks fly off.", root)


def build():
    turret("turret_L", 1)
    turret("turret_R", -1)
    helicopter("chopper_L", 1)
    helicopter("chopper_R", -1)
    parked_tank("parkedtank_L", 3.3, "#6b6a4a", "#4d4c35")
    parked_tank("parkedtank_R", -3.3, "#5a6650", "#3f4a38")


HAZARDS = [
    ("turret_L", "roadside gun turret on the left"),
    ("turret_R", "roadside gun turret on the right"),
    ("chopper_L", "helicopter rising beside the road on the left"),
    ("chopper_R", "helicopter rising beside the road on the right"),
    ("parkedtank_L", "parked tank in the left lane, blown apart by rockets"),
    ("parkedtank_R", "parked tank in the right lane, blown apart by rockets"),
]

if __name__ == "__main__":
    build()
