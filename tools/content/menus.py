"""The screens before a run: scenes/Splash.yaml, MainMenu.yaml, TruckSelection.yaml, Records.yaml
and loading.yaml, the landing effect Prefabs/Effects/cylinder/TruckChangeEffect, the controls panel
Prefabs/UI/ControlsPanel (with scenes/Controls.yaml, the panel alone), the screens' materials
(resources/materials/screens/) and pictures (resources/screens/).

The screens' interface is drawn by an orthographic camera of size 15 (30 units from the bottom to
the top of the screen) over the 3D view, on layer 5. It is laid out for a 4:3 screen (x from -20
to 20); elements near a side edge carry AutomaticPositioning1, which keeps their distance from
that edge on wider screens."""
import math
import os
from emit import *
import images

UI_LAYER = 5
UI_MASK = 1 << UI_LAYER
ORTHO = 15
PX_PER_UNIT = 32          # texture pixels per interface unit
FONT_WHITE = [1, 1, 1]
GOLD = [0.98, 0.78, 0.22]
GREY_TEXT = [0.78, 0.80, 0.84]
FOG = [0.74, 0.81, 0.86]

# Catalogue figures as the selection screen shows them (core/CommonFunctions.cpp holds the
# catalogue; tests/screens checks that these agree with it).
VEHICLES = [
    # name, life, price, weapons (what, rounds)
    ("SU100", 3, 0, [("Cannon", 100)]),
    ("Stug III", 5, 2000, [("Twin cannon", 100)]),
    ("Panther", 7, 5000, [("Heavy cannon", 100), ("Rocket pod", 20)]),
    ("KV1", 10, 10000, [("Heavy cannon", 100), ("Missiles", 20)]),
]

BUTTON_COLOURS = {"green": "#3f9a3a", "orange": "#e07a1f", "blue": "#36618f",
                  "grey": "#4d5560", "red": "#b2382c", "slate": "#262c35"}


# --- pictures and materials ------------------------------------------------------------------

def button_material(name, texture):
    """A button face: its texture doubled by "_TintColor", which the screens set to 0.51 (as
    drawn) and 0.66 (brighter, while pressed)."""
    write(f"resources/materials/screens/{name}.yaml",
          "# A button face of the menus; the screens tint it while it is pressed.\n"
          "shader: \"Particles/Alpha Blended\"\n"
          "colors: {_TintColor: [0.51, 0.51, 0.51, 1]}\n"
          f"textures: {{_MainTex: {{texture: \"{texture}\"}}}}\n")
    return f"materials/screens/{name}"


def picture_material(name, texture, alpha=1.0):
    write(f"resources/materials/screens/{name}.yaml",
          "# A picture of the menus.\n"
          "shader: \"2D/UnlitAlpha Opacity\"\n"
          f"colors: {{_Color: [1, 1, 1, {fmt_num(alpha)}]}}\n"
          f"textures: {{_MainTex: {{texture: \"{texture}\"}}}}\n")
    return f"materials/screens/{name}"


_faces = {}


def face(colour, w, h, icon=None, key=None):
    """The material of a button of w x h units in one of BUTTON_COLOURS."""
    key = key or f"btn_{colour}_{fmt_num(w).replace('.', 'p')}x{fmt_num(h).replace('.', 'p')}"
    if key not in _faces:
        pw, ph = int(w * PX_PER_UNIT), int(h * PX_PER_UNIT)
        images.button_face(f"resources/screens/{key}.png", pw, ph, BUTTON_COLOURS[colour],
                           icon=icon(pw, ph) if icon else None)
        _faces[key] = button_material(key, f"screens/{key}.png")
    return _faces[key]


def make_pictures():
    images.coin("resources/screens/coin.png", 64)
    picture_material("coin", "screens/coin.png")
    images.panel("resources/screens/panel.png", 352, 544, "#10161e", 0.82, 26)
    picture_material("panel", "screens/panel.png")
    images.panel("resources/screens/popup.png", 640, 320, "#141b24", 0.95, 30)
    picture_material("popup", "screens/popup.png")
    write("resources/materials/screens/veil.yaml",
          "# The dark veil behind the loading text and popups.\n"
          "shader: \"2D/UnlitAlpha Opacity\"\n"
          "colors: {_Color: [0.02, 0.03, 0.05, 0.78]}\n")
    write("resources/materials/screens/band.yaml",
          "# A dark band behind a row of text, so it reads over any sky.\n"
          "shader: \"2D/UnlitAlpha Opacity\"\n"
          "colors: {_Color: [0.03, 0.05, 0.08, 0.5]}\n")
    write("resources/materials/screens/text.yaml",
          "# Text that fades with the picture it is on (its alpha multiplies the text's).\n"
          "shader: \"GUI/Text\"\n"
          "colors: {_Color: [1, 1, 1, 1]}\n")
    write("resources/materials/screens/text_hidden.yaml",
          "# Text that starts invisible and is faded in with its picture.\n"
          "shader: \"GUI/Text\"\n"
          "colors: {_Color: [1, 1, 1, 0]}\n")
    # The sound button's two looks.
    for name, muted, colour in (("sound_on", False, "green"), ("sound_off", True, "grey")):
        pw = ph = int(3.4 * PX_PER_UNIT)
        images.button_face(f"resources/screens/{name}.png", pw, ph, BUTTON_COLOURS[colour],
                           icon=images.speaker_icon(pw, muted))
        button_material(name, f"screens/{name}.png")


# --- interface parts -------------------------------------------------------------------------

def text(name, pos, words, size, colour=FONT_WHITE, anchor="middleCenter", bold=True,
         material=None, alignment=None):
    d = {"text": words, "characterSize": size, "anchor": anchor, "color": colour, "bold": bold}
    if alignment:
        d["alignment"] = alignment
    if material:
        d["material"] = material
    return Obj(name, pos, layer=UI_LAYER, comps=[{"TextMesh": d}])


def quad(name, pos, w, h, material, comps=None, active=None, children=None):
    return Obj(name, pos, layer=UI_LAYER, active=active, children=children,
               comps=[{"MeshRenderer": {"mesh": {"primitive": "quad", "width": w, "height": h},
                                        "material": material}}] + (comps or []))


def button(name, pos, w, h, colour, label=None, label_size=None, icon=None, key=None,
           material=None, anchored=False, extra=None):
    """A button: its face, touchable over the whole face (served by the scene's DragObserver),
    with its label 0.3 in front."""
    kids = []
    if label:
        kids.append(text("label", [0, 0, -0.3], label, label_size or h * 0.42))
    kids += extra or []
    comps = [{"ObserverCollider": {"ColliderSize": [w, h, 1]}}]
    if anchored:
        comps.append(anchor_to_edge())
    return quad(name, pos, w, h, material or face(colour, w, h, icon, key), comps=comps,
                children=kids)


def input_objects():
    """The touch dispatcher, hit-testing through camGUI on the interface's layer, and the
    keyboard and pad highlight."""
    return Obj("Input", comps=[
        {"DragObserver": {"Cam": {"ref": "GUI/camGUI"}, "LayerMask": UI_MASK}},
        {"FocusNavigator": {"HighlightColor": [1, 0.84, 0.25], "HighlightWidth": 4,
                            "HighlightMargin": 5}}])


def anchor_to_edge():
    return {"AutomaticPositioning1": {"UICamera": {"ref": "GUI/camGUI"}}}


def gui_camera():
    return Obj("camGUI", [0, 0, -20], comps=[{"Camera": {
        "orthographic": True, "orthographicSize": ORTHO, "depth": 1, "clearFlags": "depthOnly",
        "cullingMask": UI_MASK, "nearClipPlane": 0.3, "farClipPlane": 100}}])


def loading_veil(words="LOADING..."):
    return quad("loading", [0, 0, -5], 200, 60, "materials/screens/veil", active=False,
                children=[text("label", [0, 0, -0.5], words, 2.2)])


def look_rotation(eye, target):
    dx, dy, dz = (t - e for t, e in zip(target, eye))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [round(pitch, 2), round(yaw, 2), 0]


def outdoors(camera_eye, camera_target, fov, extra_ground=True):
    """Sky, sun, fog and grass around a short stretch of road: the 3D view behind a screen."""
    objs = [
        Obj("RenderSettings", comps=[{"RenderSettings": {
            "ambientLight": [0.47, 0.49, 0.53], "fog": True, "fogColor": FOG,
            "fogStartDistance": 80, "fogEndDistance": 420,
            "skyTop": [0.30, 0.48, 0.76], "skyHorizon": FOG, "skyBottom": [0.55, 0.62, 0.55]}}]),
        Obj("Directional_light", [0, 30, 0], [42, 140, 0],
            comps=[{"Light": {"color": [1.0, 0.95, 0.86], "intensity": 1.05}}]),
        Obj("Main Camera", camera_eye, look_rotation(camera_eye, camera_target), tag="MainCamera",
            comps=[{"Camera": {"fieldOfView": fov, "nearClipPlane": 0.5, "farClipPlane": 800,
                               "cullingMask": -1 - UI_MASK}}, "AudioListener"]),
    ]
    return objs


def sounds(names):
    return empty("sounds", children=[
        Obj(n, comps=[{"AudioSource": {"clip": f"sounds/{clip}", "playOnAwake": False,
                                       "volume": vol}}]) for n, clip, vol in names])


# --- the splash --------------------------------------------------------------------------------

SPLASHES = [
    # field, aspect the picture is drawn for, picture width in world units (height 10)
    ("trSplashiPad", "wide", 24.0),       # 16:9 and wider, and just above 3:2
    ("trSplashiPhone4", "4x3", 15.0),     # up to 3:2
    ("trSplashiPhone5", "16x10", 17.0),   # 16:10 to 1.7
]


def build_splash():
    objs = [Obj("Main Camera", [0, 0, -10], tag="MainCamera", comps=[{"Camera": {
        "orthographic": True, "orthographicSize": 5, "clearFlags": "solidColor",
        "backgroundColor": [0, 0, 0, 1], "nearClipPlane": 0.3, "farClipPlane": 50}}])]
    fields = {}
    for field, shape, width in SPLASHES:
        png = f"screens/splash_{shape}.png"
        images.splash(f"resources/{png}", int(width * 40), 400)
        write(f"resources/materials/screens/splash_{shape}.yaml",
              "# A splash picture; it starts transparent and is faded in.\n"
              "shader: \"2D/UnlitAlpha Opacity\"\n"
              "colors: {_Color: [1, 1, 1, 0]}\n"
              f"textures: {{_MainTex: {{texture: \"{png}\"}}}}\n")
        hidden = "materials/screens/text_hidden"
        kids = [
            text("title", [0, 2.2, -0.2], "IRONROAD", 1.9, GOLD, material=hidden),
            text("subtitle", [0, 0.9, -0.2], "ARMOURED ROAD WARFARE", 0.45, FONT_WHITE,
                 material=hidden),
        ]
        name = f"splash_{shape}"
        objs.append(Obj(name, active=False, comps=[{"MeshRenderer": {
            "mesh": {"primitive": "quad", "width": width, "height": 10},
            "material": f"materials/screens/splash_{shape}"}}], children=kids))
        fields[field] = {"ref": name}
    objs.append(Obj("splash", comps=[{"FadeSplash": fields}],
                    comment="Picks the picture for the screen's shape, fades it in (3 s), waits 2 s\n"
                            "and opens the main menu."))
    write("scenes/Splash.yaml", scene_text(
        "The splash the game opens on: a picture for the screen's shape fades in, then the\n"
        "main menu.\n  ironroad --scene Splash", objs))


# --- the main menu -----------------------------------------------------------------------------

def menu_view():
    """The menu's 3D view behind its interface: sky, grass and a road; the records screen has it
    too."""
    eye, target = [-8.5, 3.6, -13.5], [-3.6, 1.2, 0]
    return outdoors(eye, target, 42) + [
        Obj("ground", [0, -0.1, 0], comps=[mr(
            {"primitive": "plane", "width": 800, "depth": 800, "subdivisions": 20}, None,
            "materials/gameplay/grassground")]),
        Obj("road", [0, 0.01, 60], comps=[mr({"primitive": "plane", "width": 14, "depth": 260},
                                             None, "materials/gameplay/road")]),
    ]


def build_main_menu():
    objs = menu_view()
    objs += [
        Obj("showTank", [0, 0.02, 0], [0, 30, 0], template="prefabs/showroom/2_tank",
            comps=[{"Spinner": {"degreesPerSecond": [0, 14, 0]}}]),
    ]
    objs.append(Obj("bgmusic", comps=[{"AudioSource": {
        "clip": "sounds/snd_menu", "loop": True, "playOnAwake": False, "volume": 0.7,
        "music": True}}],
        comment="The menu music: it plays on into the vehicle selection."))
    objs.append(sounds([("buttonclick", "snd_btnclick", 1), ("swipe", "snd_btnclick", 0.6)]))

    column = empty("column", [-8, 0, 0], comps=[anchor_to_edge()], layer=UI_LAYER,
                   children=[
        text("titleShadow", [0.22, 8.78, 0.1], "IRONROAD", 3.7, [0.05, 0.05, 0.07]),
        text("title", [0, 9, 0], "IRONROAD", 3.7, GOLD),
        text("subtitleShadow", [0.1, 5.5, 0.1], "ARMOURED ROAD WARFARE", 1.15, [0.05, 0.05, 0.07]),
        text("subtitle", [0, 5.6, 0], "ARMOURED ROAD WARFARE", 1.15, [0.95, 0.96, 0.98]),
        button("btnPlay", [0, 0.6, 0], 15, 4.6, "green", "PLAY", 2.4),
        button("btnRate", [-3.9, -8.0, 0], 7.2, 2.6, "blue", "RATE", 1.05),
        button("btnpravicy", [3.9, -8.0, 0], 7.2, 2.6, "blue", "PRIVACY", 1.05),
        button("btnLeaderboard", [0, -4.6, 0], 15, 2.6, "blue", "LEADERBOARD", 1.05),
    ])
    sound = button("btnSound", [-17.0, -12.2, 0], 3.4, 3.4, "green",
                   material="materials/screens/sound_on", anchored=True,
                   extra=[text("label", [2.3, 0, -0.3], "SOUND ON", 0.9, anchor="middleLeft")])
    records = button("btnRecords", [15.2, -10.6, 0], 7.2, 2.6, "blue", "RECORDS", 1.05,
                     anchored=True)
    hint = text("hint", [18.8, -13.7, 0], "Arrows: choose    Enter: press    Esc: quit", 0.75,
                GREY_TEXT, anchor="middleRight", bold=False)
    hint.comps.append(anchor_to_edge())
    popup = quad("quitPopup", [0, 0, -6], 20, 10, "materials/screens/popup", children=[
        quad("veil", [0, 0, 0.5], 200, 60, "materials/screens/veil"),
        text("question", [0, 2.2, -0.3], "Quit Ironroad?", 1.8),
        button("btnQuitYes", [-4.6, -1.9, -0.3], 7.6, 2.8, "red", "QUIT", 1.1),
        button("btnQuitNo", [4.6, -1.9, -0.3], 7.6, 2.8, "grey", "STAY", 1.1),
    ])
    gui = empty("GUI", [1000, 0, 0], children=[gui_camera(), column, sound, records, hint, popup,
                                               loading_veil()])
    gui.add(button("btnOptions", [15.8, 12.6, 0], 7.4, 2.6, "grey", "OPTIONS", 1.05,
                   anchored=True))
    objs.append("The interface, drawn by camGUI over the 3D view (layer 5).")
    objs.append(gui)
    col = "GUI/column/"
    buttons = [col + "btnPlay", col + "btnRate", col + "btnpravicy", col + "btnLeaderboard",
               "GUI/btnSound", "GUI/btnRecords", "GUI/quitPopup/btnQuitYes",
               "GUI/quitPopup/btnQuitNo"]
    buttons.append("GUI/btnOptions")
    objs.append(input_objects())
    objs.append(Obj("menu", comps=[{"MainMenuUI": {
        "allColliders": [{"ref": b} for b in buttons],
        "goLoading": {"ref": "GUI/loading"}, "objSound": {"ref": "GUI/btnSound"},
        "soundOn": "materials/screens/sound_on", "soundOff": "materials/screens/sound_off",
        "goQuitPopup": {"ref": "GUI/quitPopup"}, "navigator": {"ref": "Input"}}}]))
    write("scenes/MainMenu.yaml", scene_text(
        "The main menu: play, sound on and off, rate, privacy policy, leaderboard; Escape asks\n"
        "before quitting.\n  ironroad --scene MainMenu", objs))


# --- the vehicle selection ---------------------------------------------------------------------

TANK_AT = [0, -19, 30.2]
PARKED = [0, 9, 30.2]


def life_panel(i, life):
    pips = []
    w = 0.8
    for k in range(life):
        pips.append(quad(f"pip{k}", [-4.6 + w / 2 + k * (w + 0.12), -0.7, 0], w, 0.7,
                         "materials/gameplay/glow"))
        pips[-1].comps[0]["MeshRenderer"].update({"useColor": True, "color": "#56d364"})
    return empty(f"life{i}", [0, 3.6, -0.2], active=False, layer=UI_LAYER, children=[
        text("label", [-4.6, 0.6, 0], "LIFE", 0.85, GREY_TEXT, anchor="middleLeft"),
        text("value", [4.6, 0.6, 0], str(life), 1.0, FONT_WHITE, anchor="middleRight"),
    ] + pips)


def weapon_panel(i, weapons, price):
    kids = [text("label", [-4.6, 0.9, 0], "WEAPONS", 0.85, GREY_TEXT, anchor="middleLeft")]
    for k, (what, rounds) in enumerate(weapons):
        y = -0.5 - 1.35 * k
        kids.append(text(f"weapon{k}", [-4.6, y, 0], what, 1.0, FONT_WHITE, anchor="middleLeft"))
        kids.append(text(f"rounds{k}", [4.6, y, 0], f"x{rounds}", 0.9, GREY_TEXT,
                         anchor="middleRight", bold=False))
    kids.append(text("priceLabel", [-4.6, -4.3, 0], "PRICE", 0.85, GREY_TEXT, anchor="middleLeft"))
    kids.append(text("price", [4.6, -4.3, 0], "FREE" if price == 0 else f"{price:,}", 1.2, GOLD,
                     anchor="middleRight"))
    return empty(f"weapon{i}", [0, -0.6, -0.2], active=False, layer=UI_LAYER, children=kids)


def pedestal():
    return Obj("pedestal", [TANK_AT[0], TANK_AT[1] - 0.35, TANK_AT[2]], children=[
        Obj("plinth", None, None, [11, 0.7, 11], [mr(UNIT_CYL, "#3a3f46")]),
        Obj("rim", [0, 0.36, 0], None, [11.3, 0.04, 11.3], [mr(UNIT_CYL, "#f2c230",
                                                                "materials/gameplay/glow")]),
        Obj("top", [0, 0.37, 0], None, [10.4, 0.04, 10.4], [mr(UNIT_CYL, "#2a2e34")]),
    ])


def build_truck_selection():
    eye = [-6.8, -14.6, 17.6]
    objs = outdoors(eye, [-1.0, -17.6, 30.2], 40)
    objs += [
        Obj("ground", [0, -19.75, 60], comps=[mr(
            {"primitive": "plane", "width": 800, "depth": 800, "subdivisions": 20}, None,
            "materials/gameplay/grassground")]),
        Obj("apron", [0, -19.7, 34], comps=[mr({"primitive": "plane", "width": 30, "depth": 30},
                                               None, "materials/gameplay/road")]),
        pedestal(),
    ]
    objs.append("The four vehicles, parked above the view; the browsed one drops onto the\n"
                "pedestal.")
    for i, (name, *_rest) in enumerate(VEHICLES):
        objs.append(Obj(f"tank{i}", PARKED, [0, 10, 0], template=f"prefabs/showroom/{i}_tank",
                        active=False))
    objs.append(sounds([("buttonclick", "snd_btnclick", 1), ("truckfall", "snd_hit_metal", 0.9)]))

    details = quad("details", [0, -11, 0], 11, 17, "materials/screens/panel", children=[
        text("name", [0, 7.0, -0.2], "", 1.5, FONT_WHITE),
        quad("rule", [0, 5.9, -0.1], 9.2, 0.08, "materials/gameplay/glow"),
    ] + [life_panel(i, v[1]) for i, v in enumerate(VEHICLES)]
      + [weapon_panel(i, v[3], v[2]) for i, v in enumerate(VEHICLES)])
    details.children[1].comps[0]["MeshRenderer"].update({"useColor": True, "color": "#f2c230"})
    gui_kids = [
        gui_camera(),
        quad("topBand", [0, 12.5, 2], 200, 5.4, "materials/screens/band"),
        quad("bottomBand", [0, -13.3, 2], 200, 3.6, "materials/screens/band"),
        text("caption", [0, 13.9, 0], "CHOOSE YOUR TANK", 1.0, GREY_TEXT),
        empty("nameAnchor", [0, 0.4, 0], layer=UI_LAYER, children=[
            text("name", [0, 10, 0], "", 3.0, GOLD)]),
        empty("detailsAnchor", [-13.4, 9, 1], layer=UI_LAYER,
              comps=[anchor_to_edge()], children=[details]),
        empty("cashAnchor", [15.6, 12.4, 0], layer=UI_LAYER,
              comps=[anchor_to_edge()], children=[
            quad("coin", [-3.4, 0, 0], 1.9, 1.9, "materials/screens/coin"),
            text("cash", [-2.2, 0, 0], "0", 1.8, GOLD, anchor="middleLeft"),
        ]),
        button("btnFreeCoins", [14.2, 8.6, 0], 9.2, 2.5, "blue", "FREE COINS  +25", 0.9,
               anchored=True),
        button("btnPrev", [-3.0, -10.9, 0], 3.4, 3.4, "grey",
               icon=lambda w, h: images.chevron_icon(w, h, -1), key="btn_prev"),
        button("btnNext", [3.0, -10.9, 0], 3.4, 3.4, "grey",
               icon=lambda w, h: images.chevron_icon(w, h, 1), key="btn_next"),
        button("btnBack", [-14.6, -12.2, 0], 8, 2.7, "grey", "BACK", 1.15, anchored=True),
        button("btnGo", [14.0, -12.0, 0], 9.4, 3.4, "orange", "GO!", 1.8, anchored=True),
        text("hint", [0, -14.1, 0], "Left/Right: browse    Enter: press    Esc: back", 0.75,
             GREY_TEXT, bold=False),
        loading_veil(),
    ]
    objs.append("The interface, drawn by camGUI over the 3D view (layer 5).")
    objs.append(empty("GUI", [1000, 0, 0], children=gui_kids))
    # The purchase question: nothing opens it; its background is found by path.
    objs.append(empty("Popup", [1000, 0, 0], children=[
        quad("_transperantBg", [0, 0, -4], 200, 60, "materials/screens/veil"),
        quad("inapp", [100, 0, -5], 22, 11, "materials/screens/popup", children=[
            text("title", [0, 3, -0.3], "", 1.4),
            text("msg", [0, 0.5, -0.3], "", 0.9),
            button("btnOk", [-4.5, -3.2, -0.3], 7, 2.4, "green", "OK", 1.0),
            button("btnCancel", [4.5, -3.2, -0.3], 7, 2.4, "grey", "CANCEL", 1.0),
        ]),
    ]))
    objs[-1].children[0].comps[0]["MeshRenderer"]["enabled"] = False
    buttons = ["GUI/btnGo", "GUI/btnBack", "GUI/btnFreeCoins", "GUI/btnPrev", "GUI/btnNext",
               "Popup/inapp/btnOk", "Popup/inapp/btnCancel"]
    objs.append(input_objects())
    objs.append(Obj("selection", comps=[{"TruckSelection": {
        "allColliders": [{"ref": b} for b in buttons],
        "tmTotalCash": {"ref": "GUI/cashAnchor/cash"},
        "tmTankName": {"ref": "GUI/nameAnchor/name"},
        "tmTankName1": {"ref": "GUI/detailsAnchor/details/name"},
        "objDetails": {"ref": "GUI/detailsAnchor/details"},
        "goLoading": {"ref": "GUI/loading"},
        "goInAppPopup": {"ref": "Popup/inapp"},
        "objTanks": [{"ref": f"tank{i}"} for i in range(4)],
        "objTanksLife": [{"ref": f"GUI/detailsAnchor/details/life{i}"} for i in range(4)],
        "objTanksWeapon": [{"ref": f"GUI/detailsAnchor/details/weapon{i}"} for i in range(4)],
        "auTankFall": {"ref": "sounds/truckfall"}, "navigator": {"ref": "Input"}}}]))
    write("scenes/TruckSelection.yaml", scene_text(
        "The vehicle selection: browse the four vehicles, go stores the choice and starts the\n"
        "run through \"loading\"; back returns to the menu.\n  ironroad --scene TruckSelection",
        objs))


# --- the records --------------------------------------------------------------------------------

# The columns of the records table: cell name, heading, right edge (the name column: left edge).
RECORD_COLUMNS = [("name", "TANK", -17.8), ("best", "BEST NM", -5.0),
                  ("distance", "DRIVEN NM", 2.0), ("runs", "RUNS", 6.2),
                  ("destroyed", "DESTROYED", 11.2), ("cash", "CASH", 18.6)]


def records_row(name, y, colour):
    """One row of the table; RecordsScreen fills its cells by name."""
    cells = []
    for cell, _heading, x in RECORD_COLUMNS:
        if cell == "name":
            cells.append(text(cell, [x, 0, 0], "", 1.25, colour, anchor="middleLeft"))
        else:
            cells.append(text(cell, [x, 0, 0], "0", 1.45, colour, anchor="middleRight"))
    return empty(name, [0, y, 0], layer=UI_LAYER, children=cells)


def build_records():
    objs = menu_view()
    objs.append(sounds([("buttonclick", "snd_btnclick", 1)]))
    rows = [records_row(f"row{i}", 3.4 - 2.8 * i, FONT_WHITE) for i in range(len(VEHICLES))]
    rows.append(records_row("total", 3.4 - 2.8 * len(VEHICLES) - 0.8, GOLD))
    headings = [text(f"head_{cell}", [x, 6.4, 0], heading, 0.72, GREY_TEXT,
                     anchor="middleLeft" if cell == "name" else "middleRight")
                for cell, heading, x in RECORD_COLUMNS]
    table = quad("table", [0, -0.9, 1], 39, 19.5, "materials/screens/popup", children=[
        empty("rows", [0, 0.9, -0.3], layer=UI_LAYER, children=headings + rows + [
            quad("rule", [0, 3.4 - 2.8 * len(VEHICLES) + 0.9, 0.1], 36.4, 0.08,
                 "materials/gameplay/glow")]),
    ])
    table.children[0].children[-1].comps[0]["MeshRenderer"].update(
        {"useColor": True, "color": "#f2c230"})
    gui_kids = [
        gui_camera(),
        text("titleShadow", [0.18, 11.62, 0.1], "RECORDS", 2.6, [0.05, 0.05, 0.07]),
        text("title", [0, 11.8, 0], "RECORDS", 2.6, GOLD),
        table,
        button("btnBack", [-14.6, -12.2, 0], 8, 2.7, "grey", "BACK", 1.15, anchored=True),
        text("hint", [0, -13.2, 0], "Esc: back", 0.75, GREY_TEXT, bold=False),
        loading_veil(),
    ]
    objs.append("The interface, drawn by camGUI over the 3D view (layer 5).")
    objs.append(empty("GUI", [1000, 0, 0], children=gui_kids))
    objs.append(input_objects())
    table_rows = "GUI/table/rows/"
    objs.append(Obj("records", comps=[{"RecordsScreen": {
        "allColliders": [{"ref": "GUI/btnBack"}],
        "rows": [{"ref": table_rows + f"row{i}"} for i in range(len(VEHICLES))]
                + [{"ref": table_rows + "total"}],
        "goLoading": {"ref": "GUI/loading"}, "auClick": {"ref": "sounds/buttonclick"},
        "navigator": {"ref": "Input"}}}]))
    write("scenes/Records.yaml", scene_text(
        "The player's records per tank and in all: best distance, distance driven, runs, enemies\n"
        "destroyed, cash earned; back returns to the menu.\n  ironroad --scene Records", objs))


def build_loading():
    objs = [
        Obj("Main Camera", [0, 0, -10], tag="MainCamera", comps=[{"Camera": {
            "orthographic": True, "orthographicSize": ORTHO, "clearFlags": "solidColor",
            "backgroundColor": [0.02, 0.03, 0.05, 1]}}]),
        Obj("label", comps=[{"TextMesh": {"text": "LOADING...", "characterSize": 2.2,
                                          "anchor": "middleCenter", "color": FONT_WHITE,
                                          "bold": True}}]),
        Obj("loader", comps=["loading"], comment="Goes on to the run as soon as it starts."),
    ]
    write("scenes/loading.yaml", scene_text(
        "Between the vehicle selection and the run.\n  ironroad --scene loading", objs))


def build_change_effect():
    root = Obj(None, comps=[{"AutoDestroy": {"time": 1.4}}], children=[
        Obj("dust", [0, 0.3, 0], comps=[{"ParticleSystem": {
            "preset": "smoke", "sizeScale": 1.6, "rateScale": 5, "shapeSize": [9, 0.3, 9],
            "lifetime": [0.5, 0.9]}}]),
        Obj("sparks", [0, 0.4, 0], comps=[{"ParticleSystem": {
            "preset": "sparks", "rateScale": 3, "shapeSize": [7, 0.2, 7]}}]),
        Obj("ring", [0, 0.45, 0], None, [8, 0.05, 8],
            [mr(UNIT_CYL, [0.42, 0.3, 0.12, 1], "materials/gameplay/flash"),
             {"Lifetime": {"seconds": 0.2}}]),
    ])
    write("resources/Prefabs/Effects/cylinder/TruckChangeEffect.yaml", template_text(
        "The landing of a vehicle on the selection screen: a dust ring, sparks and a flash;\n"
        "it removes itself.", root))


# --- the controls panel ----------------------------------------------------------------------

# The actions of core/Controls.h by name, driving on the left, the screens' on the right;
# ControlsUI writes each row's label and bindings from the table (a test checks every action
# has its row).
CONTROL_COLUMNS = [
    ["steerLeft", "steerRight", "fireGun", "fireLauncher", "reloadGun", "reloadLauncher",
     "stormPower"],
    ["pause", "back", "confirm", "menuUp", "menuDown", "menuLeft", "menuRight"],
]
CONTROLS_HINT = "SELECT AN ACTION, THEN PRESS ITS NEW KEY OR PAD BUTTON   (ESC CANCELS)"
PANEL_Z = -8  # in front of the screen and of the options panel that opens it
CONFLICT_TEXT = [1.0, 0.58, 0.25]


def control_row(action, pos):
    w, h = 19.4, 2.95
    left = -w / 2 + 0.6
    return button(f"row_{action}", pos, w, h, "slate", extra=[
        text("label", [left, 0.86, -0.3], action, 1.0, GOLD, anchor="middleLeft"),
        text("key", [left, -0.12, -0.3], "KEY:", 0.85, FONT_WHITE, anchor="middleLeft"),
        text("pad", [0.6, -0.12, -0.3], "PAD:", 0.85, FONT_WHITE, anchor="middleLeft"),
        text("conflict", [left, -0.98, -0.3], " ", 0.75, CONFLICT_TEXT, anchor="middleLeft"),
    ])


def controls_panel():
    rows = []
    for c, column in enumerate(CONTROL_COLUMNS):
        x = -9.9 if c == 0 else 9.9
        for i, action in enumerate(column):
            rows.append(control_row(action, [x, 8.9 - i * 3.15, 0]))
    z = PANEL_Z
    kids = [
        quad("veil", [0, 0, z + 0.6], 200, 60, "materials/screens/veil"),
        quad("back", [0, 0, z + 0.4], 40.6, 30, "materials/screens/popup"),
        text("title", [0, 13.3, z], "CONTROLS", 1.8, GOLD),
        text("hint", [0, 11.55, z], CONTROLS_HINT, 0.85, GREY_TEXT, bold=False),
        empty("rows", [0, 0, z], children=rows, layer=UI_LAYER),
        button("btnReset", [-5.5, -13.1, z], 13, 2.4, "orange", "RESET DEFAULTS", 1.05),
        button("btnBack", [6.5, -13.1, z], 10, 2.4, "blue", "BACK", 1.05),
    ]
    buttons = [f"rows/row_{a}" for column in CONTROL_COLUMNS for a in column]
    buttons += ["btnReset", "btnBack"]
    return Obj(None, layer=UI_LAYER, children=kids, comps=[{"ControlsUI": {
        "allColliders": [{"ref": b} for b in buttons], "tmHint": {"ref": "hint"}}}])


def build_controls_panel():
    write("resources/Prefabs/UI/ControlsPanel.yaml", template_text(
        "The controls panel, opened by the options screen on its canvas (the GUI object under\n"
        "camGUI): a row per action with its key and pad button, RESET DEFAULTS and BACK, which\n"
        "destroys it. The screen's DragObserver and FocusNavigator serve its buttons.",
        controls_panel()))
    objs = [
        Obj("Main Camera", [0, 0, -10], tag="MainCamera", comps=[{"Camera": {
            "clearFlags": "solidColor", "backgroundColor": [0.10, 0.13, 0.17, 1],
            "cullingMask": -1 - UI_MASK}}]),
        empty("GUI", [1000, 0, 0], children=[
            gui_camera(),
            text("closed", [0, 0, 0], "CONTROLS PANEL CLOSED", 1.2, GREY_TEXT),
            Obj("ControlsPanel", template="Prefabs/UI/ControlsPanel")]),
        input_objects(),
    ]
    write("scenes/Controls.yaml", scene_text(
        "The controls panel alone, as the options screen opens it.\n"
        "  ironroad --scene Controls", objs))


# --- the options panel -------------------------------------------------------------------------

def read_options():
    """The option table of core/Options.h, in its order: (name, default, lowest, highest, step).
    The panel is built from it, so a row added there gets a row here."""
    import re
    with open(os.path.join(ROOT, "core/Options.h")) as f:
        source = f.read()
    num = r"(-?[0-9.]+)f"
    rows = re.findall(r"X\((\w+), \"\w+\", " + ", ".join([num] * 4) + r"\)", source)
    if not rows:
        raise SystemExit("menus.py: no options found in core/Options.h")
    return [(n, *map(float, v)) for n, *v in rows]


OPTION_SECTIONS = [
    # column, heading, options with their labels
    (0, "SOUND", [("masterVolume", "MASTER VOLUME"), ("musicVolume", "MUSIC"),
                  ("effectsVolume", "EFFECTS")]),
    (0, "SCREEN", [("fullscreen", "FULLSCREEN"), ("vsync", "VSYNC"),
                   ("screenShake", "SCREEN SHAKE"), ("frameOverlay", "FRAME TIMES")]),
    (1, "STEERING", [("steerSensitivity", "SENSITIVITY"), ("steerDeadZone", "DEAD ZONE"),
                     ("tiltCalibration", "TILT LEVEL"), ("invertSteering", "INVERT")]),
    (1, "EXTRAS", [("rumble", "RUMBLE"), ("ghost", "GHOST OF BEST RUN")]),
]
OPTION_COLUMN_X = [-9.7, 9.7]
OPTION_ROW_W = 18.4
OPTION_ROW_H = 2.0


def option_row(name, label, info):
    """A row: the label, the value, and - / + (a range), a switch (lowest 0, highest 1, step 1)
    or the calibrate button (step 0: set by calibrating, not by steps). The row itself is what
    the keyboard and pad highlight; its buttons sit nearer the camera, so a click on one of them
    is theirs."""
    _, default, lo, hi, step = info
    kids = [quad("band", [0, 0, 0.05], OPTION_ROW_W, OPTION_ROW_H, "materials/screens/band"),
            text("label", [-8.9, 0, -0.1], label, 1.0, anchor="middleLeft")]
    if step == 0:
        kids += [text("value", [1.4, 0, -0.25], "", 1.0, GOLD),
                 button("btnCalibrate", [6.2, 0, -0.2], 5.6, 1.7, "blue", "CALIBRATE", 0.8)]
    elif lo == 0 and hi == 1 and step == 1:
        kids += [button("btnSwitch", [5.6, 0, -0.2], 4.6, 1.7, "grey"),
                 text("value", [5.6, 0, -0.35], "", 1.0)]
    else:
        kids += [button("btnMinus", [3.0, 0, -0.2], 2.0, 1.7, "grey", "-", 1.3),
                 text("value", [5.6, 0, -0.25], "", 1.05, GOLD),
                 button("btnPlus", [8.2, 0, -0.2], 2.0, 1.7, "grey", "+", 1.3)]
    return Obj(f"row_{name}", layer=UI_LAYER, comps=[
        {"ObserverCollider": {"ColliderSize": [OPTION_ROW_W, OPTION_ROW_H, 1]}}], children=kids)


def build_options_panel():
    options = {o[0]: o for o in read_options()}
    placed = [n for _, _, rows in OPTION_SECTIONS for n, _ in rows]
    missing = [n for n in options if n not in placed]
    unknown = [n for n in placed if n not in options]
    if missing or unknown:
        raise SystemExit(f"menus.py: options without a row {missing}, rows without an option "
                         f"{unknown}: keep OPTION_SECTIONS in step with core/Options.h")
    # Opaque, unlike the popups: the screen behind it would show through its rows.
    images.panel("resources/screens/options_panel.png", 624, 445, "#141b24", 1.0, 30)
    picture_material("options_panel", "screens/options_panel.png")
    cursor = [10.3, 10.3]
    kids = [quad("back", [0, 0.05, 0.1], 39, 27.8, "materials/screens/options_panel"),
            text("title", [0, 12.4, -0.3], "OPTIONS", 1.9, GOLD)]
    for column, heading, rows in OPTION_SECTIONS:
        x = OPTION_COLUMN_X[column]
        kids.append(text(f"heading_{heading.lower()}", [x - 8.9, cursor[column], -0.3], heading,
                         0.8, GREY_TEXT, anchor="middleLeft"))
        cursor[column] -= 1.65
        for name, label in rows:
            row = option_row(name, label, options[name])
            row.pos = [x, cursor[column], -0.3]
            kids.append(row)
            cursor[column] -= 2.25
    kids += [
        text("hint", [0, -9.5, -0.3], "", 0.75, GREY_TEXT, bold=False),
        button("btnControls", [-11.8, -11.9, -0.3], 9.6, 2.6, "blue", "CONTROLS", 1.05),
        button("btnReset", [0, -11.9, -0.3], 11.0, 2.6, "grey", "RESET DEFAULTS", 1.05),
        button("btnBack", [11.8, -11.9, -0.3], 9.6, 2.6, "green", "BACK", 1.15),
    ]
    root = Obj(None, layer=UI_LAYER, comps=[{"OptionsUI": {
        "content": {"ref": "panel"}, "tmHint": {"ref": "panel/hint"}}}], children=[
        # Dims what lies behind and takes the touches that miss the panel.
        quad("veil", [0, 0, -6.5], 240, 60, "materials/screens/veil",
             comps=[{"ObserverCollider": {"ColliderSize": [240, 60, 1]}}]),
        empty("panel", [0, 0, -7], layer=UI_LAYER, children=kids),
    ])
    write("resources/Prefabs/UI/OptionsPanel.yaml", template_text(
        "The options panel, created over the main menu or the run's pause popup (on the screen's\n"
        "canvas, the root its camGUI belongs to) and destroyed by its back button. One row per\n"
        "option of core/Options.h; OptionsUI reads and stores them.", root))


if __name__ == "__main__":
    make_pictures()
    build_splash()
    build_main_menu()
    build_truck_selection()
    build_records()
    build_loading()
    build_change_effect()
    build_controls_panel()
    build_options_panel()
