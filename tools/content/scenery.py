"""Roadside scenery templates: resources/prefabs/scenery/*.yaml. Each stands on y = 0."""
from emit import *

TRUNK = "#6b4a2f"
TRUNK_DRY = "#8a7660"

LEAF = "#2f6b2a"
LEAF2 = "#3f8a34"
PINE = "#24472e"
SNOW = "#f2f5fa"


def tpl(name, doc, kids):
    write(f"resources/prefabs/scenery/{name}.yaml", template_text(doc, Obj(children=kids)))


def build():
    tpl("tree_jungle", "Broadleaf jungle tree, about 9 tall.", [
        cyl("trunk", [0, 2.5, 0], 0.35, 5.0, TRUNK),
        sphere("crown", [0, 6.4, 0], 2.9, LEAF, squash=[1.0, 0.75, 1.0]),
        sphere("crown2", [1.3, 7.6, 0.4], 1.9, LEAF2, squash=[1.0, 0.8, 1.0]),
    ])
    tpl("tree_tall", "Tall jungle tree with a flat crown, about 13 tall.", [
        cyl("trunk", [0, 4.5, 0], 0.4, 9.0, "#7d6a52"),
        sphere("crown", [0, 10.2, 0], 3.6, "#356f2c", squash=[1.2, 0.55, 1.0]),
        sphere("crown2", [-1.2, 11.6, 0.6], 2.2, "#4a8f3a", squash=[1.0, 0.6, 1.0]),
    ])
    tpl("palm", "Jungle palm: a leaning trunk and a tuft of drooping fronds.", [
        cyl("trunk", [0.5, 3.4, 0], 0.26, 7.0, "#7a5c3a", rot=[0, 0, -8]),
        sphere("heart", [1.0, 7.0, 0], 0.55, LEAF),
        box("frond0", [2.3, 6.7, 0], [2.8, 0.12, 0.9], LEAF2, rot=[0, 0, -18]),
        box("frond1", [-0.3, 6.7, 0], [2.8, 0.12, 0.9], LEAF2, rot=[0, 0, 18]),
        box("frond2", [1.0, 6.7, 1.3], [0.9, 0.12, 2.8], LEAF, rot=[18, 0, 0]),
        box("frond3", [1.0, 6.7, -1.3], [0.9, 0.12, 2.8], LEAF, rot=[-18, 0, 0]),
    ])
    tpl("bush", "A low round bush.", [
        sphere("bush", [0, 0.7, 0], 1.2, "#3b7a30", squash=[1.3, 0.8, 1.1]),
        sphere("bush2", [0.9, 0.5, 0.4], 0.8, "#2f6b2a"),
    ])
    tpl("rock", "Grey boulder.", [
        sphere("rock", [0, 0.5, 0], 1.2, "#7d7f82", squash=[1.4, 0.8, 1.0], rot=[0, 25, 8]),
        sphere("rock2", [1.1, 0.3, 0.5], 0.6, "#6c6e71", rot=[10, 0, 0]),
    ])
    tpl("pine_snow", "Snow-laden pine, about 10 tall.", [
        cyl("trunk", [0, 1.0, 0], 0.3, 2.0, TRUNK),
        cone("tier0", [0, 3.0, 0], 2.6, 3.4, PINE),
        cone("snow0", [0, 3.55, 0], 2.0, 2.3, SNOW),
        cone("tier1", [0, 5.2, 0], 2.0, 3.0, PINE),
        cone("snow1", [0, 5.7, 0], 1.5, 2.0, SNOW),
        cone("tier2", [0, 7.3, 0], 1.4, 2.8, PINE),
        cone("snow2", [0, 7.9, 0], 0.9, 1.6, SNOW),
    ])
    tpl("rock_snow", "Boulder with a snow cap.", [
        sphere("rock", [0, 0.5, 0], 1.2, "#6f7378", squash=[1.4, 0.8, 1.0], rot=[0, 25, 8]),
        sphere("cap", [0, 0.85, 0], 1.05, SNOW, squash=[1.35, 0.45, 0.95], rot=[0, 25, 8]),
    ])
    tpl("snowdrift", "A soft snow mound.", [
        sphere("drift", [0, 0.15, 0], 1.6, "#e6ebf2", squash=[1.6, 0.45, 1.0]),
    ])
    tpl("cactus", "Saguaro cactus, about 5 tall.", [
        cyl("stem", [0, 2.5, 0], 0.4, 5.0, "#4f7a3a"),
        sphere("top", [0, 5.0, 0], 0.4, "#4f7a3a"),
        cyl("armL_low", [0.75, 2.0, 0], 0.25, 0.9, "#4f7a3a", rot=[0, 0, 90]),
        cyl("armL", [1.1, 2.8, 0], 0.27, 1.6, "#4f7a3a"),
        cyl("armR_low", [-0.65, 2.8, 0], 0.22, 0.7, "#4f7a3a", rot=[0, 0, 90]),
        cyl("armR", [-0.95, 3.4, 0], 0.24, 1.3, "#4f7a3a"),
    ])
    tpl("rock_dry", "Red sandstone rock.", [
        box("block", [0, 0.9, 0], [2.6, 1.8, 2.0], "#a5623f", rot=[0, 20, 0]),
        box("top", [0.2, 2.0, 0.1], [1.8, 0.6, 1.5], "#b97350", rot=[0, 35, 0]),
        sphere("rubble", [1.6, 0.3, 0.8], 0.5, "#8f5436"),
    ])
    tpl("deadtree", "A dead, leafless tree.", [
        cyl("trunk", [0, 2.2, 0], 0.25, 4.4, TRUNK_DRY),
        cyl("branchL", [0.7, 4.2, 0], 0.12, 2.0, TRUNK_DRY, rot=[0, 0, -40]),
        cyl("branchR", [-0.6, 3.6, 0.2], 0.1, 1.6, TRUNK_DRY, rot=[15, 0, 45]),
    ])
    tpl("drybush", "Dry tumbleweed-like shrub.", [
        sphere("shrub", [0, 0.55, 0], 0.8, "#a89452", squash=[1.3, 0.8, 1.1]),
    ])
    tpl("pole", "Telegraph pole with a crossbar and insulators, about 8 tall.", [
        cyl("pole", [0, 4.0, 0], 0.14, 8.0, "#5a4633"),
        box("bar", [0, 7.4, 0], [2.2, 0.14, 0.14], "#5a4633"),
        cyl("ins0", [0.9, 7.6, 0], 0.07, 0.25, "#d9dde0"),
        cyl("ins1", [-0.9, 7.6, 0], 0.07, 0.25, "#d9dde0"),
    ])
    tpl("fence", "Wooden fence, 8 long along z.", [
        box("post0", [0, 0.6, -4], [0.18, 1.2, 0.18], "#7a5a3a"),
        box("post1", [0, 0.6, 0], [0.18, 1.2, 0.18], "#7a5a3a"),
        box("post2", [0, 0.6, 4], [0.18, 1.2, 0.18], "#7a5a3a"),
        box("rail0", [0, 0.9, 0], [0.08, 0.14, 8.2], "#8c6a45"),
        box("rail1", [0, 0.45, 0], [0.08, 0.14, 8.2], "#8c6a45"),
    ])
    tpl("sign", "Road sign on a post, facing the oncoming vehicle (+z).", [
        cyl("post", [0, 1.3, 0], 0.07, 2.6, "#9aa0a6"),
        box("plate", [0, 2.7, 0], [1.3, 1.3, 0.06], "#f2c230", rot=[0, 0, 45]),
        box("mark", [0, 2.7, 0.04], [0.18, 0.7, 0.02], "#1c1c1c"),
    ])


if __name__ == "__main__":
    build()
