"""The run's HUD and popups in scenes/GamePlay.yaml: the roots "GUI" (the HUD camera, life bar,
distance, cash, ammunition counters, fire, reload, storm and pause buttons, the hit flash and
the storm timer), "Popup" (the dimming background, pause, save-me, not enough cash, the three
ammunition shops, the purchase confirmation, the game-over panel, loading) and "Input" (the touch
dispatcher and the keyboard and pad focus), plus the GameplayUI fields that name them.

Drawn by an orthographic camera of size 15 on layer 5, as the menus are (menus.py): laid out for a
4:3 screen, x from -20 to 20 and y from -15 to 15; what sits near a side edge carries
AutomaticPositioning1 and keeps its distance from that edge on wider screens. The roots stand at
x = 0 (the HUD reads the missile icon's world x for where the reload buttons stop) and 2000 below
the road, out of every 3D camera's way.

Layout numbers the HUD's code relies on: the life bar is a unit quad scaled (10, 1, 1) at local
(0, 0, -0.2) in an unscaled parent; popups slide along x between 0 (shown) and 100, the pause popup
along y between 9 and 50 (its content sits 9 lower, so it shows centred); reload buttons rest at
scale 6 (the blink swells them to 7) and hide at local x +50 (right) and -50 (left); the spent-cash
figure starts at local (0, -0.34, -0.2) and drops to y -2."""
import math
from emit import *
import images
import menus
from menus import text, quad, anchor_to_edge, UI_LAYER, UI_MASK, ORTHO, GOLD, FONT_WHITE, GREY_TEXT

HUD_Y = -2000
POPUP_Z = -6
RED_TEXT = [1.0, 0.42, 0.36]
GREEN = "#56d364"
HINT = [0.80, 0.83, 0.88]
# The warnings keep to blue, orange and yellow, which stay apart for the common kinds of colour
# blindness (red against green does not), and each also says what it means in words; the colours
# the HUD switches to are HudScreen's (screens/HudScreen.h).
LIFE_BLUE = [0.34, 0.71, 0.91, 1]
WARN_ORANGE = [0.90, 0.62, 0.0]
WARN_YELLOW = [0.94, 0.89, 0.26]


# --- pictures ----------------------------------------------------------------------------------

def make_pictures():
    """The red edge of the hit flash and the plain colours the bars are drawn with."""
    w, h = 256, 128
    rows = []
    for j in range(h):
        row = []
        for i in range(w):
            # Distance from the nearest edge, in shares of the smaller half.
            dx = min(i + 0.5, w - i - 0.5) / (w / 2)
            dy = min(j + 0.5, h - j - 0.5) / (h / 2)
            d = min(dx * 1.6, dy)
            a = max(0.0, 1.0 - d / 0.45) ** 1.6
            row.append((0.95, 0.08, 0.05, a))
        rows.append(row)
    images.write_png("resources/screens/hud/hitflash.png", w, h, rows)
    write("resources/materials/screens/hud_hitflash.yaml",
          "# The red edge flashed when a hit lands; faded on unscaled time.\n"
          "shader: \"2D/UnlitAlpha Opacity\"\n"
          "colors: {_Color: [1, 1, 1, 0]}\n"
          "textures: {_MainTex: {texture: \"screens/hud/hitflash.png\"}}\n")
    for name, colour, what in (("hud_bar_life", LIFE_BLUE, "the life left"),
                               ("hud_bar_lost", [0.16, 0.17, 0.20, 0.9], "the life lost"),
                               ("hud_outline", [1, 1, 1, 0.95], "the outline of a protected vehicle"),
                               ("hud_bar_frame", [0.02, 0.03, 0.05, 0.8], "the bar's frame"),
                               ("hud_chip", [0.03, 0.05, 0.08, 0.6], "the counters' backing")):
        write(f"resources/materials/screens/{name}.yaml",
              f"# The HUD: {what}.\n"
              "shader: \"2D/UnlitAlpha Opacity\"\n"
              f"colors: {{_Color: {flow(colour)}}}\n")


# --- parts -------------------------------------------------------------------------------------

def collider(w, h, pos=None):
    d = {"ColliderSize": [w, h, 1]}
    if pos:
        d["ColliderPos"] = [pos[0], pos[1], 0]
    return {"ObserverCollider": d}


def button(name, pos, w, h, colour, label=None, size=None, hint=None, price=None,
           anchored=False, active=None, extra=None, price_name="price"):
    """A touchable button: its face, a label, and below it the price it costs (gold) or the
    key that presses it (grey); `extra` children go below the label too."""
    kids = []
    size = size or h * 0.36
    below = price or hint or extra
    if label:
        kids.append(text("label", [0, 0.18 * h if below else 0, -0.3], label, size))
    if price:
        kids.append(text(price_name, [0, -0.24 * h, -0.3], price, size * 0.95, GOLD))
    elif hint:
        kids.append(text("hint", [0, -0.27 * h, -0.3], hint, size * 0.62, HINT, bold=False))
    kids += extra or []
    comps = [collider(w, h)] + ([anchor_to_edge()] if anchored else [])
    o = quad(name, pos, w, h, menus.face(colour, w, h), comps=comps, active=active, children=kids)
    o.tag = "tagButtonClickable"
    return o


def panel(name, pos, w, h, kids, active=None):
    return quad(name, pos, w, h, "materials/screens/popup", active=active, children=kids)


def chip(name, pos, w, h):
    return quad(name, pos, w, h, "materials/screens/hud_chip")


def centred(o):
    """Lines of text centred on each other, not only as a block."""
    o.comps[0]["TextMesh"]["alignment"] = "center"
    return o


def hidden(o):
    o.active = False
    return o


def sound(name):
    return {"ref": f"sounds/{name}"}


# --- the HUD -----------------------------------------------------------------------------------

def gui_camera():
    return Obj("camGUI", [0, 0, -20], comps=[{"Camera": {
        "orthographic": True, "orthographicSize": ORTHO, "depth": 5, "clearFlags": "depthOnly",
        "cullingMask": UI_MASK, "nearClipPlane": 0.3, "farClipPlane": 100}}],
        comment="Drawn over the run's cameras (the intro camera has depth 1).")


def outline(name, pos, w, h, t=0.2):
    """A frame of four bars of thickness t around a w x h box centred at pos."""
    x, y = pos[0], pos[1]
    return empty(name, [0, 0, pos[2]], layer=UI_LAYER, children=[
        quad("top", [x, y + (h + t) / 2, 0], w + 2 * t, t, "materials/screens/hud_outline"),
        quad("bottom", [x, y - (h + t) / 2, 0], w + 2 * t, t, "materials/screens/hud_outline"),
        quad("left", [x - (w + t) / 2, y, 0], t, h, "materials/screens/hud_outline"),
        quad("right", [x + (w + t) / 2, y, 0], t, h, "materials/screens/hud_outline"),
    ])


def life_bar():
    """The bar of life left (blue) over the life lost, the "LOW" it shows at a third of life or
    less, and the outline that rings it while the vehicle is protected (HudScreen)."""
    return empty("top_center_lifebar", [0, 13.1, 0], layer=UI_LAYER, children=[
        quad("frame", [-1.3, 0, 0.1], 13.3, 1.7, "materials/screens/hud_bar_frame"),
        quad("lost", [0, 0, -0.1], 10, 1, "materials/screens/hud_bar_lost"),
        Obj("bar_green", [0, 0, -0.2], None, [10, 1, 1], layer=UI_LAYER, comps=[{"MeshRenderer": {
            "mesh": {"primitive": "quad", "width": 1, "height": 1},
            "material": "materials/screens/hud_bar_life"}}]),
        text("label", [-5.4, 0, 0], "LIFE", 0.8, FONT_WHITE, anchor="middleRight"),
        hidden(empty("low", [6.0, 0, 0], layer=UI_LAYER, children=[
            chip("chip", [1.6, 0, 0.2], 3.7, 1.5),
            text("label", [0, 0, 0], "! LOW", 0.95, WARN_ORANGE, anchor="middleLeft")])),
        hidden(outline("shield", [-1.3, 0, -0.25], 13.3, 1.7, 0.24)),
    ])


def distance():
    g = empty("distance", [-16.6, 12.9, 0], layer=UI_LAYER, comps=[anchor_to_edge()], children=[
        chip("chip", [0, 0, 0.2], 6.4, 3.4),
        text("label", [-2.8, 0.85, 0], "DISTANCE  NM", 0.62, GREY_TEXT, anchor="middleLeft"),
        text("value", [-2.8, -0.45, 0], "0.00", 1.7, FONT_WHITE, anchor="middleLeft"),
    ])
    return g


def cash():
    return empty("cash", [12.6, 12.9, 0], layer=UI_LAYER, comps=[anchor_to_edge()], children=[
        chip("chip", [0, 0, 0.2], 6.6, 3.4),
        text("label", [-1.6, 0.85, 0], "CASH", 0.62, GREY_TEXT, anchor="middleLeft"),
        quad("coin", [-2.35, -0.45, 0], 1.3, 1.3, "materials/screens/coin"),
        text("value", [-1.6, -0.45, 0], "0", 1.7, GOLD, anchor="middleLeft"),
        # The figure of cash just spent, under the total; it drops and fades.
        hidden(text("minus", [0, -0.34, -0.2], "", 1.2, GOLD)),
    ])


def counter(side):
    """The ammunition counter of one side: the count, the weapon's icon, a chip behind them.
    Tapping it opens that weapon's shop."""
    s = 1 if side == "right" else -1
    name = "btnAmmoRight" if side == "right" else "btnAmmoLeft"
    kids = [chip("chip", [0.9 * s, 0, 0.2], 6.4, 2.4),
            text("plus", [3.75 * s, 0.75, -0.1], "+", 0.9, GOLD),
            # "LOW" at or below the reload offer, "EMPTY" at 0 (HudScreen).
            hidden(text("low", [0.9 * s, -1.75, -0.1], "LOW", 0.8, WARN_YELLOW))]
    kids[-1].children = [chip("chip", [0, 0, 0.3], 3.6, 1.2)]
    if side == "right":
        kids.append(quad("trBulletRight", [3.0, 0, 0], 1.9, 1.9, menus.face(
            "grey", 1.9, 1.9, icon=lambda w, h: shell_icon(w, h), key="hud_icon_shell")))
    else:
        kids.append(quad("trRocketLeft", [-3.0, 0, 0], 1.9, 1.9, menus.face(
            "grey", 1.9, 1.9, icon=lambda w, h: rocket_icon(w, h, False), key="hud_icon_rocket")))
        kids.append(quad("trMissileLeft", [-3.0, 0, 0], 1.9, 1.9, menus.face(
            "grey", 1.9, 1.9, icon=lambda w, h: rocket_icon(w, h, True), key="hud_icon_missile")))
    o = Obj(name, [15.2 * s, -7.4, 0], layer=UI_LAYER, children=kids, comps=[
        {"TextMesh": {"text": "0", "characterSize": 1.9, "anchor": "middleCenter",
                      "color": FONT_WHITE, "bold": True}},
        collider(6.4, 2.4, [0.9 * s, 0]), anchor_to_edge()])
    o.tag = "tagButtonClickable"
    return o


def shell_icon(w, h):
    """A shell standing upright."""
    def f(x, y):
        u, v = x / w - 0.5, y / h - 0.5
        body = abs(u) < 0.13 and -0.05 < v < 0.32
        tip = -0.32 < v <= -0.05 and abs(u) < 0.13 * (v + 0.32) / 0.27
        rim = abs(u) < 0.17 and 0.28 < v < 0.36
        if body or tip or rim:
            return ((0.98, 0.80, 0.30, 1) if not tip else (0.85, 0.55, 0.25, 1), 1.0)
        return None
    return f


def rocket_icon(w, h, missile):
    """A rocket (or a finned missile) pointing up."""
    def f(x, y):
        u, v = x / w - 0.5, y / h - 0.5
        body = abs(u) < 0.09 and -0.12 < v < 0.3
        nose = -0.34 < v <= -0.12 and abs(u) < 0.09 * (v + 0.34) / 0.22
        fins = 0.14 < v < 0.34 and abs(u) < (0.24 if missile else 0.18) * (v - 0.14) / 0.2
        if body or nose or fins:
            return (((0.85, 0.88, 0.92, 1) if missile else (0.95, 0.45, 0.25, 1)), 1.0)
        return None
    return f


def reload_button(side):
    """A reload offer: it slides in above its counter when the count runs low and blinks."""
    s = 1 if side == "right" else -1
    goname = "goReloadRight" if side == "right" else "goReloadLeft"
    bname = "btnAddRightAmmo" if side == "right" else "btnAddLeftAmmo"
    k = 6.0  # the rest scale; sizes below are in world units divided by it
    w, h = 4.6, 2.3
    face = quad(bname, [0, 0, 0], w / k, h / k, menus.face("green", w, h), comps=[collider(w, h)],
                children=[
        text("label", [0, 0.17 / k * h, -0.05], "RELOAD", 0.8 / k, FONT_WHITE),
        text("cost", [0, -0.24 / k * h, -0.05], "$50", 0.78 / k, GOLD),
        text("hint", [0.43 / k * w * s, -0.24 / k * h, -0.05], "R" if side == "right" else "L",
             0.55 / k, HINT, bold=False),
    ])
    face.tag = "tagButtonClickable"
    return Obj(goname, [50 * s, -3.7, -0.5], None, [k, k, 1], layer=UI_LAYER, children=[face])


def hud():
    kids = [
        gui_camera(),
        life_bar(),
        distance(),
        cash(),
        button("btnPause", [18.2, 12.9, 0], 2.8, 2.8, "grey", "II", 1.2, hint="P", anchored=True),
        # Says the vehicle is protected, and for how long: "STORM 12 s", "SHIELD 3 s".
        empty("storm", [0, 10.7, 0], layer=UI_LAYER, active=False, children=[
            chip("chip", [0, 0, 0.2], 9.0, 1.9),
            outline("outline", [0, 0, 0.1], 9.0, 1.9, 0.16),
            text("label", [-0.4, 0, 0], "STORM", 0.9, GOLD, anchor="middleRight"),
            text("seconds", [0.4, 0, 0], "12 s", 1.1, FONT_WHITE, anchor="middleLeft"),
        ]),
        counter("right"),
        counter("left"),
        reload_button("right"),
        reload_button("left"),
        button("btnBulletRight", [16.7, -12.0, 0], 5.2, 4.2, "red", "FIRE", 1.3, hint="Space",
               anchored=True),
        button("btnRocketLeft", [-16.7, -12.0, 0], 5.2, 4.2, "orange", "ROCKET", 1.05,
               hint="Ctrl", anchored=True),
        button("btnMissileLeft", [-16.7, -12.0, 0], 5.2, 4.2, "orange", "MISSILE", 1.05,
               hint="Ctrl", anchored=True),
        button("btnNOS", [9.4, -12.4, 0], 5.6, 3.4, "blue", "STORM", 1.0, price="$100",
               anchored=True, price_name="cost"),
        # As wide as the screen (HudScreen sizes it), over everything of the HUD.
        Obj("hitflash", [0, 0, -3], None, [40, 30, 1], layer=UI_LAYER, comps=[{"MeshRenderer": {
            "mesh": {"primitive": "quad", "width": 1, "height": 1},
            "material": "materials/screens/hud_hitflash"}}]),
    ]
    return empty("GUI", [0, HUD_Y, 0], children=kids, layer=UI_LAYER, comps=[{"HudScreen": {
        "hitFlash": {"ref": "GUI/hitflash"}, "stormPanel": {"ref": "GUI/storm"},
        "stormTimer": {"ref": "GUI/storm/seconds"}, "stormLabel": {"ref": "GUI/storm/label"},
        "shieldOutline": {"ref": "GUI/top_center_lifebar/shield"},
        "lifeBar": {"ref": "GUI/top_center_lifebar/bar_green"},
        "lifeLow": {"ref": "GUI/top_center_lifebar/low"},
        "ammoLowRight": {"ref": "GUI/btnAmmoRight/low"}, "ammoLowLeft": {"ref": "GUI/btnAmmoLeft/low"},
        "uiCamera": {"ref": "GUI/camGUI"}}}],
        comment="The HUD, drawn by camGUI over the 3D view (layer 5).")


# --- the popups --------------------------------------------------------------------------------

SHOPS = [
    # ammunition, title, offers (rounds, price) in the HUD's table order
    ("bullets", "GUN AMMO", [(40, 100), (100, 200), (220, 400), (300, 500)]),
    ("rockets", "ROCKETS", [(10, 100), (25, 200), (60, 400), (80, 500)]),
    ("missiles", "MISSILES", [(5, 100), (15, 200), (40, 400), (60, 500)]),
]


def pause_popup():
    d = -9  # the popup shows at local y 9
    kids = [
        text("title", [0, 6.2 + d, -0.3], "PAUSED", 2.0, GOLD),
        button("btnResume", [0, 2.6 + d, -0.3], 13, 3.4, "green", "RESUME", 1.4, hint="Esc / P"),
        # Switched on when the popup first opens (GameplayUI), so a run never paused counts the
        # same objects as before the button was added.
        button("btnOptions", [0, -1.2 + d, -0.3], 13, 2.6, "grey", "OPTIONS", 0.95, active=False),
        button("btnRestart", [-3.4, -4.6 + d, -0.3], 6.2, 2.8, "grey", "RESTART", 0.95),
        button("btnMainMenu", [3.4, -4.6 + d, -0.3], 6.2, 2.8, "grey", "MAIN MENU", 0.95),
        text("shopLabel", [0, -7.3 + d, -0.3], "BUY AMMUNITION", 0.7, GREY_TEXT),
        button("btnShop_bullets", [-3.4, -9.4 + d, -0.3], 6.2, 2.6, "blue", "GUN AMMO", 0.9),
        button("btnShop_rockets", [3.4, -9.4 + d, -0.3], 6.2, 2.6, "blue", "ROCKETS", 0.9),
        button("btnShop_missiles", [3.4, -9.4 + d, -0.3], 6.2, 2.6, "blue", "MISSILES", 0.9),
    ]
    back = panel("panel", [0, d - 1.5, 0.05], 16, 20.5, [])
    return empty("popup_pause", [0, 50, POPUP_Z], layer=UI_LAYER, children=[back] + kids)


def saveme_popup():
    kids = [
        text("title", [0, 4.6, -0.3], "VEHICLE DESTROYED", 1.5, RED_TEXT),
        text("msg", [0, 2.2, -0.3], "Repair it and drive on?", 1.0, FONT_WHITE, bold=False),
        button("btnSaveMeOk", [-4.2, -1.9, -0.3], 7.6, 4.0, "green", "REPAIR", 1.2, extra=[
            quad("coin", [-1.2, -0.95, -0.3], 1.1, 1.1, "materials/screens/coin"),
            text("amount", [-0.5, -0.95, -0.3], "100", 1.15, GOLD, anchor="middleLeft")]),
        button("btnSaveMeCancel", [4.2, -1.9, -0.3], 7.6, 4.0, "grey", "END RUN", 1.2),
    ]
    return panel("popup_saveme", [100, 0, POPUP_Z], 19, 12.5, kids, active=False)


def message_popup():
    kids = [
        centred(text("message", [0, 2.2, -0.3], "", 1.1, FONT_WHITE)),
        button("btnMessageOK", [0, -4.2, -0.3], 7, 2.8, "green", "OK", 1.3, hint="Enter"),
    ]
    return panel("popup_message", [100, 0, POPUP_Z], 16, 13, kids)


def shop_popup(ammo, title, offers):
    kids = [text("title", [0, 6.6, -0.3], title, 1.7, GOLD),
            text("sub", [0, 4.9, -0.3], "Rounds go to your weapon at once", 0.7, GREY_TEXT,
                 bold=False)]
    for i, (rounds, price) in enumerate(offers):
        x, y = (-4.5 if i % 2 == 0 else 4.5), (1.9 if i < 2 else -2.6)
        kids.append(button(f"btn{price}_{ammo}", [x, y, -0.3], 8.2, 3.8, "blue", f"{rounds} ROUNDS",
                           1.0, price=f"${price}"))
    kids.append(button(f"btnClose_{ammo}", [0, -6.5, -0.3], 7, 2.4, "grey", "CLOSE", 0.95,
                       hint="Esc"))
    return panel(f"popup_{ammo}", [100, 0, POPUP_Z], 20, 16.5, kids)


def inapp_popup():
    kids = [
        text("title", [0, 5.3, -0.3], "Purchase Ammo", 1.4, GOLD),
        centred(text("msg", [0, 1.3, -0.3], "", 0.95, FONT_WHITE)),
        button("btnOk", [-4.0, -4.6, -0.3], 7, 2.8, "green", "BUY", 1.1, hint="Enter"),
        button("btnCancel", [4.0, -4.6, -0.3], 7, 2.8, "grey", "CANCEL", 1.1, hint="Esc"),
    ]
    return panel("popup_inapp", [100, 0, POPUP_Z], 18, 13.5, kids)


def gameover_panel():
    rows = []
    for i, (label, name, colour) in enumerate((("DISTANCE  NM", "distance", FONT_WHITE),
                                               ("BEST  NM", "best", GOLD),
                                               ("CASH", "cash", GOLD))):
        y = 2.7 - 1.9 * i
        rows.append(text(f"{name}Label", [-6.2, y, -0.3], label, 0.85, GREY_TEXT,
                         anchor="middleLeft"))
        rows.append(text(name, [6.2, y, -0.3], "0", 1.3, colour, anchor="middleRight"))
    kids = [text("title", [0, 6.0, -0.3], "GAME OVER", 2.2, RED_TEXT)] + rows + [
        button("btnRestartGameOver", [-3.9, -5.0, -0.3], 7.2, 3.2, "green", "PLAY AGAIN", 1.05),
        button("btnMainMenuGameOver", [3.9, -5.0, -0.3], 7.2, 3.2, "grey", "MAIN MENU", 1.05),
    ]
    return panel("popup_gameover", [0, 0, POPUP_Z], 17, 16, kids, active=False)


def popups():
    shops = [shop_popup(*s) for s in SHOPS]
    kids = [
        # Dims the run while a popup is up and catches the touches that miss it.
        quad("_transperantBg", [0, 0, -4], 240, 60, "materials/screens/veil",
             comps=[collider(240, 60)]),
        pause_popup(), saveme_popup(), message_popup()] + shops + [
        inapp_popup(), gameover_panel(), menus.loading_veil()]
    for k in kids[0].comps:
        for kind in ("MeshRenderer", "ObserverCollider"):
            if kind in k:
                k[kind]["enabled"] = False
    kids[-1].pos = [0, 0, -9]
    return empty("Popup", [0, HUD_Y, 0], children=kids, layer=UI_LAYER,
                 comment="The popups, slid in by GameplayUI and hidden off the screen.")


def input_object():
    return Obj("Input", comps=[
        {"DragObserver": {"Cam": {"ref": "GUI/camGUI"}, "LayerMask": UI_MASK}},
        {"FocusNavigator": {"HighlightColor": [1, 0.82, 0.1], "HighlightWidth": 4,
                            "HighlightMargin": 5}}],
        comment="Touches and the mouse on the HUD's buttons; the keyboard and pad focus over\n"
                "the open popup's buttons.")


# --- the HUD component's fields ----------------------------------------------------------------

BUTTONS = [
    "GUI/btnPause", "GUI/btnBulletRight", "GUI/btnRocketLeft", "GUI/btnMissileLeft",
    "GUI/btnNOS", "GUI/btnAmmoRight", "GUI/btnAmmoLeft",
    "GUI/goReloadRight/btnAddRightAmmo", "GUI/goReloadLeft/btnAddLeftAmmo",
    "Popup/_transperantBg",
    "Popup/popup_pause/btnResume", "Popup/popup_pause/btnRestart",
    "Popup/popup_pause/btnMainMenu", "Popup/popup_pause/btnShop_bullets",
    "Popup/popup_pause/btnShop_rockets", "Popup/popup_pause/btnShop_missiles",
    "Popup/popup_pause/btnOptions",
    "Popup/popup_saveme/btnSaveMeOk", "Popup/popup_saveme/btnSaveMeCancel",
    "Popup/popup_message/btnMessageOK",
] + [f"Popup/popup_{a}/btn{p}_{a}" for a, _, offers in SHOPS for _, p in offers] + [
    f"Popup/popup_{a}/btnClose_{a}" for a, _, _ in SHOPS] + [
    "Popup/popup_inapp/btnOk", "Popup/popup_inapp/btnCancel",
    "Popup/popup_gameover/btnRestartGameOver", "Popup/popup_gameover/btnMainMenuGameOver",
]


def hud_fields():
    r = lambda p: {"ref": p}
    return {
        "allColliders": [r(b) for b in BUTTONS],
        "trBulletRight": r("GUI/btnAmmoRight/trBulletRight"),
        "trRocketLeft": r("GUI/btnAmmoLeft/trRocketLeft"),
        "trMissileLeft": r("GUI/btnAmmoLeft/trMissileLeft"),
        "trPause": r("GUI/btnPause"),
        "tmCash": r("GUI/cash/value"),
        "tmDistance": r("GUI/distance/value"),
        "tmLeftAmmos1": r("GUI/btnAmmoRight"),
        "tmLeftAmmos2": r("GUI/btnAmmoLeft"),
        "tmCashMinusDisplay": r("GUI/cash/minus"),
        "tmGameOverDistance": r("Popup/popup_gameover/distance"),
        "tmGameOverCash": r("Popup/popup_gameover/cash"),
        "tmGameOverBest": r("Popup/popup_gameover/best"),
        "tmMessage": r("Popup/popup_message/message"),
        "tmSavemeAmount": r("Popup/popup_saveme/btnSaveMeOk/amount"),
        "tmLeftReloadCost": r("GUI/goReloadLeft/btnAddLeftAmmo/cost"),
        "tmRightReloadCost": r("GUI/goReloadRight/btnAddRightAmmo/cost"),
        "tmNOSCost": r("GUI/btnNOS/cost"),
        "goGUI": r("GUI"),
        "goPopupbg": r("Popup/_transperantBg"),
        "goPopupbullets": r("Popup/popup_bullets"),
        "goPopuprockets": r("Popup/popup_rockets"),
        "goPopupmissiles": r("Popup/popup_missiles"),
        "goPopupSaveme": r("Popup/popup_saveme"),
        "goPopupInApp": r("Popup/popup_inapp"),
        "goSocialPopup": r("Popup/popup_message"),
        "goLoading": r("Popup/loading"),
        "goGameOverObjects": r("Popup/popup_gameover"),
        "goReloadLeft": r("GUI/goReloadLeft"),
        "goReloadRight": r("GUI/goReloadRight"),
        "asbuttonclick": sound("snd_btnclick"),
        "auReload": sound("snd_collect_ammo"),
        "auReloadVoice": sound("snd_military_reloading"),
        "navigator": r("Input"),
    }


def objects():
    """The roots to add to the GamePlay scene."""
    make_pictures()
    return [hud(), popups(), input_object()]
