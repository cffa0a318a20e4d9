"""scenes/GamePlay.yaml and scenes/Vehicles.yaml."""
import math
import random
from emit import *
import combat
import hazards
import pickups
import hud
from menus import UI_MASK

SOUNDS = ["snd_bg1", "snd_bg2", "snd_bg3", "snd_btnclick", "snd_collect_coin", "snd_collect_ammo",
          "snd_collect_nitro", "snd_military_alarm", "snd_military_attack",
          "snd_military_baseunderattack", "snd_military_CoverMe", "snd_military_enemydown",
          "snd_military_enemyspotted", "snd_military_fire", "snd_military_getready",
          "snd_military_GoGoGo", "snd_military_ineedbackup", "snd_military_letsmove",
          "snd_military_moveout", "snd_military_reloading", "snd_thunder"]

FOG = [0.74, 0.81, 0.86]


def camera_child_placement(world_offset):
    """Local position of a child of "Main Camera" (rotation [18, 180, 0]) that should sit at
    `world_offset` from the camera with level axes (its local rotation is [-18, 0, 0])."""
    x, y, z = world_offset
    x, z = -x, -z                       # undo the yaw of 180
    a = math.radians(-18)               # undo the pitch of 18
    return [round(x, 2), round(y * math.cos(a) - z * math.sin(a), 2),
            round(y * math.sin(a) + z * math.cos(a), 2)]


def storm():
    kids = []
    rng = random.Random(5)
    for i in range(3):
        ang = i * 120
        r = 7.0
        x, z = r * math.sin(math.radians(ang)), r * math.cos(math.radians(ang))
        kids.append(Obj(f"funnel{i}", [x, 5.5, z], comps=[{"Spinner": {"degreesPerSecond": [0, 300 + 60 * i, 0]}}],
                        children=[
                            Obj("cone", [0, 0, 0], [180, 0, 0], None, [mr(
                                {"primitive": "cone", "radius": 2.6, "height": 10, "segments": 9},
                                None, "materials/gameplay/storm")]),
                            Obj("inner", [0, -0.5, 0], [180, 40, 0], None, [mr(
                                {"primitive": "cone", "radius": 1.8, "height": 9, "segments": 7},
                                [0.80, 0.85, 0.98, 0.28], "materials/gameplay/storm")]),
                        ]))
    kids.append(Obj("dust", [0, 0.5, 0], comps=[{"ParticleSystem": {
        "preset": "smoke", "sizeScale": 2.2, "rateScale": 3, "shapeSize": [12, 1, 12]}}]))
    kids.append(Obj("sparks", [0, 2, 0], comps=[{"ParticleSystem": {
        "preset": "sparks", "rateScale": 2, "shapeSize": [9, 3, 9]}}]))
    kids.append(Obj("stormeffectcoll", [0, 1.5, -3],
                    comps=[{"BoxCollider": {"isTrigger": True, "size": [16, 4, 10]}}]))
    return Obj("power1", camera_child_placement([0, -10, -17.5]), [-18, 0, 0], active=False,
               comps=[{"Spinner": {"degreesPerSecond": [0, 90, 0]}}], children=kids,
               comment="The storm power: funnels whirling around the vehicle. It rides under the\n"
                       "camera, which keeps the same place relative to the vehicle.")


def player_explosion():
    """The vehicle's death explosion: the vehicle's template names it, and the vehicle places it
    at the wreck, shows it for 1.5 s and hides it again."""
    kids = combat.blast(3.0, fire=1.3, smoke=1.4, sparks=2.0)
    return Obj("playerExplosion", active=False, children=kids, comps=[
        {"AudioSource": {"clip": "sounds/snd_explosion_big", "playOnAwake": True}}],
        comment="The player's death explosion (carscript.playerExplosion).")


def intro_explosion():
    kids = []
    for i, (x, z, s) in enumerate(((0, 0, 3.0), (-5, 3, 2.2), (5, 2, 2.4), (-2.5, 7, 1.8),
                                   (3, 8, 2.0))):
        kids.append(Obj(f"fire{i}", [x, 0.5, z], comps=[{"ParticleSystem": {
            "preset": "fire", "sizeScale": s, "rateScale": 2, "shapeSize": [2, 0.5, 2]}}]))
    kids.append(Obj("smoke", [0, 3, 3], comps=[{"ParticleSystem": {
        "preset": "smoke", "sizeScale": 3, "rateScale": 3, "shapeSize": [10, 2, 8]}}]))
    kids.append(Obj("sparks", [0, 1, 2], comps=[{"ParticleSystem": {
        "preset": "sparks", "rateScale": 4, "shapeSize": [6, 1, 4]}}]))
    kids.append(Obj("flash", [0, 2, 2], None, [9, 6, 9],
                    [mr(UNIT_SPHERE, None, "materials/gameplay/flash"), {"Lifetime": {"seconds": 0.3}}]))
    return Obj("BasicExplosion", [0, 0, -4], active=False, children=kids)


def road_start():
    """The road behind the start, seen by the intro camera (the road blocks begin at z = 0)."""
    import roadblock
    kids = []
    for k in roadblock.road_surface().children:
        if k.name.startswith("kerb_"):
            continue
        k.pos = [k.pos[0], k.pos[1], 150]
        k.comps[0]["MeshRenderer"]["mesh"] = dict(k.comps[0]["MeshRenderer"]["mesh"], length=300,
                                                  segments=25)
        kids.append(k)
    for side, x in (("L", 7.5), ("R", -7.5)):
        for i in range(6):
            kids.append(box(f"kerb_{side}{i}", [x, 0.15, 25 + 50 * i], [0.5, 0.3, 49.7], "#a3a39e"))
    return empty("road_start", children=kids)


# Half the width of the pass the road runs through: no peak or hill of the backdrop reaches into
# it, so a turret or helicopter up the road (up to AIMED_REACH ahead, beyond the backdrop's
# 300) stands against the sky and the fog, never hidden behind a hill while it aims.
PASS_HALF_WIDTH = 25


def wall():
    rng = random.Random(11)
    kids = []
    x = -460.0
    i = 0
    while x < 460:
        # Every draw is made whether or not the piece is kept, so the rest of the band stays put.
        h = rng.uniform(28, 70)
        r = rng.uniform(60, 110)
        z = -rng.uniform(0, 60)
        col = rng.choice(["#8593a0", "#7d8c9a", "#8c99a6"])
        yaw = rng.uniform(0, 90)
        if abs(x) - r > PASS_HALF_WIDTH:
            kids.append(Obj(f"peak{i}", [x, h / 2 - 2, z], [0, yaw, 0], [2 * r, h, 2 * r * 0.6],
                            [mr({"primitive": "cone", "radius": 0.5, "height": 1, "segments": 5},
                                col)]))
            if h > 52:
                kids.append(Obj(f"cap{i}", [x, h - 2 - h * 0.14, z], kids[-1].rot,
                                [2 * r * 0.3, h * 0.28, 2 * r * 0.18],
                                [mr({"primitive": "cone", "radius": 0.5, "height": 1,
                                     "segments": 5}, "#e4e9ee")]))
        # foothills in front
        fh = rng.uniform(12, 24)
        hx = x + rng.uniform(-30, 30)
        hill_yaw = rng.uniform(0, 90)
        hill_scale = [rng.uniform(90, 150), fh, rng.uniform(50, 80)]
        if abs(hx) - hill_scale[0] / 2 > PASS_HALF_WIDTH:
            kids.append(Obj(f"hill{i}", [hx, fh * 0.3 - 2, z + 45], [0, hill_yaw, 0], hill_scale,
                            [mr(UNIT_SPHERE, "#5f7a5a")]))
        x += rng.uniform(45, 80)
        i += 1
    return Obj("wall", [0, 0, -300], children=kids, comps=["WallSmoothfollow"],
               comment="Backdrop: a band of hazy mountains that stays 300 ahead of the vehicle, "
                       "open where the road runs through.")


def pool(name, template, names, active=False, comps=None):
    return empty(name, children=[Obj(name=n, template=template, active=active, comps=comps)
                                 for n in names])


def build():
    objs = []
    objs.append("The look: hazy sky, fog to the horizon, grass-environment colours.")
    objs.append(Obj("RenderSettings", comps=[{"RenderSettings": {
        "ambientLight": [0.47, 0.49, 0.53], "fog": True, "fogColor": FOG,
        "fogStartDistance": 70, "fogEndDistance": 460, "haloStrength": 0.4,
        "skyTop": [0.34, 0.53, 0.80], "skyHorizon": FOG, "skyBottom": [0.55, 0.62, 0.55]}}]))
    objs.append(Obj("Directional_light", [0, 30, 0], [45, 150, 0],
                    comps=[{"Light": {"color": [1.0, 0.96, 0.88], "intensity": 1.0}},
                           {"lightflicker": {"auThunder": {"ref": "sounds/snd_thunder"},
                                             "enabled": False}}],
                    comment="The sun; its lightning component is switched on by the storm power."))
    cam_kids = [
        Obj("rain", camera_child_placement([0, 20, -50]), [-18, 0, 0],
            comps=[{"ParticleSystem": {"preset": "rain", "emitting": True, "sizeScale": 2.5, "rateScale": 1.4}}]),
        Obj("snow", camera_child_placement([0, 9, -45]), [-18, 0, 0],
            comps=[{"ParticleSystem": {"preset": "snow", "emitting": False, "rateScale": 2}}]),
        storm(),
    ]
    objs.append("Cameras: the run's camera behind and above the vehicle (weather and the storm\n"
                "ride under it), and the low intro camera in front of the start.")
    objs.append(Obj("Main Camera", [0, 8, -1], [18, 180, 0], tag="MainCamera", comps=[
        {"Camera": {"fieldOfView": 60, "nearClipPlane": 0.5, "farClipPlane": 1500,
                    "cullingMask": -1 - UI_MASK}},
        "AudioListener", {"Smoothfollow": {"distance": 14, "camYPos": 8}}], children=cam_kids))
    objs.append(Obj("startingscenario_cam", [0, 3, -35], [5, 0, 0], comps=[
        {"Camera": {"fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 1500, "depth": 1,
                    "cullingMask": -1 - UI_MASK}},
        "ObjectLookAt"]))
    objs.append(Obj("startingscenario", children=[intro_explosion()]))
    objs.append("Ground around the road: four tiles from 400 behind the start to 5200 ahead.")
    for i, name in enumerate(["ground", "ground1", "ground2", "ground3"]):
        objs.append(Obj(name, [0, -0.1, 400 - 700 - 1400 * i], comps=[mr(
            {"primitive": "plane", "width": 800, "depth": 1400, "subdivisions": 20}, None,
            "materials/gameplay/grassground"), {"Leapfrog": {"leap": 5600, "behind": 800}}]))
    objs.append(road_start())
    objs.append(wall())
    objs.append("Sound objects, one per clip; the music ones loop.")
    objs.append(empty("sounds", children=[
        Obj(n, comps=[{"AudioSource": {"clip": f"sounds/{n}", "loop": n.startswith("snd_bg"),
                                       "playOnAwake": False,
                                       "volume": 0.6 if n.startswith("snd_bg") else 1,
                                       **({"music": True} if n.startswith("snd_bg") else {})}}])
        for n in SOUNDS]))
    obstacles = [n for n, _, _ in pickups.OBSTACLES] + [n for n, _ in hazards.HAZARDS]
    obstacle_refs = [{"ref": f"_obstacles/{n}"} for n in obstacles]
    enemy_refs = [{"ref": f"_enemies/{n}"} for n in pickups.ENEMIES]
    objs.append(Obj("scriptObject", comps=[
        "AddTruck", {"createtrack": {"arrObstacles": obstacle_refs, "arrEnemies": enemy_refs,
                                   # How far ahead of the camera the next phase's marker goes:
                                   # medium after low, high after medium, low after high.
                                   "lowDiffDist": 1900, "midDiffDist": 1500,
                                   "highDiffDist": 1100}},
        {"GameplayUI": hud.hud_fields()}, "DesktopFireControls"],
        comment="Creates the road and the vehicle, fills the road ahead, and runs the HUD and\n"
                "the run's keys."))
    objs.append(Obj("ghost", comps=["GhostRun"],
                    comment="The ghost of the vehicle's best run: drawn beside the player when the\n"
                            "ghost option is on, never touching the run."))
    objs.append(player_explosion())
    objs.append("The HUD and its popups (hud.py).")
    objs.extend(hud.objects())
    objs.append(Obj("Fader", comps=[{"FadeEffects": {"StartBlack": True, "FadeSpeed": 2}}],
                    comment="The screen opens black and fades in; leaving the run fades it out."))
    objs.append("Pools: inactive objects handed out during the run.")
    items = empty("_gameitems", children=[
        pool("_cashCollectibles", "prefabs/power/cash", [f"cash{i}" for i in range(12)],
             comps=[{"resetobjects": {"isFromPool": True}}, "removeobstacles"]),
        pool("_explosions", "Prefabs/Effects/explosions/smallexplosion",
             [f"explosion{i}" for i in range(12)], comps=combat.pooled_small_explosion()),
        empty("_bullets"), empty("_bulletShell"), empty("_grenades"), empty("_missiles"),
        empty("_powerItems"), empty("_powerLife"),
    ])
    objs.append(items)
    objs.append(empty("_rockets"))
    recycle = [{"resetobjects": {"isFromPool": True}}]
    objs.append(empty("_obstacles", children=[
        Obj(name=n, template=f"prefabs/obstacles/{n}", active=False, comps=recycle)
        for n in obstacles]))
    objs.append(empty("_enemies", children=[
        Obj(name=n, template=f"prefabs/enemies/{n}", active=False, comps=recycle)
        for n in pickups.ENEMIES]))
    objs.append("The first phase marker: reaching it places the next one.")
    objs.append(Obj(name="lowdiff(Clone)", template="prefabs/obstacles/lowdiff",
                    pos=[0, 0, -1100]))
    header = ("The run. The road blocks and the chosen vehicle are created when the scene starts;\n"
              "everything else the run uses is here. See docs/SCENES.md, \"The GamePlay scene\".\n"
              "  ironroad --scene GamePlay")
    write("scenes/GamePlay.yaml", scene_text(header, objs))


def build_vehicles():
    objs = [
        Obj("RenderSettings", comps=[{"RenderSettings": {
            "ambientLight": [0.47, 0.49, 0.53], "fog": True, "fogColor": FOG,
            "fogStartDistance": 70, "fogEndDistance": 460,
            "skyTop": [0.34, 0.53, 0.80], "skyHorizon": FOG, "skyBottom": [0.55, 0.62, 0.55]}}]),
        Obj("Directional_light", [0, 30, 0], [45, 150, 0],
            comps=[{"Light": {"color": [1.0, 0.96, 0.88], "intensity": 1.0}}]),
        Obj("Main Camera", [-21, 8.5, -84], [14, 42, 0], tag="MainCamera",
            comps=[{"Camera": {"fieldOfView": 50, "nearClipPlane": 0.5, "farClipPlane": 1500}}]),
        Obj("ground", [0, -0.1, -300], comps=[mr(
            {"primitive": "plane", "width": 800, "depth": 1400, "subdivisions": 40}, None,
            "materials/gameplay/grassground")]),
        Obj("apron", [0, 0.01, -60], comps=[mr({"primitive": "plane", "width": 44, "depth": 20},
                                                None, "materials/gameplay/road")]),
    ]
    for i, label in enumerate(["SU100", "Stug III", "Panther", "KV1"]):
        x = -13.5 + 9 * i
        objs.append(Obj(name=label, template=f"prefabs/showroom/{i}_tank", pos=[x, 0, -60]))
        objs.append(Obj(f"label{i}", [x, 4.4, -60], [0, 42, 0], comps=[{"TextMesh": {
            "text": f"{i}  {label}", "characterSize": 0.9, "anchor": "middleCenter",
            "color": [1, 1, 1], "bold": True}}]))
    write("scenes/Vehicles.yaml", scene_text(
        "The four player vehicles side by side, 0 to 3 from left to right, seen from ahead.\n"
        "  ironroad --scene Vehicles", objs))


if __name__ == "__main__":
    build()
    build_vehicles()
