"""The five trucks and four helicopters on sale, each a model of its own shape.

Every truck shares the chassis: "Body" (cab, cargo box, lamps, mirrors, wheel arches) with the
ramp door "Door" hinged at the back of it and the red "BrakeLights" on it (a material of their
own, "BrakeLamp", that the game lights while braking), and four wheel pivots "WheelFL",
"WheelFR", "WheelBL", "WheelBR" beside it, each with its tyre. Every helicopter has its "Body", a
"Rotor" on its mast and a "TailRotor". Body colours are per vertex on one white material, so a
whole body is one draw.
"""

import math

from gltf_writer import Model, Part, ball, box, cylinder, euler

DARK = (0.12, 0.12, 0.13, 1.0)
CHROME = (0.82, 0.84, 0.86, 1.0)
GLASS = (0.5, 0.72, 0.9, 1.0)
WOOD = (0.62, 0.45, 0.28, 1.0)
LAMP = (1.0, 0.95, 0.7, 1.0)
TYRE = (0.1, 0.1, 0.11, 1.0)


class Shape:
    """One mesh of coloured boxes, cylinders and balls."""

    def __init__(self, material="Paint"):
        self.part = Part(material)

    def box(self, size, at, color, rot=(0.0, 0.0, 0.0)):
        box(self.part, size, at, color, rotation=euler(*rot))
        return self

    def cyl(self, radius, length, at, color, rot=(0.0, 0.0, 0.0), segments=12, top=None):
        cylinder(self.part, radius, length, at, color, rotation=euler(*rot), segments=segments, radius_top=top)
        return self

    def ball(self, radius, at, scale, color):
        ball(self.part, at, (radius * scale[0], radius * scale[1], radius * scale[2]), None, color, segments=14, rings=8)
        return self


# As the game's car lays them out ("L" at +X there).
WHEELS = (("WheelFL", (1.15, 0.6, 2.9)), ("WheelFR", (-1.15, 0.6, 2.9)),
          ("WheelBL", (1.15, 0.6, -2.6)), ("WheelBR", (-1.15, 0.6, -2.6)))


def arches(b, color):
    """Mudguards over each wheel: a half ring of flat panels."""
    for _, (x, y, z) in WHEELS:
        side = 1.0 if x > 0 else -1.0
        for k in range(7):
            a = math.pi * (k + 0.5) / 7.0
            at = (x + side * 0.02, y + 0.78 * math.sin(a), z + 0.78 * math.cos(a))
            b.box((0.55, 0.07, 0.36), at, color, (math.degrees(-a) + 90.0, 0.0, 0.0))


def mirrors(b, x, y, z, color):
    for side in (-1.0, 1.0):
        b.box((0.35, 0.05, 0.05), (side * (x + 0.15), y, z), DARK)
        b.box((0.06, 0.42, 0.22), (side * (x + 0.33), y, z), color)
        b.box((0.02, 0.36, 0.16), (side * (x + 0.37), y, z - 0.02), GLASS)


def truck(name, body_fn, door_color, dual_rear=False, cab_front=4.06):
    m = Model(name)
    m.material("Paint", (1.0, 1.0, 1.0, 1.0))
    m.material("BrakeLamp", (0.55, 0.08, 0.06, 1.0))
    body = m.node("Body")
    b = Shape()
    b.box((2.2, 0.35, 8.2), (0.0, 0.75, 0.0), DARK)
    b.box((2.5, 0.2, 5.4), (0.0, 1.05, -1.1), WOOD)
    b.box((2.3, 0.12, 0.3), (0.0, 0.62, -4.05), DARK)  # rear bumper
    body_fn(b)
    m.add_parts(body, [b.part])
    lights = m.node("BrakeLights", body)
    brake = Shape("BrakeLamp")
    for x in (-0.9, 0.9):
        brake.box((0.45, 0.16, 0.08), (x, 0.88, -4.14), (1.0, 1.0, 1.0, 1.0))
    m.add_parts(lights, [brake.part])
    # The ramp door: hinged along its bottom edge; closed it stands up, open it is a ramp.
    door = m.node("Door", body, (0.0, 1.1, -3.8))
    ramp = Shape()
    ramp.box((2.3, 2.1, 0.12), (0.0, 1.05, 0.0), door_color)  # meshes of a node sit in its own space
    for i in range(4):
        ramp.box((2.2, 0.06, 0.06), (0.0, 0.3 + 0.5 * i, -0.08), DARK)
    m.add_parts(door, [ramp.part])
    for wheel, at in WHEELS:
        w = m.node(wheel, None, at)
        t = Shape()
        rot = (0.0, 0.0, 90.0)
        o = (0.0, 0.0, 0.0)
        t.cyl(0.6, 0.45, o, TYRE, rot, 16).cyl(0.32, 0.47, o, CHROME, rot, 8)
        for k in range(5):  # wheel nuts, so the turning shows
            a = 2.0 * math.pi * k / 5.0
            t.box((0.49, 0.07, 0.07), (0.0, 0.17 * math.sin(a), 0.17 * math.cos(a)), DARK)
        if dual_rear and wheel.startswith("WheelB"):
            t.cyl(0.6, 0.4, (0.45 if at[0] < 0 else -0.45, 0.0, 0.0), TYRE, rot, 16)
        m.add_parts(w, [t.part])
    return m


def cargo_walls(b, walls, roof, height):
    y = 1.15 + height * 0.5
    b.box((0.12, height, 5.4), (1.2, y, -1.1), walls)
    b.box((0.12, height, 5.4), (-1.2, y, -1.1), walls)
    b.box((2.5, height, 0.12), (0.0, y, 1.6), walls)
    b.box((2.5, 0.1, 5.4), (0.0, 1.15 + height, -1.1), roof)


def farm_hauler(b):
    paint = (0.85, 0.2, 0.16, 1.0)
    # A square cab with a round-edged roof, a chrome bumper and a plain wooden-floored box.
    b.box((2.4, 2.1, 2.2), (0.0, 1.75, 2.95), paint)
    b.cyl(0.3, 2.4, (0.0, 2.8, 3.0), paint, (0.0, 0.0, 90.0), 10)
    b.box((2.1, 0.8, 0.05), (0.0, 2.25, 4.06), GLASS)
    for x in (-1.21, 1.21):
        b.box((0.05, 0.7, 1.1), (x, 2.3, 3.2), GLASS)
    b.box((2.5, 0.3, 0.2), (0.0, 0.8, 4.1), CHROME)
    b.box((1.6, 0.5, 0.06), (0.0, 1.3, 4.07), CHROME)  # grille
    b.box((0.35, 0.2, 0.05), (0.8, 1.3, 4.08), LAMP).box((0.35, 0.2, 0.05), (-0.8, 1.3, 4.08), LAMP)
    mirrors(b, 1.2, 2.2, 3.7, paint)
    arches(b, paint)
    cargo_walls(b, paint, (0.95, 0.95, 0.92, 1.0), 2.2)


def meadow_van(b):
    blue, white = (0.2, 0.42, 0.82, 1.0), (0.95, 0.96, 0.97, 1.0)
    # A rounded nose: the cab's front leans back under a sloping windscreen.
    b.box((2.4, 1.3, 2.3), (0.0, 1.45, 2.9), blue)
    b.box((2.4, 1.1, 1.6), (0.0, 2.6, 2.55), blue)
    b.cyl(0.55, 2.4, (0.0, 2.1, 3.5), blue, (0.0, 0.0, 90.0), 12)
    b.box((2.2, 1.0, 0.06), (0.0, 2.5, 3.55), GLASS, (-32.0, 0.0, 0.0))
    b.box((2.45, 0.25, 0.3), (0.0, 0.85, 4.05), white)
    b.box((0.5, 0.25, 0.05), (0.75, 1.35, 4.06), LAMP).box((0.5, 0.25, 0.05), (-0.75, 1.35, 4.06), LAMP)
    mirrors(b, 1.2, 2.35, 3.3, white)
    arches(b, blue)
    # A tall closed box, white with a blue band and small windows for the animals.
    cargo_walls(b, white, white, 2.45)
    b.box((0.14, 0.35, 5.4), (1.21, 1.7, -1.1), blue).box((0.14, 0.35, 5.4), (-1.21, 1.7, -1.1), blue)
    for z in (-2.8, -1.1, 0.6):
        b.box((0.15, 0.5, 0.9), (1.21, 2.9, z), GLASS)
        b.box((0.15, 0.5, 0.9), (-1.21, 2.9, z), GLASS)
    b.box((0.9, 0.25, 0.9), (0.0, 3.75, -1.1), blue)  # roof vent


def long_nose(b):
    green, cream = (0.16, 0.52, 0.3, 1.0), (0.96, 0.92, 0.8, 1.0)
    # The cab sits back; the engine lives under a long bonnet in front.
    b.box((2.3, 2.0, 1.4), (0.0, 2.0, 2.35), green)
    b.box((2.0, 0.7, 0.05), (0.0, 2.45, 3.06), GLASS)
    b.box((2.0, 1.0, 1.1), (0.0, 1.45, 3.6), green)
    b.cyl(0.5, 1.1, (0.0, 1.95, 3.6), green, (90.0, 0.0, 0.0), 12)  # the bonnet's round top
    b.box((1.7, 0.8, 0.08), (0.0, 1.4, 4.17), CHROME)  # grille
    for x in (0.8, -0.8):
        b.cyl(0.22, 0.12, (x, 1.55, 4.2), LAMP, (90.0, 0.0, 0.0))
        b.box((0.5, 0.5, 1.4), (x * 1.35, 1.1, 3.5), DARK)  # mudguards
    b.box((2.4, 0.25, 0.25), (0.0, 0.85, 4.25), CHROME)
    for x in (1.05, -1.05):
        b.cyl(0.1, 2.0, (x, 3.1, 1.75), CHROME)  # exhaust stacks
    mirrors(b, 1.15, 2.5, 2.9, green)
    arches(b, green)
    # An open box of wooden rails on posts.
    for x in (1.2, -1.2):
        for z in (-3.7, -2.4, -1.1, 0.2, 1.5):
            b.box((0.14, 2.2, 0.14), (x, 2.25, z), cream)
    for y in (1.6, 2.3, 3.0):
        b.box((0.1, 0.22, 5.4), (1.22, y, -1.1), WOOD)
        b.box((0.1, 0.22, 5.4), (-1.22, y, -1.1), WOOD)
    b.box((2.5, 2.2, 0.14), (0.0, 2.25, 1.6), cream)
    b.box((2.5, 0.12, 5.4), (0.0, 3.4, -1.1), (0.3, 0.5, 0.35, 1.0))  # canvas top


def stock_liner(b):
    orange, silver = (0.98, 0.55, 0.1, 1.0), (0.78, 0.8, 0.83, 1.0)
    # A tall flat-fronted cab with a wind deflector over it.
    b.box((2.45, 2.4, 2.1), (0.0, 1.95, 3.0), orange)
    b.box((2.2, 0.9, 0.05), (0.0, 2.5, 4.06), GLASS)
    b.box((2.4, 0.6, 1.2), (0.0, 3.45, 2.7), orange, (12.0, 0.0, 0.0))
    b.box((2.5, 0.35, 0.2), (0.0, 0.85, 4.1), DARK)
    b.box((2.2, 0.12, 0.05), (0.0, 1.3, 4.07), LAMP)
    mirrors(b, 1.22, 2.4, 3.8, orange)
    arches(b, orange)
    # An aluminium livestock box: bars with air slots between them.
    for i in range(6):
        y = 1.35 + 0.38 * i
        b.box((0.12, 0.26, 5.4), (1.2, y, -1.1), silver)
        b.box((0.12, 0.26, 5.4), (-1.2, y, -1.1), silver)
    b.box((0.08, 2.3, 5.3), (1.12, 2.3, -1.1), DARK).box((0.08, 2.3, 5.3), (-1.12, 2.3, -1.1), DARK)
    b.box((2.5, 2.3, 0.12), (0.0, 2.3, 1.6), silver)
    b.box((2.5, 0.12, 5.4), (0.0, 3.5, -1.1), silver)
    b.box((0.14, 0.2, 5.4), (1.22, 1.25, -1.1), orange).box((0.14, 0.2, 5.4), (-1.22, 1.25, -1.1), orange)


def highland_rig(b):
    plum, gold, black = (0.3, 0.12, 0.32, 1.0), (0.95, 0.75, 0.2, 1.0), (0.08, 0.08, 0.09, 1.0)
    # A big cab with a sleeper on top, twin chrome stacks, a light bar and a bull bar.
    b.box((2.5, 2.3, 2.3), (0.0, 1.9, 2.95), plum)
    b.box((2.5, 0.8, 1.5), (0.0, 3.45, 2.5), plum)
    b.box((2.2, 0.85, 0.05), (0.0, 2.4, 4.11), GLASS)
    b.box((2.3, 0.15, 0.2), (0.0, 3.95, 3.2), black)
    for i in range(5):
        b.box((0.25, 0.15, 0.1), (-0.8 + 0.4 * i, 3.98, 3.32), LAMP)
    for x in (1.3, -1.3):
        b.cyl(0.13, 3.0, (x, 2.9, 1.95), CHROME)
    b.box((2.6, 0.15, 0.15), (0.0, 1.05, 4.35), CHROME).box((2.6, 0.15, 0.15), (0.0, 1.5, 4.35), CHROME)
    for x in (0.9, -0.9):
        b.box((0.12, 0.7, 0.12), (x, 1.25, 4.3), CHROME)
        b.cyl(0.18, 0.1, (x, 1.75, 4.12), LAMP, (90.0, 0.0, 0.0))
    mirrors(b, 1.25, 2.5, 3.8, CHROME)
    arches(b, black)
    # A long black box with a gold band, mud flaps behind the wheels.
    cargo_walls(b, black, plum, 2.3)
    b.box((0.14, 0.25, 5.4), (1.21, 2.0, -1.1), gold).box((0.14, 0.25, 5.4), (-1.21, 2.0, -1.1), gold)
    b.box((0.14, 0.08, 5.4), (1.21, 2.25, -1.1), gold).box((0.14, 0.08, 5.4), (-1.21, 2.25, -1.1), gold)
    for x in (1.15, -1.15):
        b.box((0.6, 0.7, 0.05), (x, 0.6, -3.3), black)


TRUCKS = [
    ("TruckFarmHauler", farm_hauler, WOOD, False),
    ("TruckMeadowVan", meadow_van, (0.95, 0.96, 0.97, 1.0), False),
    ("TruckLongNose", long_nose, (0.96, 0.92, 0.8, 1.0), False),
    ("TruckStockLiner", stock_liner, (0.78, 0.8, 0.83, 1.0), False),
    ("TruckHighlandRig", highland_rig, (0.08, 0.08, 0.09, 1.0), True),
]

# ---------------------------------------------------------------------------------------------
# Helicopters


def rotors(m, mast, blade_length, blades, tail_at, color):
    r = m.node("Rotor", None, (0.0, mast, 0.0))
    s = Shape()
    for i in range(blades):
        a = 180.0 * i / blades
        s.box((0.3, 0.05, blade_length), (0.0, 0.0, 0.0), color, (0.0, a, 0.0))
    s.cyl(0.25, 0.3, (0.0, 0.0, 0.0), DARK)
    m.add_parts(r, [s.part])
    t = m.node("TailRotor", None, tail_at)
    s = Shape()
    s.box((0.05, 1.4, 0.15), (0.0, 0.0, 0.0), color).box((0.05, 0.15, 1.4), (0.0, 0.0, 0.0), color)
    m.add_parts(t, [s.part])


def skids(b, half, length):
    for x in (half, -half):
        b.cyl(0.06, length, (x, 0.2, 0.0), DARK, (90.0, 0.0, 0.0), 8)
        b.cyl(0.06, 0.4, (x, 0.32, length * 0.5 + 0.05), DARK, (55.0, 0.0, 0.0), 8)  # the upturned toe
        for z in (length * 0.3, -length * 0.3):
            b.box((0.08, 0.7, 0.08), (x * 0.88, 0.55, z), DARK, (0.0, 0.0, -15.0 if x > 0 else 15.0))


def crop_duster(m, b):
    yellow = (0.95, 0.75, 0.15, 1.0)
    b.ball(1.0, (0.0, 1.6, 0.0), (1.3, 1.1, 2.0), yellow)
    b.ball(0.8, (0.0, 1.9, 1.05), (1.2, 0.9, 1.0), GLASS)
    b.cyl(0.22, 4.0, (0.0, 1.9, -3.2), yellow, (90.0, 0.0, 0.0), 10, top=0.14)
    b.box((0.1, 1.0, 0.6), (0.0, 2.4, -5.1), yellow)
    # Spray bars under the belly, with nozzles.
    b.box((4.0, 0.08, 0.08), (0.0, 0.75, 0.6), DARK)
    for i in range(9):
        b.box((0.05, 0.12, 0.05), (-1.8 + 0.45 * i, 0.67, 0.6), CHROME)
    skids(b, 0.8, 3.0)
    rotors(m, 2.85, 8.0, 2, (0.2, 2.4, -5.2), DARK)


def ranger(m, b):
    red, white = (0.82, 0.14, 0.14, 1.0), (0.96, 0.96, 0.96, 1.0)
    # A long slim body with a white band and a swept fin.
    b.box((1.5, 1.5, 3.6), (0.0, 1.55, 0.0), red)
    b.ball(0.75, (0.0, 1.5, 1.9), (1.0, 1.0, 1.3), red)
    b.box((1.35, 0.7, 1.0), (0.0, 1.95, 2.0), GLASS, (-20.0, 0.0, 0.0))
    b.box((1.55, 0.3, 3.62), (0.0, 1.25, 0.0), white)
    b.box((0.9, 0.5, 1.6), (0.0, 2.5, -0.2), white)  # engine housing
    b.cyl(0.25, 4.2, (0.0, 1.8, -3.6), red, (90.0, 0.0, 0.0), 10, top=0.16)
    b.box((0.1, 1.3, 0.8), (0.0, 2.5, -5.5), white, (-25.0, 0.0, 0.0))
    b.box((1.6, 0.08, 0.5), (0.0, 1.9, -4.9), white)
    skids(b, 0.85, 3.4)
    rotors(m, 2.95, 9.0, 4, (0.25, 2.6, -5.7), (0.2, 0.2, 0.22, 1.0))


def cargo_lifter(m, b):
    olive, sand = (0.36, 0.42, 0.2, 1.0), (0.72, 0.66, 0.45, 1.0)
    # A heavy boxy hauler on wheels, with a cargo hook under it.
    b.box((2.2, 2.0, 5.0), (0.0, 1.9, 0.0), olive)
    b.box((2.0, 1.3, 1.4), (0.0, 1.6, 3.0), olive)
    b.box((1.9, 0.8, 0.06), (0.0, 2.1, 3.65), GLASS, (-18.0, 0.0, 0.0))
    b.box((2.25, 0.4, 4.0), (0.0, 1.4, -0.3), sand)
    b.box((1.2, 0.7, 2.4), (0.0, 3.2, 0.0), sand)
    b.box((0.7, 0.9, 4.5), (0.0, 2.4, -4.5), olive)
    b.box((0.12, 1.8, 1.2), (0.0, 3.3, -6.6), olive)
    for z in (2.2, -1.6):
        for x in (1.1, -1.1):
            b.cyl(0.45, 0.3, (x, 0.45, z), TYRE, (0.0, 0.0, 90.0), 14)
    b.cyl(0.05, 0.8, (0.0, 0.6, 0.0), CHROME).box((0.3, 0.2, 0.1), (0.0, 0.2, 0.0), CHROME)
    rotors(m, 3.75, 11.0, 3, (0.4, 3.6, -6.6), DARK)


def scout(m, b):
    blue = (0.15, 0.55, 0.9, 1.0)
    # A glass bubble on an open frame, with a lattice tail.
    b.ball(0.9, (0.0, 1.55, 0.5), (1.0, 1.0, 1.15), GLASS)
    b.box((1.3, 0.6, 1.6), (0.0, 0.95, 0.2), blue)
    b.box((0.8, 0.8, 1.1), (0.0, 1.6, -0.9), blue)
    for x in (0.18, -0.18):
        b.box((0.06, 0.06, 4.0), (x, 1.6, -3.2), blue)
    for i in range(6):
        b.box((0.4, 0.05, 0.05), (0.0, 1.6, -1.6 - 0.6 * i), DARK, (0.0, 0.0, 45.0))
    b.box((0.08, 0.9, 0.5), (0.0, 1.9, -5.1), blue)
    b.box((1.0, 0.06, 0.35), (0.0, 1.6, -4.9), blue)
    skids(b, 0.75, 2.6)
    rotors(m, 2.6, 7.0, 2, (0.15, 1.9, -5.25), (0.9, 0.9, 0.92, 1.0))


HELICOPTERS = [("HeliCropDuster", crop_duster), ("HeliRanger", ranger), ("HeliCargoLifter", cargo_lifter), ("HeliScout", scout)]


def trucks():
    for name, fn, door, dual in TRUCKS:
        yield truck(name, fn, door, dual)


def helicopters():
    for name, fn in HELICOPTERS:
        m = Model(name)
        m.material("Paint", (1.0, 1.0, 1.0, 1.0))
        body = m.node("Body")
        b = Shape()
        fn(m, b)
        m.add_parts(body, [b.part])
        yield m
