"""The four player tanks: resources/prefabs/playertrucks/{0..3}_playertruck.yaml."""
from emit import *
from combat import machine_gun, muzzle

DARK = "#2b2b2d"
METAL = "#3c3d3f"
TREAD = "materials/gameplay/tread"
NITRO = "materials/gameplay/nitro"


def rel(parts, origin):
    """Parts were placed in the tank's own coordinates; re-anchor them under `origin`."""
    for p in parts:
        p.pos = [p.pos[0] - origin[0], p.pos[1] - origin[1], p.pos[2] - origin[2]]
    return parts


def running_gear(track_x, th, tl, tw):
    """Sprocket and idler drums at both ends of both tracks, to round the track boxes off."""
    out = []
    for side, sx in (("L", 1), ("R", -1)):
        for end, sz in (("front", -1), ("rear", 1)):
            out.append(cyl(f"{end}wheel_{side}", [sx * track_x, th / 2, sz * (tl / 2 - 0.02)],
                           th / 2 - 0.02, tw - 0.04, METAL, rot=[0, 0, 90]))
    return out


def tracks(track_x, th, tl, tw):
    return [
        Obj("track_L", [track_x, th / 2, 0], None, [tw, th, tl],
            [mr({"primitive": "box"}, None, TREAD), {"scrollUV": {"scrollSpeed_X": 0, "scrollSpeed_Y": 2.5}}]),
        Obj("track_R", [-track_x, th / 2, 0], None, [tw, th, tl],
            [mr({"primitive": "box"}, None, TREAD), {"scrollUV": {"scrollSpeed_X": 0, "scrollSpeed_Y": 2.5}}]),
    ]


def nitro(z, y):
    # NosEffect scales x and y (width and length along the flame) and spins the flame about its
    # own y, so the cone's axis is y, turned to point backwards (+z).
    return Obj("nitro", [0, y, z], [90, 0, 0], None,
               [mr({"primitive": "cone", "radius": 0.26, "height": 1.0, "segments": 10}, None,
                   NITRO), "NosEffect"], active=False)


def fx_water(body_y, width, length):
    return Obj("FX_Water", [0, 0.25 - body_y, 0], None, None,
               [{"ParticleSystem": {"preset": "splash", "emitting": False,
                                    "shapeSize": [width, 0.2, length], "rateScale": 3,
                                    "sizeScale": 1.4}}])


def gun(origin, barrel_len, barrel_r, mantlet, weapon, brake=True, sleeve=None, colour=METAL):
    """A primary gun pointing forward. The weapon object is turned to look along the direction of
    travel, so in its own axes the barrel runs along +z and the muzzle sits at the tip. `weapon`
    is (gun type, projectile, sound, seconds between bursts, flash size)."""
    guntype, bullet, clip, rate, flash = weapon
    kids = list(mantlet)
    if sleeve:
        kids.append(cyl("sleeve", [0, 0, sleeve[1] / 2], sleeve[0], sleeve[1], colour,
                        rot=[90, 0, 0]))
    kids.append(cyl("barrel", [0, 0, barrel_len / 2], barrel_r, barrel_len, colour, rot=[90, 0, 0]))
    tip = barrel_len
    if brake:
        kids.append(cyl("muzzlebrake", [0, 0, barrel_len + 0.12], barrel_r * 1.7, 0.34, DARK,
                        rot=[90, 0, 0]))
        tip += 0.3
    kids.append(muzzle("muzzle", [0, 0, tip + 0.05], flash, flash * 1.1))
    # Shells leave the breech to the left and up (the gun's -x is the vehicle's left).
    kids.append(empty("eject", [-0.45, 0.35, 0.2]))
    # With one weapon this is the vehicle's first child, which the fire controls order with
    # "Fire_Secondary": both shoot points are the muzzle.
    comps = machine_gun("Weapon_Primary", guntype, bullet, ["muzzle", "muzzle"], True, clip,
                        fire_rate=rate, eject="eject", volume=0.8)
    return empty("Weapon_Primary", origin, [0, 180, 0], kids, comps=comps)


def tornado():
    """The storm power's effect at the vehicle: a whirl of dust and debris around it and a low
    see-through vortex, shown while the power runs."""
    return Obj("tornadoEffect", [0, 0, -1], active=False, children=[
        Obj("vortex", [0, 0, 0], comps=[{"Spinner": {"degreesPerSecond": [0, 520, 0]}}], children=[
            Obj("swirl", [0, 2.2, 0], [180, 0, 0], None, [mr(
                {"primitive": "cone", "radius": 4.2, "height": 4.6, "segments": 9}, None,
                "materials/gameplay/storm")]),
            Obj("debris", [3.2, 1.0, 0], comps=[{"ParticleSystem": {
                "preset": "sparks", "rateScale": 1.5, "shapeSize": [0.6, 1.5, 0.6]}}]),
            Obj("debris2", [-3.2, 1.6, 0], comps=[{"ParticleSystem": {
                "preset": "sparks", "rateScale": 1.5, "shapeSize": [0.6, 1.5, 0.6]}}]),
        ]),
        Obj("dust", [0, 0.3, 0], comps=[{"ParticleSystem": {
            "preset": "smoke", "sizeScale": 1.6, "rateScale": 3, "shapeSize": [8, 0.5, 9],
            "startColor": [0.62, 0.56, 0.45, 0.6], "endColor": [0.7, 0.66, 0.58, 0]}}]),
    ])


def tank(index, label, doc, hull, body_y, hull_size, parts, weapon_primary, weapon_secondary,
         track, collider, nitro_at, body_z=0):
    track_x, th, tl, tw = track
    body = box("body", [0, body_y, body_z], hull_size, hull,
               children=[fx_water(body_y, hull_size[0] + 1.2, tl)]
               + rel(parts + running_gear(track_x, th, tl, tw), [0, body_y, body_z]))
    weapons = [{"ref": "Weapon_Primary"}] + ([{"ref": "Weapon_Secondary"}] if weapon_secondary else [])
    root = Obj(None, tag="Player", comps=[
        {"Rigidbody": {"isKinematic": True, "useGravity": False}},
        {"BoxCollider": {"size": collider[0], "center": collider[1]}},
        # The death explosion is the scene's ("/": from the scene's objects).
        {"carscript": {"listOfWeapons": weapons, "tornadoEffect": {"ref": "tornadoEffect"},
                       "playerExplosion": {"ref": "/playerExplosion"}}},
    ])
    # The fire controls order child 0 with "Fire_Secondary" and, on a vehicle with two weapons,
    # child 1 with "Fire_Primary": the weapons come first, the launcher before the gun.
    if weapon_secondary:
        root.add(weapon_secondary, weapon_primary)
    else:
        root.add(weapon_primary)
    root.add(body, *tracks(track_x, th, tl, tw), nitro(*nitro_at), tornado())
    header = (f"Player vehicle {index}: {label}. {doc}\n"
              "Front towards -z (the direction of travel); y = 0 is the road. The weapon objects\n"
              "look along their own +z, which is forward; each has a \"muzzle\" at the barrel tip"
              + (".\nThis vehicle has no secondary weapon.\n" if weapon_secondary is None else ".\n")
              + 
              "track_L is on +x (the left seen from behind), track_R on -x.")
    write(f"resources/prefabs/playertrucks/{index}_playertruck.yaml", template_text(header, root))
    # The same vehicle without the run's vehicle component, for scenes that only show it (a
    # vehicle with it drives off, takes over the main camera and counts a fight).
    root.comps = [c for c in root.comps if "carscript" not in c]
    write(f"resources/prefabs/showroom/{index}_tank.yaml", template_text(
        f"Vehicle {index} ({label}) on display: prefabs/playertrucks/{index}_playertruck without\n"
        "the run's vehicle component.", root))


# --- 0: SU-100, a tank destroyer: low casemate hull, long gun in the hull, no turret ------------

def su100():
    H = "#69723f"      # olive
    HD = "#4f5730"
    W, tw, th, tl = 3.2, 0.74, 0.9, 6.2
    tx = W / 2 - tw / 2
    parts = [
        box("fenders", [0, 1.12, 0.1], [W, 0.46, 6.3], H),
        box("casemate", [0, 1.76, -0.55], [2.9, 0.8, 2.7], H),
        box("glacis", [0, 1.5, -2.52], [2.9, 0.16, 1.85], H, rot=[-43, 0, 0]),
        box("nose", [0, 0.72, -3.12], [1.8, 0.5, 0.3], HD, rot=[30, 0, 0]),
        cyl("cupola", [0.85, 2.28, 0.2], 0.36, 0.3, H),
        cyl("hatch", [0.85, 2.45, 0.2], 0.3, 0.05, HD),
        box("roofhatch", [-0.5, 2.17, 0.25], [0.9, 0.04, 0.7], HD),
        box("enginedeck", [0, 1.37, 1.95], [1.9, 0.04, 1.7], DARK),
        cyl("drum_L", [0.95, 1.62, 2.75], 0.26, 0.9, HD, rot=[0, 0, 90]),
        cyl("drum_R", [-0.95, 1.62, 2.75], 0.26, 0.9, HD, rot=[0, 0, 90]),
        cyl("exhaust_L", [0.6, 1.0, 3.3], 0.12, 0.4, DARK, rot=[90, 0, 0]),
        cyl("exhaust_R", [-0.6, 1.0, 3.3], 0.12, 0.4, DARK, rot=[90, 0, 0]),
        box("star_L", [1.46, 1.8, -0.6], [0.02, 0.42, 0.42], "#b3261e", rot=[45, 0, 0]),
        box("star_R", [-1.46, 1.8, -0.6], [0.02, 0.42, 0.42], "#b3261e", rot=[45, 0, 0]),
        box("headlamp", [1.1, 1.45, -3.0], [0.22, 0.22, 0.12], "#ffe9a8", material=GLOW),
    ]
    # One heavy round per press, slow: a tank destroyer's single shots.
    wp = gun([-0.3, 1.72, -2.25], 4.1, 0.1,
             [sphere("mantlet", [0, 0, 0], 0.42, HD, squash=[1, 0.9, 1])],
             ("machinegun", "playerbullet", "snd_cannon_shot", 0.35, 0.7), sleeve=(0.17, 0.9))
    tank(0, "SU100",
         "Tank destroyer: a low casemate hull with the long gun set in\n"
         "its sloped front, no turret.",
         H, 0.7, [W - 2 * tw, 0.7, 6.0], parts, wp, None,
         (tx, th, tl, tw), ([W, 2.2, 6.4], [0, 1.1, 0]), (3.75, 1.05))


# --- 1: StuG III, an assault gun: boxy, low, short gun, side skirts ----------------------------

def stug():
    H = "#7a8489"      # light field grey
    HD = "#5d666b"
    W, tw, th, tl = 3.0, 0.62, 0.85, 5.6
    tx = W / 2 - tw / 2
    parts = [
        box("fenders", [0, 1.08, 0.05], [W, 0.38, 5.8], H),
        box("casemate", [0, 1.6, -0.35], [2.45, 0.68, 2.9], H),
        box("frontplate", [0, 1.1, -2.75], [2.3, 0.6, 0.25], HD, rot=[-20, 0, 0]),
        box("driverplate", [0.5, 1.52, -1.95], [1.1, 0.5, 0.12], H, rot=[-10, 0, 0]),
        box("skirt_L", [1.56, 0.95, 0.1], [0.06, 0.72, 4.8], HD),
        box("skirt_R", [-1.56, 0.95, 0.1], [0.06, 0.72, 4.8], HD),
        cyl("cupola", [0.65, 2.05, 0.35], 0.33, 0.24, H),
        box("mgshield", [-0.45, 2.14, -0.75], [0.62, 0.36, 0.05], HD),
        box("mg", [-0.45, 2.15, -1.0], [0.08, 0.08, 0.6], DARK),
        box("stowage", [0, 1.44, 2.45], [1.7, 0.34, 0.55], HD),
        cyl("muffler", [0, 1.0, 2.95], 0.2, 1.7, DARK, rot=[0, 0, 90]),
        box("cross_L_v", [1.235, 1.6, 0.3], [0.02, 0.5, 0.12], "#f2f2f2"),
        box("cross_L_h", [1.235, 1.6, 0.3], [0.02, 0.12, 0.5], "#f2f2f2"),
        box("cross_R_v", [-1.235, 1.6, 0.3], [0.02, 0.5, 0.12], "#f2f2f2"),
        box("cross_R_h", [-1.235, 1.6, 0.3], [0.02, 0.12, 0.5], "#f2f2f2"),
        box("band", [0, 1.61, 0.55], [2.47, 0.7, 0.45], "#a08c55"),
    ]
    # A double tap per press from the short gun.
    wp = gun([-0.25, 1.55, -1.8], 2.3, 0.12,
             [box("mantlet", [0, 0, 0.1], [0.75, 0.58, 0.6], HD)],
             ("turretgun", "playerbullet", "snd_hmg_shot", 0.45, 0.6), sleeve=(0.2, 0.7))
    tank(1, "Stug III",
         "Assault gun: a boxy casemate on a low hull, a short gun, armour\n"
         "skirts along the sides.",
         H, 0.65, [W - 2 * tw, 0.7, 5.5], parts, wp, None,
         (tx, th, tl, tw), ([W + 0.15, 2.1, 5.9], [0, 1.05, 0]), (3.4, 1.0))


# --- 2: Panther: sloped hull, turret, long gun, rocket pod -------------------------------------

def panther():
    H = "#b7a266"      # dark yellow
    G = "#5b6b37"      # green band
    B = "#7b5234"      # brown band
    HD = "#8e7d4c"
    W, tw, th, tl = 3.4, 0.72, 1.0, 6.6
    tx = W / 2 - tw / 2
    parts = [
        box("upperhull", [0, 1.4, 0.8], [2.9, 0.62, 4.8], H),
        box("sponson_L", [1.48, 1.36, 0.8], [0.42, 0.55, 4.8], H, rot=[0, 0, 22]),
        box("sponson_R", [-1.48, 1.36, 0.8], [0.42, 0.55, 4.8], H, rot=[0, 0, -22]),
        box("glacis", [0, 1.11, -2.45], [3.3, 0.16, 2.1], H, rot=[-34, 0, 0]),
        box("band1", [0, 1.41, -0.9], [2.94, 0.66, 0.6], G),
        box("band2", [0, 1.41, 1.7], [2.94, 0.66, 0.55], B),
        box("turret", [0, 2.15, 0.1], [2.0, 0.86, 2.5], H),
        box("turretband", [0, 2.16, 0.35], [2.04, 0.9, 0.5], G),
        cyl("bin", [0, 2.1, 1.5], 0.32, 1.3, HD, rot=[0, 0, 90]),
        cyl("cupola", [0.55, 2.72, 0.75], 0.33, 0.3, H),
        cyl("exhaust_L", [0.5, 1.95, 3.05], 0.1, 0.55, DARK),
        cyl("exhaust_R", [-0.5, 1.95, 3.05], 0.1, 0.55, DARK),
        box("cross_L", [1.7, 1.55, 0.6], [0.02, 0.36, 0.36], "#1c1c1c"),
        box("cross_R", [-1.7, 1.55, 0.6], [0.02, 0.36, 0.36], "#1c1c1c"),
    ]
    # The heavy gun: a burst of four heavy rounds per press.
    wp = gun([0, 2.1, -1.2], 5.0, 0.09,
             [cyl("mantlet", [0, 0, 0.05], 0.38, 1.0, HD, rot=[0, 0, 90])],
             ("sentrygun", "playerheavybullet", "snd_hmg_shot", 0.9, 0.75), sleeve=(0.15, 1.0))
    # Rocket pod on the turret's right side: four tubes with their red noses showing.
    pod = [box("pod", [0, 0, 0.5], [0.8, 0.62, 1.4], G),
           box("bracket", [-0.5, -0.05, 0.5], [0.35, 0.2, 0.8], DARK)]
    for i, (x, y) in enumerate(((-0.19, 0.15), (0.19, 0.15), (-0.19, -0.15), (0.19, -0.15))):
        pod.append(cone(f"rocket{i}", [x, y, 1.3], 0.11, 0.3, "#c2321f", rot=[90, 0, 0]))
    # Rounds start 2.5 ahead of the muzzle; these sit far enough forward that a rocket starts
    # clear of the vehicle's own collider. The flash stays at the tube mouths.
    pod.append(muzzle("muzzle", [-0.19, 0.15, 3.0], 0.45, -1.45))
    pod.append(muzzle("muzzle_b", [0.19, -0.15, 3.0], 0.45, -1.45))
    ws = empty("Weapon_Secondary", [-1.35, 2.35, -0.3], [0, 180, 0], pod,
               comps=machine_gun("Weapon_Secondary", "rocketlauncher", "playerrocket",
                                 ["muzzle", "muzzle_b"], True, "snd_rocket_launch",
                                 fire_rate=1.0, rounds=2, lag=0.3, volume=0.9, flash=1))
    tank(2, "Panther",
         "Medium tank: a sloped hull, a turret with a long gun, a rocket pod\n"
         "on the turret's right side (the secondary weapon).",
         H, 0.75, [W - 2 * tw, 0.7, 5.8], parts, wp, ws,
         (tx, th, tl, tw), ([W, 2.6, 6.8], [0, 1.3, 0]), (3.8, 1.2), body_z=0.3)


# --- 3: KV-1: heavy, tall boxy turret, big; missile launchers on the turret sides -------------

def kv1():
    H = "#56683f"      # green
    HD = "#435231"
    W, tw, th, tl = 3.6, 0.76, 1.0, 6.6
    tx = W / 2 - tw / 2
    parts = [
        box("upperhull", [0, 1.45, 0.05], [W, 0.6, 6.6], H),
        box("glacis", [0, 1.3, -3.25], [3.1, 0.16, 1.0], H, rot=[-55, 0, 0]),
        box("nose", [0, 0.75, -3.3], [2.1, 0.7, 0.2], HD, rot=[25, 0, 0]),
        box("turret", [0, 2.3, 0.2], [2.5, 1.05, 2.9], H),
        box("turretrear", [0, 2.2, 1.75], [2.2, 0.8, 0.3], HD),
        cyl("hatch", [0.8, 2.86, 1.0], 0.3, 0.1, HD),
        sphere("hullmg", [-0.8, 1.55, -3.05], 0.15, DARK),
        box("tank_L", [1.5, 1.95, 1.6], [0.5, 0.4, 1.2], "#6a5a3a"),
        box("tank_R", [-1.5, 1.95, 1.6], [0.5, 0.4, 1.2], "#6a5a3a"),
        box("grille", [0, 1.76, 2.6], [1.9, 0.03, 1.3], DARK),
        box("exhaust_L", [0.7, 1.2, 3.36], [0.35, 0.2, 0.12], DARK),
        box("exhaust_R", [-0.7, 1.2, 3.36], [0.35, 0.2, 0.12], DARK),
        box("number_L", [1.26, 2.35, 0.4], [0.02, 0.3, 1.1], "#e8e8e0"),
        box("number_R", [-1.26, 2.35, 0.4], [0.02, 0.3, 1.1], "#e8e8e0"),
        box("star", [0, 2.45, -1.26], [0.34, 0.34, 0.02], "#b3261e", rot=[0, 0, 45]),
    ]
    # A two-round burst of heavy rounds.
    wp = gun([0, 2.25, -1.3], 3.3, 0.11,
             [box("mantlet", [0, 0, 0.1], [1.0, 0.62, 0.45], HD)],
             ("turretgun", "playerheavybullet", "snd_cannon_shot", 0.6, 0.8), brake=False,
             sleeve=(0.17, 0.8))
    # Missile launcher: a rail on each side of the turret with a white missile and red nose.
    ml = [box("beam", [0, -0.15, 0], [3.2, 0.12, 0.3], DARK)]
    for side, x in (("L", 1.48), ("R", -1.48)):
        ml.append(box(f"rail_{side}", [x, -0.02, 0.2], [0.16, 0.1, 2.0], DARK))
        ml.append(cyl(f"missile_{side}", [x, 0.14, 0.25], 0.13, 1.7, "#e6e6e0", rot=[90, 0, 0]))
        ml.append(cone(f"nose_{side}", [x, 0.14, 1.27], 0.13, 0.34, "#c2321f", rot=[90, 0, 0]))
        ml.append(box(f"fin_{side}", [x, 0.14, -0.5], [0.5, 0.04, 0.3], "#c2321f"))
        ml.append(box(f"finv_{side}", [x, 0.14, -0.5], [0.04, 0.5, 0.3], "#c2321f"))
    # As on the Panther, the shoot points sit ahead of the rail tips so a missile starts clear
    # of the vehicle; "Fire_Secondary" launches from the right rail, "Fire_Primary" the left.
    ml.append(muzzle("muzzle", [1.48, 0.14, 3.5], 0.5, -2.0))
    ml.append(muzzle("muzzle_b", [-1.48, 0.14, 3.5], 0.5, -2.0))
    ws = empty("Weapon_Secondary", [0, 2.3, 0.4], [0, 180, 0], ml,
               comps=machine_gun("Weapon_Secondary", "missilelauncher", "playermissile",
                                 ["muzzle", "muzzle_b"], True, "snd_missile_launch",
                                 fire_rate=1.2, rounds=1, lag=0.4, volume=0.9, flash=1))
    tank(3, "KV1",
         "Heavy tank: big and tall, a boxy turret, a medium gun, missile\n"
         "launchers on both sides of the turret (the secondary weapon).",
         H, 0.8, [W - 2 * tw, 0.9, 6.5], parts, wp, ws,
         (tx, th, tl, tw), ([W, 2.9, 6.9], [0, 1.45, 0]), (3.75, 1.2))


def build():
    su100()
    stug()
    panther()
    kv1()


if __name__ == "__main__":
    build()
