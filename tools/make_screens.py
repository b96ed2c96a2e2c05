#!/usr/bin/env python3
"""Writes the screens: the screen templates assets/View/*.json and the scene's screen objects in
tools/scene_ui.json (the "Canvas" with the home screen, the event system, the start-up component,
the sound player, the analytics bridge, the effect dispatcher with its templates and the top bar), which tools/make_levels.py puts into the game scene.

Layouts are in canvas units, origin at the bottom-left. The canvas fits a 1080 x 1920 rectangle
inside every portrait screen and a 1920 x 1080 one inside every landscape screen, so a portrait
layout made for 1080 x 1920 fits phones and tablets alike (extra room appears along one side); an
element whose portrait place does not suit a wide screen has a landscape place of its own (the
`wide=` of rect(), made for 1920 x 1080).
A label whose words never change names its key in the text tables (assets/Text/, docs/text.md)
and carries the English text of assets/Text/en.json, which the game replaces with the player's
language when the label is created.
Rerun after a change here:  python3 tools/make_screens.py && python3 tools/make_levels.py
"""
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

with open(os.path.join(ROOT, "assets", "Text", "en.json"), encoding="utf-8") as english:
    ENGLISH = json.load(english)


def words(key):
    """The English text of a key: every key a screen names must be in the English table."""
    if key not in ENGLISH:
        sys.exit("make_screens.py: assets/Text/en.json has no \"%s\"" % key)
    return ENGLISH[key]

WHITE = "#FFFFFF"
DARK = "#1E2230E0"
DIM = "#000000A0"
GOLD = "#FFC928"
GREEN = "#3CC85A"
GREY = "#8A8F9A"
RED = "#E5484D"
BLUE = "#3B82F6"
# The upgrade cards: white and gold text reads on it at 4.5:1 or more, and so does its grey when a
# card cannot be bought yet.
CARD_BLUE = "#1E40AF"


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), anchor_max=None, pivot=None, wide=None):
    """A RectTransform; `wide` is a rect() of the element's place on a landscape screen."""
    rt = {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
          "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        rt["pivot"] = list(pivot)
    if wide:
        rt.update({"landscape": True, "landscapeAnchorMin": wide["anchorMin"],
                   "landscapeAnchorMax": wide["anchorMax"], "landscapePivot": wide.get("pivot", rt.get("pivot", [0.5, 0.5])),
                   "landscapeAnchoredPosition": wide["anchoredPosition"], "landscapeSizeDelta": wide["sizeDelta"]})
    return rt


# The canvas scaling of every screen canvas: the reference fits inside the screen.
CANVAS = {"type": "Canvas", "referenceResolution": [1080, 1920], "landscapeReference": [1920, 1080],
          "expand": True}
# The top row (settings, level, balance) keeps to the top 130 canvas units of a portrait screen and
# the top 105 of a landscape one: the gates of the first row show from a tenth of the screen's
# height below its top edge, so "Level N" never covers them.
TOP_ROW_Y, TOP_ROW_H = -80, 100
WIDE_TOP_ROW_Y, WIDE_TOP_ROW_H = -60, 90


def coin_panel_rect():
    return rect((1, 1), (-200, TOP_ROW_Y), (320, TOP_ROW_H), wide=rect((1, 1), (-200, WIDE_TOP_ROW_Y), (320, WIDE_TOP_ROW_H)))


def fill():
    return rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1))


def node(name, rt, components=(), children=(), active=True):
    obj = {"name": name, "layer": "UI", "components": [rt] + list(components)}
    if children:
        obj["children"] = list(children)
    if not active:
        obj["active"] = False
    return obj


def image(color=WHITE, sprite="", raycast=True, **extra):
    c = {"type": "Image", "color": color}
    if sprite:
        c["sprite"] = sprite
    if not raycast:
        c["raycastTarget"] = False
    c.update(extra)
    return c


def text(value, size=56, color=WHITE, alignment="MiddleCenter", key=None):
    c = {"type": "Text", "text": words(key) if key else value, "fontSize": size, "color": color,
         "alignment": alignment}
    if key:
        c["key"] = key
    return c


def label(name, value, rt, size=56, color=WHITE, alignment="MiddleCenter", key=None):
    return node(name, rt, [text(value, size, color, alignment, key)])


def fixed(name, key, rt, size=56, color=WHITE, alignment="MiddleCenter"):
    """A label whose words come from the text tables."""
    return label(name, None, rt, size, color, alignment, key)


def button(name, rt, caption_key, color, size=64, children=()):
    return node(name, rt, [image(color, "Sprite/UI/Button"), {"type": "Button"}],
                [fixed("Text", caption_key, fill(), size)] + list(children))


def coin_panel(name, text_name, rt, value="0"):
    """A dark panel with a coin and a balance label."""
    return node(name, rt, [image(DARK, "Sprite/UI/Panel", raycast=False)], [
        node("Coin", rect((0, 0.5), (60, 0), (80, 80)), [image(GOLD, "Sprite/UI/Coin", raycast=False)]),
        # 52 units tall, so that a six-digit balance fits beside the coin.
        label(text_name, value, rect((0, 0), (60, 0), (-140, 0), anchor_max=(1, 1)), 52, WHITE, "MiddleRight"),
    ])


def screen_root(name, view, exit_offset, pause_offset=None, children=(), path=None, start_shown=False):
    animator = {"type": "ScreenAnimator", "exitOffset": list(exit_offset)}
    if start_shown:
        animator["startShown"] = True
    if pause_offset:
        animator["pauseOffset"] = list(pause_offset)
    view = dict(view)
    view["_animator"] = path or name
    return node(name, fill(), [{"type": "CanvasGroup"}, animator, view], children)


def home_view():
    p = "Canvas/HomeView/"
    upgrades = []
    names = ["home.upgrade.crowd", "home.upgrade.power", "home.upgrade.income"]
    # A low strip along the bottom edge, so that the play area above it stays free for the finger;
    # on a wide screen a column on the left, beside the track, so that the lead character at the
    # start line and the first gates stay in the clear (the start button is on the right).
    for i in range(3):
        upgrades.append(node("Upgrade%d" % i, rect((0.5, 0), ((i - 1) * 340, 100), (320, 170),
                                                   wide=rect((0, 0), (260, 100 + (2 - i) * 200), (320, 170))),
                             [image(CARD_BLUE, "Sprite/UI/Panel"), {"type": "Button", "interactable": False}], [
            fixed("Title", names[i], rect((0, 1), (90, -30), (160, 50)), 36),
            label("Level", "Lv.1", rect((1, 1), (-75, -30), (140, 50)), 40, GOLD),
            # What the next level gives (HomeView sets it), between the title and the price.
            label("Effect", "", rect((0.5, 0), (0, 99), (300, 34)), 30),
            node("Price", rect((0.5, 0), (0, 50), (240, 70)), [], [
                node("Coin", rect((0, 0.5), (30, 0), (56, 56)), [image(GOLD, "Sprite/UI/Coin", raycast=False)]),
                label("Text", "100", rect((0, 0), (30, 0), (-60, 0), anchor_max=(1, 1)), 52),
            ]),
        ]))
    # A switch says its state in words and colour: a green "ON" under its name, or a dark "OFF"
    # with the red cross (the off mark the screen shows and hides).
    state = lambda name, value, color, children=(): node(
        name, rect((0.5, 0), (0, 30), (140, 44)), [image(color, "Sprite/UI/Button", raycast=False)],
        [fixed("Text", value, fill(), 32)] + list(children))
    switch = lambda name, caption, mark, on_mark, y: node(
        name, rect((0, 1), (150, y), (180, 120)), [image(GREY, "Sprite/UI/Button"), {"type": "Button"}],
        [fixed("Text", caption, rect((0, 1), (0, -32), (0, 56), anchor_max=(1, 1)), 40),
         state(on_mark, "home.switch.on", GREEN),
         state(mark, "home.switch.off", DARK, [node("Cross", rect((1, 1), (8, 8), (40, 40)),
                                        [image(RED, "Sprite/UI/Cross", raycast=False)])])],
        active=False)
    view = {"type": "HomeView",
            "gameLevelText": p + "TopBar/gameLevelText",
            "coinText": p + "TopBar/CoinPanel/coinText",
            "levelText": [p + "Upgrades/Upgrade%d/Level" % i for i in range(3)],
            "moneyText": [p + "Upgrades/Upgrade%d/Price/Text" % i for i in range(3)],
            "upgradeBtns": [p + "Upgrades/Upgrade%d" % i for i in range(3)],
            "effectText": [p + "Upgrades/Upgrade%d/Effect" % i for i in range(3)],
            "startBtn": p + "startBtn",
            "settingsBtn": p + "settingsBtn",
            "settingsView": p + "settingsView",
            "audioCloseTrn": p + "audioBtn/audioCloseTrn",
            "shockCloseTrn": p + "shockBtn/shockCloseTrn",
            "audioOnTrn": p + "audioBtn/audioOnTrn",
            "shockOnTrn": p + "shockBtn/shockOnTrn"}
    # In view from the scene's load on, so that the first frame already shows it and takes taps.
    return screen_root("HomeView", view, (0, -2400), path="Canvas/HomeView", start_shown=True, children=[
        node("TopBar", rect((0, 1), (0, -180), (0, 360), anchor_max=(1, 1)), [], [
            # Between the settings button and the balance; on a wide screen beside the settings
            # button, away from the track in the middle.
            label("gameLevelText", "Level 1", rect((0.5, 1), (0, TOP_ROW_Y), (340, TOP_ROW_H),
                                                  wide=rect((0, 1), (350, WIDE_TOP_ROW_Y), (360, WIDE_TOP_ROW_H))), 64),
            coin_panel("CoinPanel", "coinText", coin_panel_rect()),
        ]),
        node("settingsBtn", rect((0, 1), (100, TOP_ROW_Y), (120, TOP_ROW_H),
                                 wide=rect((0, 1), (90, WIDE_TOP_ROW_Y), (110, WIDE_TOP_ROW_H))),
             [image(GREY, "Sprite/UI/Button"), {"type": "Button"}], [label("Text", "...", fill(), 56)]),
        node("settingsView", rect((0, 1), (150, -330), (240, 340)), [image(DARK, "Sprite/UI/Panel", enabled=False)]),
        switch("audioBtn", "home.sound", "audioCloseTrn", "audioOnTrn", -250),
        switch("shockBtn", "home.vibrate", "shockCloseTrn", "shockOnTrn", -410),
        # Above the middle of a tall screen; beside the track, on the right, on a wide one.
        button("startBtn", rect((0.5, 0), (0, 1000), (560, 170), wide=rect((1, 0.5), (-300, 0), (480, 160))),
               "home.play", GREEN, 72),
        node("Upgrades", rect((0, 0), (0, 0), (0, 200), anchor_max=(1, 0), pivot=(0.5, 0)), [], upgrades),
    ])


def template(name, view, exit_offset, children, pause_offset=None):
    root = screen_root(name, view, exit_offset, pause_offset, children)
    root["components"].insert(1, image(DIM))
    return root


def pause_button():
    """The in-level screen's pause button, in the top row where the home screen's settings button
    was, clear of the gates of the track."""
    return node("pauseBtn", rect((0, 1), (100, TOP_ROW_Y), (120, TOP_ROW_H),
                                 wide=rect((0, 1), (90, WIDE_TOP_ROW_Y), (110, WIDE_TOP_ROW_H))),
                [image(GREY, "Sprite/UI/Button"), {"type": "Button"}], [label("Text", "II", fill(), 56)])


def pause_view():
    """The pause panel over the level: a dark panel with resume, restart and home."""
    p = "PauseView/Panel/"
    view = {"type": "PauseView", "resumeBtn": p + "resumeBtn", "restartBtn": p + "restartBtn", "homeBtn": p + "homeBtn"}
    choice = lambda name, caption, color, y, wide_y: button(
        name, rect((0.5, 0), (0, y), (560, 160), wide=rect((0.5, 0), (0, wide_y), (520, 140))), caption, color, 64)
    return template("PauseView", view, (0, -2400), [
        node("Panel", rect((0.5, 0.5), (0, 0), (800, 1000), wide=rect((0.5, 0.5), (0, 0), (900, 860))),
             [image(DARK, "Sprite/UI/Panel")], [
            fixed("Title", "pause.title", rect((0.5, 1), (0, -120), (700, 120), wide=rect((0.5, 1), (0, -100), (800, 110))), 88),
            choice("resumeBtn", "pause.resume", GREEN, 580, 480),
            choice("restartBtn", "pause.restart", BLUE, 350, 290),
            choice("homeBtn", "pause.home", GREY, 120, 100),
        ]),
    ])


def game_view():
    view = {"type": "GameView", "moveBtn": "GameView/moveBtn", "pauseBtn": "GameView/pauseBtn"}
    return screen_root("GameView", view, (0, -2400), children=[
        pause_button(),
        # A hint only: it takes no taps, so that it never stands in the way of the steering finger.
        # It sits low, under the lead character at the start line, never over it.
        node("moveBtn", rect((0.5, 0), (0, 110), (640, 120), wide=rect((0.5, 0), (0, 90), (600, 100))),
             [image(DARK, "Sprite/UI/Button", raycast=False), {"type": "Button", "enabled": False}],
             [fixed("Text", "level.move", fill(), 56)]),
        # The tutorial hand: it traces its figure of eight until the first touch of the level.
        node("TutorialHand", rect((0.5, 0), (0, 460), (300, 200)),
             [{"type": "InfinityViewScript", "handCursor": "GameView/TutorialHand/Hand"}, {"type": "TutorialHandHelper"}],
             [node("Hand", rect((0.5, 0.5), (4, -40), (90, 90)), [image("#FFFFFFE8", "Sprite/UI/Hand", raycast=False)])]),
        # At the building's foot, until the first climbing step: the climb's hint, in the move
        # hint's look and place, with the hand stroking upwards over it. It takes no taps either.
        node("ClimbHint", rect((0.5, 0), (0, 260), (640, 120), wide=rect((0.5, 0), (0, 90), (600, 100))),
             [{"type": "ClimbHint", "panel": "GameView/ClimbHint/Panel", "hand": "GameView/ClimbHint/Panel/Hand"}],
             [node("Panel", fill(), [image(DARK, "Sprite/UI/Button", raycast=False)],
                   [fixed("Text", "level.climb", fill(), 56),
                    node("Hand", rect((0.5, 1), (0, 130), (90, 90)), [image("#FFFFFFE8", "Sprite/UI/Hand", raycast=False)])],
                   active=False)]),
    ])


def result_view(name, banner_color, banner, caption, reward, btn_name, btn_caption, win):
    p = name + "/"
    view = {"type": name, "topBg": p + "topBg", "completeText": p + "completeText",
            "coinText": p + "CoinPanel/coinText", "getCoinBg": p + "getCoinBg",
            "getCoinText": p + "getCoinBg/getCoinText", btn_name: p + btn_name}
    children = [
        coin_panel("CoinPanel", "coinText", coin_panel_rect()),
        # A tall screen stacks the banner and caption near the top, the reward in the middle and
        # the bar and button near the bottom; a wide one packs the same column into 1080 units.
        node("topBg", rect((0.5, 1), (0, -420), (900, 220), wide=rect((0.5, 1), (0, -150), (800, 180))),
             [image(banner_color, "Sprite/UI/Banner")], [fixed("Text", banner, fill(), 96)]),
        fixed("completeText", caption, rect((0.5, 1), (0, -620), (900, 120), wide=rect((0.5, 1), (0, -310), (800, 100))), 72),
    ]
    if not win:
        # Why the level was lost (LoseView sets it), one line under the caption.
        view["causeText"] = p + "causeText"
        children.append(label("causeText", "", rect((0.5, 1), (0, -720), (1000, 70),
                                                   wide=rect((0.5, 1), (0, -392), (1000, 56))), 46))
    if win:
        view.update({"lightImg": p + "lightImg", "progressBg": p + "progressBg",
                     "progressFill": p + "progressFill", "progressText": p + "progressText"})
        children.append(node("lightImg", rect((0.5, 0.5), (0, 40), (760, 760), wide=rect((0.5, 0.5), (0, -40), (520, 520))),
                             [image(GOLD, "Sprite/UI/Light", raycast=False)]))
    children.append(node("getCoinBg", rect((0.5, 0.5), (0, 40), (380, 150), wide=rect((0.5, 0.5), (0, -40), (340, 130))),
                         [image(DARK, "Sprite/UI/Panel")], [
        node("Coin", rect((0, 0.5), (80, 0), (96, 96)), [image(GOLD, "Sprite/UI/Coin", raycast=False)]),
        label("getCoinText", "0", rect((0, 0), (70, 0), (-140, 0), anchor_max=(1, 1)), 80, GOLD),
    ]))
    if win:
        bar = lambda: rect((0.5, 0), (0, 640), (800, 80), wide=rect((0.5, 0), (0, 330), (700, 70)))
        children += [
            node("progressBg", bar(), [image(WHITE, "Sprite/ProgressBg/ProgressImgBg1")]),
            node("progressFill", bar(),
                 [image(GOLD, "Sprite/Progress/ProgressImg1", imageType="Filled", fillMethod="Horizontal", fillAmount=0)]),
            label("progressText", "0 %", bar(), 52),
        ]
    children.append(button(btn_name, rect((0.5, 0), (0, 380), (560, 170), wide=rect((0.5, 0), (0, 150), (480, 150))),
                           btn_caption, GREEN, 72))
    return template(name, view, (0, -2400), children)


def offline_view():
    p = "OfflineMoneyView/"
    view = {"type": "OfflineMoneyView", "coinText": p + "Panel/coinText", "lightImg": p + "Panel/lightImg",
            "closeBtn": p + "Panel/closeBtn", "getBtn": p + "Panel/getBtn"}
    return template("OfflineMoneyView", view, (0, -2400), [
        # On a wide screen the panel is lower and wider, its column packed into 900 units.
        node("Panel", rect((0.5, 0.5), (0, 0), (900, 1100), wide=rect((0.5, 0.5), (0, 0), (1100, 900))),
             [image(DARK, "Sprite/UI/Panel")], [
            fixed("Title", "offline.title", rect((0.5, 1), (0, -110), (820, 120), wide=rect((0.5, 1), (0, -80), (1000, 110))), 80),
            fixed("Subtitle", "offline.subtitle",
                  rect((0.5, 1), (0, -210), (860, 80), wide=rect((0.5, 1), (0, -170), (1000, 60))), 38),
            node("lightImg", rect((0.5, 0.5), (0, 80), (560, 560), wide=rect((0.5, 0.5), (0, 90), (420, 420))),
                 [image(GOLD, "Sprite/UI/Light", raycast=False)]),
            node("Coin", rect((0.5, 0.5), (0, 140), (160, 160), wide=rect((0.5, 0.5), (0, 130), (130, 130))),
                 [image(GOLD, "Sprite/UI/Coin", raycast=False)]),
            label("coinText", "0", rect((0.5, 0.5), (0, -10), (600, 110), wide=rect((0.5, 0.5), (0, 0), (600, 100))), 96, GOLD),
            button("getBtn", rect((0.5, 0), (0, 300), (600, 160), wide=rect((0.5, 0), (0, 230), (560, 140))),
                   "offline.triple", GREEN, 72),
            button("closeBtn", rect((0.5, 0), (0, 120), (400, 110), wide=rect((0.5, 0), (0, 85), (380, 100))),
                   "offline.decline", GREY, 52),
        ]),
    ])


def menu(name, view_type, buttons, exit_offset, pause_offset=None):
    p = name + "/"
    view = {"type": view_type}
    children = [fixed("Title", "menu." + name.replace("View", ""), rect((0.5, 1), (0, -300), (900, 140)), 96)]
    for i, (field, caption) in enumerate(buttons):
        view[field] = p + field
        children.append(button(field, rect((0.5, 0.5), (0, 200 - i * 240), (560, 170)), caption, BLUE, 64))
    return template(name, view, exit_offset, children, pause_offset)


def particles(color, count, lifetime, speed, size, radius, gravity=0.0, space="World", sprite="", **extra):
    system = {"type": "ParticleSystem", "maxParticles": count, "burstCount": count, "duration": lifetime,
              "startLifetime": lifetime, "startSpeed": speed, "startSize": size, "startColor": color,
              "shapeRadius": radius, "gravityModifier": gravity, "simulationSpace": space}
    if sprite:
        system["sprite"] = sprite
    system.update(extra)
    return system


CUBES = {"renderMode": "Cube", "fadeOut": True}


def effects():
    """The effect dispatcher with its six templates (inactive until cloned). The world bursts are
    in world units, the UI ones in canvas units."""
    p = "Effects/"
    shower = lambda name, color: {
        "name": name, "layer": "UI", "active": False,
        "components": [rect((0.5, 0.5), (0, 0), (100, 100)),
                       {"type": "CoinEffect", "coin": p + name + "/Icon", "speed": 0.8, "coinNum": 20,
                        "raidus": 150, "waitTime": 0.5}],
        "children": [node("Icon", rect((0.5, 0.5), (0, 0), (80, 80)),
                          [image(color, "Sprite/UI/Coin", raycast=False)], active=False)]}
    return {"name": "Effects",
            "components": [{"type": "VfxHelper", "coinEffectObj": p + "CoinEffectObj",
                            "zombieBloodFx": p + "ZombieBloodFx", "doorExplodeFx": p + "DoorExplodeFx",
                            "coinEffect2D": p + "CoinEffect2D", "diamondEffect2D": p + "DiamondEffect2D",
                            "starEffectObj": p + "StarEffect"}],
            "children": [
                # Eight coins that burst out of the middle of the screen and fly one by one into a
                # coin label; they live longer than the clone so that none vanishes on the way.
                {"name": "CoinEffectObj", "layer": "UI", "active": False,
                 "components": [rect((0.5, 0.5), (0, 0), (100, 100)),
                                particles(GOLD, 8, 3.0, 900.0, 90.0, 60.0, space="Local", sprite="Sprite/UI/Coin"),
                                {"type": "ParticleTarget", "waitTime": 0.3}]},
                # The world bursts are chunky lit cubes that tumble, fall and fade (docs/art.md).
                {"name": "ZombieBloodFx", "active": False,
                 "components": [particles("#B3121B", 18, 0.7, 3.0, 0.2, 0.25, gravity=1.0, **CUBES)],
                 "children": [{"name": "Drops", "components": [
                     particles("#6E0A10", 10, 0.9, 1.6, 0.26, 0.2, gravity=0.6, **CUBES)]}]},
                {"name": "DoorExplodeFx", "active": False,
                 "components": [particles("#FF7A1A", 40, 0.9, 6.0, 0.35, 0.5, gravity=0.4, **CUBES),
                                {"type": "CameraShake", "amplitude": 0.3, "seconds": 0.35}],
                 "children": [{"name": "Sparks", "components": [
                     particles("#FFD84A", 24, 0.6, 9.0, 0.15, 0.3, gravity=1.0, **CUBES)]},
                              {"name": "Splinters", "components": [
                     particles("#A8713A", 16, 1.1, 5.0, 0.28, 0.6, gravity=1.4, **CUBES)]},
                              {"name": "Smoke", "components": [
                     particles("#4A4A4AB0", 14, 1.6, 1.5, 0.7, 0.6, gravity=-0.15, **CUBES)]}]},
                shower("CoinEffect2D", GOLD),
                shower("DiamondEffect2D", "#5CD6FF"),
                {"name": "StarEffect", "active": False,
                 "position": [0, 4, 6],
                 "components": [particles("#FFE680", 30, 1.5, 2.0, 0.25, 1.5, gravity=-0.2, emissionRate=20.0,
                                          duration=6.0, looping=True)]},
            ]}


def top_bar():
    """The counters that scene-placed reward effects fly to, on a canvas of their own over the
    home screen's coin panel. They draw nothing: the home screen's panel shows the balance."""
    counter = lambda bar, name, y, wide_y: node(bar, rect((1, 1), (-300, y), (80, 80), wide=rect((1, 1), (-300, wide_y), (80, 80))),
                                                [], [node(name, fill())])
    below = TOP_ROW_Y - 110, WIDE_TOP_ROW_Y - 95
    return {"name": "TopBar", "layer": "UI",
            "components": [dict(CANVAS, sortingOrder=1)],
            "children": [counter("GoldBG", "MoneyView", TOP_ROW_Y, WIDE_TOP_ROW_Y), counter("DiamondBG", "DiamondView", *below),
                         counter("MoneyBar", "MoneyImg", TOP_ROW_Y, WIDE_TOP_ROW_Y), counter("DiamondBar", "DiamondImg", *below)]}


def write(path, document):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as out:
        json.dump(document, out, indent=1)
        out.write("\n")


def main():
    write("assets/View/GameView.json", game_view())
    write("assets/View/PauseView.json", pause_view())
    write("assets/View/WinView.json", result_view("WinView", GOLD, "win.banner", "win.caption", 60,
                                                  "nextLevelBtn", "win.next", True))
    write("assets/View/LoseView.json", result_view("LoseView", GREY, "lose.banner", "lose.caption", 20,
                                                   "tryAgainBtn", "lose.retry", False))
    write("assets/View/OfflineMoneyView.json", offline_view())
    write("assets/View/MainMenuView.json", menu("MainMenuView", "MainMenuView",
                                                [("_buttonOption", "menu.options"), ("_buttonHighScore", "menu.highScore")],
                                                (0, -2400)))
    write("assets/View/OptionMenuView.json", menu("OptionMenuView", "OptionMenuView",
                                                  [("nextBtn", "menu.next"), ("backBtn", "menu.back")], (1400, 0), (-1400, 0)))
    write("assets/View/NextMenuView.json", menu("NextMenuView", "NextMenuView",
                                                [("changeLangBtn", "menu.language"), ("backBtn", "menu.back")], (1400, 0),
                                                (-1400, 0)))
    clips = ["getCoin", "getDiamond", "clickOpenView", "clickCloseView", "clickRewardBox", "bigPeople",
             "clickUpgrade", "clickNoResponse", "cameraAudio", "clickUIBtn", "useAction", "useMask", "pointPeople",
             "gateAdd", "gateMinus", "gateDivide", "doorHit", "doorBreak", "shot", "memberLost", "climbStep",
             "levelWin", "levelLose", "music"]
    audio = {"type": "MyAudioHelper"}
    audio.update({clip: "Sound/" + clip for clip in clips})
    write("tools/scene_ui.json", [
        {"name": "Canvas", "layer": "UI",
         "components": [CANVAS],
         "children": [home_view()]},
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        {"name": "GameRoot", "components": [{"type": "GameRoot"}, {"type": "ScreenKeys"}]},
        {"name": "AudioHelper", "components": [audio]},
        {"name": "PublishSDKManager", "components": [{"type": "PublishSDKManager"}]},
        {"name": "DataLog", "components": [{"type": "DataLogScript"}]},
        top_bar(),
        effects(),
    ])
    return 0


if __name__ == "__main__":
    sys.exit(main())
