"""Props a level record may place (a hay bale, a rock, a crate, a farmhouse) and the scenery every
level has (the barn, the fir tree). Each is one mesh ("Body") standing on its origin, facing +Z:
coloured per vertex on a white material, except the tree, whose parts the game paints per season.
"""

import math

from gltf_writer import Model, Part, ball, box, cylinder, euler, rotate


def _prop(name, build):
    m = Model(name)
    m.material("Paint", (1.0, 1.0, 1.0, 1.0))
    body = m.node("Body")
    p = Part("Paint")
    build(p)
    m.add_parts(body, [p])
    return m


def bale(p):
    straw, band = (0.9, 0.78, 0.38, 1.0), (0.55, 0.35, 0.15, 1.0)
    # A round bale lying on its side, its face a little darker, two twine bands round it.
    cylinder(p, 0.8, 1.4, (0.0, 0.8, 0.0), straw, rotation=euler(z=90.0), segments=18)
    for x in (-0.35, 0.35):
        cylinder(p, 0.815, 0.05, (x, 0.8, 0.0), band, rotation=euler(z=90.0), segments=18)
    cylinder(p, 0.55, 1.42, (0.0, 0.8, 0.0), (0.8, 0.66, 0.3, 1.0), rotation=euler(z=90.0), segments=14)


def rock(p):
    grey = (0.52, 0.52, 0.5, 1.0)
    # A boulder of three lumps, low and broad.
    ball(p, (0.0, 0.45, 0.0), (1.1, 0.7, 0.95), None, grey, segments=9, rings=6, rotation=euler(y=20.0))
    ball(p, (0.45, 0.35, 0.35), (0.6, 0.45, 0.55), None, (0.47, 0.47, 0.45, 1.0), segments=8, rings=5)
    ball(p, (-0.5, 0.3, -0.3), (0.55, 0.38, 0.5), None, (0.56, 0.55, 0.52, 1.0), segments=8, rings=5)


def crate(p):
    wood, dark = (0.66, 0.48, 0.26, 1.0), (0.45, 0.3, 0.15, 1.0)
    box(p, (1.2, 1.2, 1.2), (0.0, 0.6, 0.0), wood)
    # On each side face: a frame of battens and a cross brace.
    for side in range(4):
        q = euler(y=90.0 * side)
        for at, size in (((0.0, 0.08, 0.62), (1.24, 0.12, 0.04)), ((0.0, 1.12, 0.62), (1.24, 0.12, 0.04)),
                         ((0.56, 0.6, 0.62), (0.12, 1.2, 0.04)), ((-0.56, 0.6, 0.62), (0.12, 1.2, 0.04))):
            box(p, size, rotate(q, at), dark, rotation=q)
        box(p, (1.45, 0.1, 0.04), rotate(q, (0.0, 0.6, 0.62)), dark, rotation=euler(y=90.0 * side, z=45.0))


def house(p):
    walls, roof, door, glass, frame = ((0.95, 0.9, 0.8, 1.0), (0.55, 0.22, 0.16, 1.0), (0.35, 0.22, 0.12, 1.0),
                                       (0.55, 0.72, 0.85, 1.0), (0.98, 0.98, 0.96, 1.0))
    box(p, (7.0, 4.0, 6.0), (0.0, 2.0, 0.0), walls)
    # Gable ends under a pitched roof with eaves, a chimney, a door with a step, windows.
    for z in (-3.0, 3.0):
        for k in range(6):
            w = 7.0 * (1.0 - (k + 0.5) / 6.0)
            box(p, (w, 2.4 / 6.0, 0.2), (0.0, 4.0 + 2.4 * (k + 0.5) / 6.0, z * 0.97), walls)
    for side in (-1.0, 1.0):
        box(p, (4.6, 0.25, 6.8), (side * 1.85, 5.25, 0.0), roof, rotation=euler(z=-side * 34.0))
    box(p, (0.7, 2.0, 0.7), (2.0, 6.2, -1.2), (0.6, 0.3, 0.25, 1.0))
    box(p, (1.2, 2.2, 0.1), (0.0, 1.1, 3.02), door)
    box(p, (1.6, 0.15, 0.6), (0.0, 0.08, 3.3), (0.6, 0.6, 0.6, 1.0))
    for x in (-2.3, 2.3):
        box(p, (1.2, 1.1, 0.08), (x, 2.3, 3.02), frame)
        box(p, (1.0, 0.9, 0.1), (x, 2.3, 3.03), glass)
    for z in (-1.5, 1.5):
        for x in (-3.52, 3.52):
            box(p, (0.08, 1.1, 1.2), (x, 2.3, z), frame)
            box(p, (0.1, 0.9, 1.0), (x * 1.003, 2.3, z), glass)


def barn(p):
    red, roof, white = (0.72, 0.16, 0.13, 1.0), (0.3, 0.3, 0.32, 1.0), (0.95, 0.95, 0.92, 1.0)
    box(p, (8.0, 5.0, 10.0), (0.0, 2.5, 0.0), red)
    for side in (-1.0, 1.0):
        box(p, (6.2, 0.4, 10.4), (side * 2.1, 6.1, 0.0), roof, rotation=euler(z=-side * 35.0))
    # The gable under the roof, and the big door with its white frame and cross.
    for k in range(5):  # steps narrowing under the roof's 35 degree slope
        top = 2.6 * (k + 1) / 5.0
        w = 2.0 * (4.0 - top / math.tan(math.radians(35.0))) - 0.2
        box(p, (w, 2.6 / 5.0, 0.2), (0.0, 5.0 + 2.6 * (k + 0.5) / 5.0, 4.9), red)
    box(p, (3.0, 3.6, 0.1), (0.0, 1.8, 5.02), white)
    box(p, (2.6, 3.2, 0.12), (0.0, 1.8, 5.04), (0.6, 0.13, 0.1, 1.0))
    for z in (45.0, -45.0):
        box(p, (0.18, 4.2, 0.14), (0.0, 1.8, 5.08), white, rotation=euler(z=z))
    box(p, (1.2, 1.0, 0.1), (0.0, 6.0, 5.0), white)  # hay loft door


def tree(model):
    """A fir: a trunk and two tiers of needles, flat-shaded; one primitive per part ("Trunk",
    "Foliage", "FoliageTop") so the game paints them for the season."""
    model.material("Trunk", (0.45, 0.3, 0.18, 1.0))
    model.material("Foliage", (0.22, 0.55, 0.25, 1.0))
    model.material("FoliageTop", (0.27, 0.62, 0.28, 1.0))
    trunk, low, top = Part("Trunk"), Part("Foliage"), Part("FoliageTop")
    cylinder(trunk, 0.25, 2.0, (0.0, 1.0, 0.0), segments=7, smooth=False)
    cylinder(low, 1.6, 2.6, (0.0, 2.6, 0.0), segments=8, smooth=False, radius_top=0.0)
    cylinder(top, 1.2, 2.2, (0.0, 3.8, 0.0), segments=8, smooth=False, radius_top=0.0)
    return [trunk, low, top]


PROPS = [("PropHayBale", bale), ("PropRock", rock), ("PropCrate", crate), ("PropHouse", house), ("Barn", barn)]


def props():
    for name, fn in PROPS:
        yield _prop(name, fn)
    m = Model("Tree")
    body = m.node("Body")
    m.add_parts(body, tree(m))
    yield m
