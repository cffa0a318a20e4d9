"""Projectiles, shells, explosions and the parts every armed thing is built from: muzzles with
their flash, guns (MachineGun with its sound) and the weapon-range zone in front of an enemy."""
from emit import *

FLASH = "materials/gameplay/flash"
TRACER = "materials/gameplay/tracer"
DARK = "#262628"
BRASS = "#c9a23a"

PROJ = "prefabs/projectiles"
EXPL = "Prefabs/Effects/explosions"

# Enemy rounds get one push of 10000 N over a 0.02 s step from their gun, so their speed is
# 200 / mass units per second: these masses set how fast each kind closes on the player.
ENEMY_BULLET_MASS = 2.0     # 100 units/s: a lane's fire can be seen coming and dodged
# Aimed guns shoot at the player's lane: at where the player will be when the round arrives if
# it keeps to its lane (their heads turn after that point with a lag), so a player who stays is
# hit and one who changes lane when the round shows is missed. At 250 units/s, fired from about
# 320 away, a turret's round is in sight for most of a second even at the run's top speed.
TURRET_BULLET_MASS = 0.8
TURRET_BULLET_SPEED = 200 / TURRET_BULLET_MASS
ENEMY_GRENADE_MASS = 8.0    # 25 units/s on top of the grenade's own launch speed
ENEMY_ROCKET_MASS = 2.5     # 80 units/s
ENEMY_MISSILE_MASS = 1.6    # 125 units/s


def flying_body(mass, gravity=False):
    return {"Rigidbody": {"mass": mass, "useGravity": gravity, "freezeRotation": True,
                          "collisionDetection": "continuous", "drag": 0}}


def cleanup(seconds):
    """Removes a created object after `seconds`, whatever it hit (or if it hit nothing)."""
    return {"AutoDestroy": {"time": seconds, "isFromPool": False}}


def glow_box(name, pos, size, colour, halo=None):
    kids = [box(name, pos, size, colour, material=GLOW)]
    if halo:
        kids.append(box(name + "_halo", pos, [size[0] * 2.6, size[1] * 2.6, size[2] * 1.1], halo,
                        material=FLASH))
    return kids


# --- projectiles ----------------------------------------------------------------------------
# Every projectile looks along its own +z: a player's round is created turned to face -z (the
# direction of travel), an enemy's unturned, facing +z (towards the approaching player).

def tracer(name, doc, kind, length, width, core, halo, mass):
    root = Obj(None, comps=[
        flying_body(mass),
        {"BoxCollider": {"size": [max(width * 2, 0.35), max(width * 2, 0.35), length]}},
        {"playerBullet": {"bullettype": kind}},
        cleanup(1.6),
    ], children=glow_box("tracer", [0, 0, 0], [width, width, length], core, halo))
    write(f"resources/{PROJ}/{name}.yaml", template_text(
        f"Projectile: {doc}\nA thin glowing streak; it leaves a small explosion where it hits and "
        "is gone\nafter 1.6 s if it hits nothing.", root))


def tracer_trail(size, colour, rate):
    """Glowing dots left in the air behind a round: they mark its path back to the gun (the
    first ones, left at the muzzle, flare as it fires) and fade in a fifth of a second."""
    return Obj("trail", comps=[{"ParticleSystem": {
        "rate": rate, "maxParticles": 120, "lifetime": [0.16, 0.24], "speed": [0.01, 0.02],
        "startSize": size, "endSize": size * 0.3, "shapeSize": [0.05, 0.05, 0.05],
        "startColor": list(colour[:3]) + [0.9], "endColor": list(colour[:3]) + [0]}}])


def enemy_tracer(name, doc, length, core, halo, collider, mass, trail_rate):
    """An enemy round as the player must see it coming: a fat core of a colour of its own that
    fog does not dim, a glow around it and a trail of fading dots. Only the collider is the size
    of the round."""
    kids = [box("tracer", [0, 0, 0], [0.42, 0.42, length], core, material=TRACER),
            sphere("glow", [0, 0, 0], 1.1, halo, material=FLASH, squash=[1, 1, length / 2.2]),
            tracer_trail(0.8, halo, trail_rate)]
    root = Obj(None, comps=[
        flying_body(mass),
        {"BoxCollider": {"size": [collider, collider, length]}},
        {"playerBullet": {"bullettype": "enemy_bullet"}},
        cleanup(1.6),
    ], children=kids)
    write(f"resources/{PROJ}/{name}.yaml", template_text(
        f"Projectile: {doc}\nA tracer: a bright core fog leaves alone, a glow and a fading trail, "
        "so it reads\nagainst grass, snow and sand from far away. It leaves a small explosion "
        "where it hits\nand is gone after 1.6 s if it hits nothing.", root))


def grenade(name, doc, kind_colour, explosion):
    body = sphere("shell", [0, 0, 0], 0.32, kind_colour, squash=[1, 1, 1.5], children=[
        box("band", [0, 0, 0], [0.66, 0.66, 0.12], "#d9c24a", sized=True)], sized=True)
    root = Obj(None, comps=[
        flying_body(ENEMY_GRENADE_MASS),
        {"SphereCollider": {"radius": 0.45}},
        {"Grenade": {"explosion": explosion, "lifetime": 4}},
    ], children=[body, Obj("glow", [0, 0, -0.45], None, [0.5, 0.5, 0.5],
                           [mr(UNIT_SPHERE, [1.0, 0.55, 0.15, 1], FLASH)])])
    write(f"resources/{PROJ}/{name}.yaml", template_text(
        f"Projectile: {doc}\nA stubby shell with a glowing fuse at its tail; it explodes where it "
        "lands\nand removes itself after 4 s otherwise.", root))


def smoke_trail(length, thick):
    return Obj("trail", [0, 0, -length / 2 - 0.2], comps=[{"ParticleSystem": {
        "preset": "smoke", "rate": 90, "maxParticles": 240, "lifetime": [0.5, 0.9],
        "speed": [0.3, 0.8], "direction": [0, 0, -1], "spread": 25,
        "startSize": 0.5 * thick, "endSize": 2.2 * thick,
        "startColor": [0.85, 0.85, 0.82, 0.75], "endColor": [0.6, 0.6, 0.6, 0],
        "shapeSize": [0.1, 0.1, 0.1]}}])


def rocket_parts(length, radius, body_colour, nose_colour, fin_colour):
    return [
        cyl("body", [0, 0, 0], radius, length, body_colour, rot=[90, 0, 0]),
        cone("nose", [0, 0, length / 2 + radius * 1.4], radius, radius * 2.8, nose_colour,
             rot=[90, 0, 0]),
        box("finH", [0, 0, -length / 2 + 0.2], [radius * 5, 0.05, 0.4], fin_colour),
        box("finV", [0, 0, -length / 2 + 0.2], [0.05, radius * 5, 0.4], fin_colour),
        Obj("flame", [0, 0, -length / 2 - 0.35], [-90, 0, 0], None,
            [mr({"primitive": "cone", "radius": radius * 1.3, "height": 0.9, "segments": 8},
                [1.0, 0.6, 0.2, 1], FLASH)]),
    ]


def rocket_glow(length, radius):
    """What makes an enemy rocket read from afar: a hot motor glow that fog does not dim, bigger
    than the rocket, and a trail of sparks."""
    return [sphere("motor", [0, 0, -length / 2 - 0.3], radius * 3.2, [1.0, 0.45, 0.1, 1],
                   material=TRACER),
            sphere("motorglow", [0, 0, -length / 2 - 0.3], radius * 7, [1.0, 0.18, 0.05, 1],
                   material=FLASH),
            tracer_trail(1.0, [1.0, 0.3, 0.08], 140)]


def fuse():
    """What a parked tank reacts to: a trigger named "rocket" reaching ahead of the nose, long
    enough that the fastest round overlaps it before its body touches the tank."""
    return Obj("rocket", comps=[
        {"BoxCollider": {"isTrigger": True, "size": [2.2, 2.2, 14], "center": [0, 0, 7]}},
        {"AutoDestroy": {"time": 0.05, "isFromPool": False, "enabled": False}},
    ])


def rocket(name, doc, player, length, radius, colours, mass, explosion):
    kids = rocket_parts(length, radius, *colours) + [smoke_trail(length, radius * 4)]
    if player:
        kids.append(fuse())
    else:
        kids += rocket_glow(length, radius)
    root = Obj(None, tag="tagBullet", comps=[
        flying_body(mass),
        {"CapsuleCollider": {"radius": radius * 1.6, "height": length + radius * 3,
                             "direction": "z"}},
        {"Rocket": {"explosion": explosion}},
        cleanup(2.5),
    ], children=kids)
    write(f"resources/{PROJ}/{name}.yaml", template_text(
        f"Projectile: {doc}\nTagged tagBullet: it flies without a camera of its own. A smoke trail "
        "streams\nbehind it; it explodes at road height where it lands."
        + ("\nThe trigger child \"rocket\" is what a parked tank blows apart on." if player else ""),
        root))


def shell():
    root = Obj(None, comps=[{"Rigidbody": {"mass": 0.05, "useGravity": True, "drag": 0.5}},
                            cleanup(1.2)],
               children=[cyl("case", [0, 0, 0], 0.06, 0.3, BRASS, rot=[90, 0, 0])])
    write(f"resources/{PROJ}/shell.yaml", template_text(
        "A spent shell thrown from a gun's eject point; it falls and is gone after 1.2 s.", root))


def build_projectiles():
    tracer("playerbullet", "the player's gun round (SU100, Stug III).", "player_bullet",
           4.0, 0.14, "#ffe27a", [1.0, 0.75, 0.25, 1], 1)
    tracer("playerheavybullet", "the heavy gun round of the Panther and the KV1.",
           "player_bullet", 5.0, 0.22, "#fff0b0", [1.0, 0.55, 0.15, 1], 1)
    # Red, not gold: the glow doubles its colour, and a yellow one read as a coin.
    enemy_tracer("enemybullet", "an enemy vehicle's machine-gun round.", 2.6, "#ff4a12",
                 [1.0, 0.12, 0.04, 1], 0.35, ENEMY_BULLET_MASS, 120)
    enemy_tracer("turretbullet", "the round of a turret or a helicopter's gun, aimed.", 7.0,
                 "#ff3018", [1.0, 0.1, 0.04, 1], 0.35, TURRET_BULLET_MASS, 200)
    grenade("enemygrenade", "an enemy grenade.", "#3f4a2a", f"{EXPL}/grenadeexplosion")
    grenade("playergrenade", "a player grenade.", "#5d6b34", f"{EXPL}/grenadeexplosion")
    rocket("playerrocket", "the Panther's rocket.", True, 1.3, 0.13,
           ("#e8e4da", "#d0321e", "#8a8a80"), 1, f"{EXPL}/rocketexplosion")
    rocket("playermissile", "the KV1's missile.", True, 1.9, 0.15,
           ("#f2f2ee", "#2a7fd0", "#2a7fd0"), 1, f"{EXPL}/missileexplosion")
    rocket("enemyrocket", "an enemy rocket.", False, 1.3, 0.13,
           ("#5a6048", "#e0a020", "#3a3f2a"), ENEMY_ROCKET_MASS, f"{EXPL}/rocketexplosion")
    rocket("enemymissile", "an enemy missile.", False, 1.9, 0.15,
           ("#40454a", "#e03020", "#e03020"), ENEMY_MISSILE_MASS, f"{EXPL}/missileexplosion")
    shell()


# --- explosions -----------------------------------------------------------------------------

def blast(size, fire=1.0, smoke=1.0, sparks=1.0, flash=True):
    """A burst of fire thrown out at once with flames licking after it, and smoke rising from it
    in many soft puffs that spread and pale as they climb."""
    root = size ** 0.5
    kids = [
        Obj("fireball", [0, 0.8 * size, 0], comps=[{"ParticleSystem": {
            "preset": "fire", "burst": int(22 * fire * root), "rate": 0,
            "speed": [2.0 * size, 5.0 * size], "spread": 80, "drag": 2.5,
            "lifetime": [0.3, 0.7], "sizeScale": 0.8 * size * fire,
            "startColor": [1.0, 0.6, 0.2, 0.9], "endColor": [0.8, 0.12, 0.03, 0],
            "shapeSize": [0.6 * size, 0.4 * size, 0.6 * size]}}]),
        Obj("fire", [0, 0.6 * size, 0], comps=[{"ParticleSystem": {
            "preset": "fire", "sizeScale": 0.7 * size * fire, "rateScale": 1.2 * fire,
            "startColor": [1.0, 0.65, 0.2, 0.85],
            "shapeSize": [1.0 * size, 0.3 * size, 1.0 * size]}}]),
        Obj("smoke", [0, 1.0 * size, 0], comps=[{"ParticleSystem": {
            "preset": "smoke", "burst": int(10 * smoke * size), "rateScale": 0.9 * smoke * root,
            "sizeScale": 0.55 * size * smoke, "speed": [0.8 * size, 2.2 * size], "spread": 55,
            "startColor": [0.22, 0.2, 0.19, 0.7],
            "shapeSize": [0.9 * size, 0.5 * size, 0.9 * size]}}]),
        Obj("sparks", [0, 0.7 * size, 0], comps=[{"ParticleSystem": {
            "preset": "sparks", "burst": int(20 * sparks), "rateScale": 2.0 * sparks,
            "sizeScale": root}}]),
    ]
    if flash:
        kids.append(Obj("flash", [0, 0.8 * size, 0], None, [2.6 * size] * 3,
                        [mr(UNIT_SPHERE, None, FLASH), {"Lifetime": {"seconds": 0.15}}]))
    return kids


def sound(clip, volume=1.0):
    return {"AudioSource": {"clip": f"sounds/{clip}", "playOnAwake": True, "volume": volume}}


def explosion_template(name, doc, kids, clip, seconds, volume=1.0):
    root = Obj(None, comps=[sound(clip, volume), cleanup(seconds)], children=kids)
    write(f"resources/{EXPL}/{name}.yaml", template_text(
        f"{doc}\nRemoves itself after {fmt_num(seconds)} s.", root))


def build_explosions():
    explosion_template("rocketexplosion", "Where a rocket lands: a burst of fire and smoke.",
                       blast(1.6), "snd_explosion_small", 1.8)
    explosion_template("missileexplosion", "Where a missile lands: a bigger, brighter burst.",
                       blast(2.2, sparks=1.6), "snd_explosion_big", 2.2)
    explosion_template("grenadeexplosion", "Where a grenade lands: a short, low burst.",
                       blast(1.1, smoke=1.4), "snd_explosion_small", 1.4, 0.8)
    explosion_template("enemyexplosion",
                       "An enemy vehicle blowing up (or rammed): it rides with the wreck.",
                       blast(2.0, fire=1.3, sparks=1.4), "snd_explosion_big", 2.4)
    explosion_template("turretexplosion", "A roadside turret or helicopter blowing up.",
                       blast(1.8, fire=1.2), "snd_explosion_big", 2.2)


def pooled_small_explosion():
    """The small-explosion pool's objects: the pool hands one out, it plays and goes back."""
    return [{"AutoDestroy": {"time": 1.2, "isFromPool": True}}]


def burning(size=1.0):
    return [
        Obj("fire", [0, 0.4 * size, 0], comps=[{"ParticleSystem": {
            "preset": "fire", "sizeScale": 1.8 * size, "rateScale": 2.2,
            "shapeSize": [1.8 * size, 0.4, 2.4 * size]}}]),
        Obj("smoke", [0, 2.2 * size, 0], comps=[{"ParticleSystem": {
            "preset": "smoke", "sizeScale": 1.3 * size, "rateScale": 1.6,
            "shapeSize": [1.5 * size, 0.5, 2 * size]}}]),
    ]


# --- guns -----------------------------------------------------------------------------------

def muzzle_flash(size, z=0.0, colour=(1.0, 0.78, 0.35, 1), material=FLASH):
    """The renderer a gun shows on the frame of a round. The gun spins it about its own z, the
    barrel's axis, so it is a glow stretched along z; hidden until the first round."""
    return Obj("muzzle_flash", [0, 0, z], None, [size, size, size * 2.4],
               [{"MeshRenderer": {"mesh": UNIT_SPHERE, "material": material, "useColor": True,
                                  "color": list(colour), "enabled": False}}])


def muzzle(name, pos, flash_size, flash_z, rot=None, material=FLASH, colour=(1.0, 0.78, 0.35, 1)):
    return Obj(name, pos, rot, children=[muzzle_flash(flash_size, flash_z, colour, material)])


def machine_gun(path, guntype, bullet, muzzles, player, clip, fire_rate=0.05,
                wait_between=1.0, rounds=None, lag=None, eject=None, shell=True, volume=0.7,
                flash=0):
    """A MachineGun with its sound. `path` is the gun object's path from the template root, for
    the references to its own children; `muzzles` are child names (primary, secondary) and
    `flash` the index of the one whose flash the gun shows (None: no flash)."""
    mg = {"guntype": guntype, "isPlayerBullet": player, "bullet": f"{PROJ}/{bullet}",
          "fireRate": fire_rate, "WaitBetweenBullets": wait_between,
          "PrimaryShootPoint": {"ref": f"{path}/{muzzles[0]}"}}
    if len(muzzles) > 1:
        mg["SecondaryShootPoint"] = {"ref": f"{path}/{muzzles[1]}"}
    if flash is not None:
        mg["muzzleFlash"] = {"ref": f"{path}/{muzzles[flash]}/muzzle_flash"}
    if rounds is not None:
        mg["roundsPerShot"] = rounds
    if lag is not None:
        mg["lagBetweenShots"] = lag
    if eject:
        mg["ejectPoint"] = {"ref": f"{path}/{eject}"}
        if shell:
            mg["bulletShell"] = f"{PROJ}/shell"
    return [{"MachineGun": mg},
            {"AudioSource": {"clip": f"sounds/{clip}", "playOnAwake": False, "volume": volume}}]


def weapon_zone(gun_path, reach, start=6.0, width=15.0, height=5.0, x=0.0, y0=0.0):
    """The trigger in front of an enemy that starts its gun when the player drives in: the whole
    width of the road, from `start` to `reach` units ahead (+z). Its own kinematic body keeps its
    contacts apart from the enemy's hit box. It belongs under the object carrying the enemy's
    policecar, which it asks whether the enemy still stands."""
    length = reach - start
    return Obj("weaponrange", [x, 0, 0], comps=[
        {"Rigidbody": {"isKinematic": True, "useGravity": False}},
        {"BoxCollider": {"isTrigger": True, "size": [width, height, length],
                         "center": [0, y0 + height / 2, start + length / 2]}},
        {"weaponrange": {"msgObject": {"ref": gun_path}}},
    ])


def enemy_gun(x, y, z, kind, parts, wait_between, rounds=None, lag=None, flash=0.55,
              muzzle_z=None, clip=None, name="gun", path=None, bullet=None):
    """An enemy's weapon object "gun" at (x, y, z), facing the player (+z) like its vehicle, with
    `parts` drawn around it and a muzzle at `muzzle_z`. The muzzle looks back (-z): an enemy
    round is pushed along the muzzle's backward axis, which is towards the player."""
    guntype, default_bullet, default_clip = {
        "mg": ("machinegun", "enemybullet", "snd_mg_shot"),
        "tg": ("turretgun", "enemybullet", "snd_hmg_shot"),
        "sg": ("sentrygun", "enemybullet", "snd_turret_shot"),
        "gl": ("grenadelauncher", "enemygrenade", "snd_grenade_launch"),
        "rl": ("rocketlauncher", "enemyrocket", "snd_rocket_launch"),
        "ml": ("missilelauncher", "enemymissile", "snd_missile_launch"),
    }[kind]
    mz = muzzle_z if muzzle_z is not None else 1.0
    # An enemy's flash is twice the size of its gun's and fog does not dim it: the player must
    # see where fire comes from before the round gets there.
    kids = list(parts) + [muzzle("muzzle", [0, 0, mz], 2 * flash, -flash, rot=[0, 180, 0],
                                 material=TRACER, colour=(1.0, 0.85, 0.4, 1))]
    return Obj(name, [x, y, z], children=kids, comps=machine_gun(
        path or name, guntype, bullet or default_bullet, ["muzzle"], False, clip or default_clip,
        fire_rate=0.2, wait_between=wait_between, rounds=rounds, lag=lag, volume=0.6))


def warning_lamp(z, core, halo):
    """The light FireWarning turns on before an enemy gun's burst: a hot core that fog does not
    dim inside a wide glow, at the muzzle, where the round will come from. Its size is for the
    distance aimed guns fire from, where fog hides the gun itself: the core is 8 pixels across at
    300 units on a 720-line screen, red against fog, snow, grass and sand. It is lit only while
    the gun is that far off, so it never fills the picture."""
    def glow(name, radius, colour, material):
        return Obj(name, None, None, [2 * radius] * 3, [{"MeshRenderer": {
            "mesh": UNIT_SPHERE, "material": material, "useColor": True, "color": colour,
            "enabled": False}}])
    return Obj("warning", [0, 0, z], children=[
        glow("core", core, [1.0, 0.22, 0.06, 1], TRACER),
        glow("halo", halo, [1.0, 0.3, 0.06, 1], FLASH)])


def fire_warning(gun, gun_path, zone_path, z, core=2.0, halo=4.5, lead=0.5):
    """Gives the enemy gun object `gun` (at `gun_path` in its template) a warning lamp at z that
    lights `lead` seconds before each of its bursts; `zone_path` is its weapon-range trigger."""
    gun.children.append(warning_lamp(z, core, halo))
    gun.comps.append({"FireWarning": {"lamp": {"ref": f"{gun_path}/warning"},
                                      "zone": {"ref": zone_path}, "leadTime": lead}})
    return gun


def build():
    build_projectiles()
    build_explosions()


if __name__ == "__main__":
    build()
