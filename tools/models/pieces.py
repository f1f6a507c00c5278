"""The level's building pieces, placed by the level builders many times over: fence posts and rail
sections, bridge railings and deck sections, gate posts and beams, the parking sign, the finish
flag, the jump stands and rods, and the star and bone pickups.

Each is one mesh ("Body") coloured per vertex on a white material, so that every copy of a piece in
a level draws as one batch. A piece a level record sizes is built one unit long along the axis the
record sizes (noted at each), so the builder stretches it along that axis only; everything across
that axis keeps its shape.
"""

import math

from gltf_writer import Model, Part, ball, box, cylinder, euler

WOOD_PAINT = (0.93, 0.9, 0.84, 1.0)  # the fences' white-washed boards
WOOD_CAP = (0.8, 0.77, 0.7, 1.0)
PLANK = (0.6, 0.42, 0.25, 1.0)
PLANK_DARK = (0.52, 0.36, 0.21, 1.0)
RAIL = (0.42, 0.28, 0.16, 1.0)
WHITE = (1.0, 1.0, 1.0, 1.0)
SHADE = (0.72, 0.72, 0.72, 1.0)  # tinted by the piece's material: its colour, a shade darker
INK = (0.22, 0.22, 0.22, 1.0)


def _piece(name, build):
    m = Model(name)
    m.material("Paint", WHITE)
    body = m.node("Body")
    p = Part("Paint")
    build(p)
    m.add_parts(body, [p])
    return m


def _pyramid(p, half, height, base_y, color):
    """A four-sided cap over a square post of half width `half`."""
    cylinder(p, half * math.sqrt(2.0) * 1.05, height, (0.0, base_y + height * 0.5, 0.0), color, segments=4, smooth=False,
             radius_top=0.0, rotation=euler(y=45.0))


def fence_post(p):
    # A square post 1.3 m high with a pointed cap that sheds the rain.
    box(p, (0.15, 1.3, 0.15), (0.0, 0.65, 0.0), WOOD_PAINT)
    _pyramid(p, 0.075, 0.12, 1.3, WOOD_CAP)


def fence_rail(p):
    # Two boards from one post to the next, along +Z (unit length: the builder stretches it along
    # Z to the gap between posts), nailed to the posts' right faces.
    for y in (0.55, 1.05):
        box(p, (0.05, 0.16, 1.0), (0.1, y, 0.5), WOOD_PAINT)


def bridge_post(p):
    box(p, (0.25, 1.2, 0.25), (0.0, 0.6, 0.0), RAIL)
    _pyramid(p, 0.125, 0.14, 1.2, PLANK_DARK)


def bridge_rail(p):
    # The hand rail and a knee rail beneath it, along +Z (unit length, stretched along Z).
    box(p, (0.2, 0.18, 1.0), (0.0, 1.1, 0.5), RAIL)
    box(p, (0.12, 0.12, 1.0), (0.0, 0.55, 0.5), PLANK_DARK)


def bridge_deck(p):
    # One metre of deck: four planks laid across the way and the two beams under them. Unit width
    # along X (stretched to the bridge's width) and one metre along Z (laid one after another).
    for k in range(4):
        shade = PLANK if k % 2 == 0 else PLANK_DARK
        box(p, (1.0, 0.1, 0.23), (0.0, 0.06, 0.125 + 0.25 * k), shade)
    for x in (-0.42, 0.42):
        box(p, (0.1, 0.12, 1.0), (x, 0.0, 0.5), RAIL)


def gate_post(p):
    # A round column on a square plinth, a collar under a ball on top (4.5 m to the top of the
    # column). White, so the gate's own colour shows through its material; the plinth darker.
    box(p, (0.6, 0.35, 0.6), (0.0, 0.175, 0.0), SHADE)
    cylinder(p, 0.22, 0.15, (0.0, 0.42, 0.0), SHADE, segments=14)
    cylinder(p, 0.18, 4.0, (0.0, 2.5, 0.0), WHITE, segments=14)
    cylinder(p, 0.23, 0.12, (0.0, 4.45, 0.0), SHADE, segments=14)
    ball(p, (0.0, 4.72, 0.0), (0.24, 0.24, 0.24), None, WHITE, segments=14, rings=8)


def gate_beam(p):
    # The beam across the gate, unit width along X (stretched to the gate's width), 0.6 m high: a
    # painted banner on both faces, a chequered band between two bright stripes.
    box(p, (1.0, 0.6, 0.3), (0.0, 0.0, 0.0), SHADE)
    for z in (-0.16, 0.16):
        box(p, (0.96, 0.08, 0.02), (0.0, 0.22, z), WHITE)
        box(p, (0.96, 0.08, 0.02), (0.0, -0.22, z), WHITE)
        checks = 12
        for i in range(checks):
            for row in range(2):
                color = WHITE if (i + row) % 2 == 0 else INK
                x = -0.48 + 0.96 * (i + 0.5) / checks
                box(p, (0.96 / checks, 0.15, 0.02), (x, -0.075 + 0.15 * row, z), color)


def parking_sign(p):
    # A grey post with a cap, the blue board with a white rim and the letter P on both faces.
    grey, blue = (0.75, 0.75, 0.78, 1.0), (0.12, 0.35, 0.8, 1.0)
    cylinder(p, 0.08, 2.12, (0.0, 1.06, 0.0), grey, segments=10)  # up to the board's lower edge
    box(p, (0.2, 0.1, 0.2), (0.0, 0.05, 0.0), (0.6, 0.6, 0.63, 1.0))
    box(p, (1.4, 1.4, 0.06), (0.0, 2.8, 0.0), WHITE)
    box(p, (1.3, 1.3, 0.1), (0.0, 2.8, 0.0), blue)
    for side in (1.0, -1.0):  # each face reads the right way round from its side
        _letter_p(p, (0.0, 2.8, side * 0.06), -side, 0.95, 0.04, WHITE)


def _letter_p(p, centre, facing, height, thick, color):
    """The letter P centred at `centre`, its right towards `facing` along X (a face seen from +Z
    has its right towards -X)."""
    w, t = height * 0.62, height * 0.17
    bars = ((-w * 0.5 + t * 0.5, 0.0, t, height), (0.0, height * 0.5 - t * 0.5, w, t), (0.0, t * 0.5, w, t),
            (w * 0.5 - t * 0.5, height * 0.25 + t * 0.5, t, height * 0.5 - t))
    for x, y, sx, sy in bars:
        box(p, (sx, sy, thick), (centre[0] + x * facing, centre[1] + y, centre[2]), color)


def flag_pole(p):
    # Unit height (the builder stretches it to the flag's height).
    cylinder(p, 0.08, 1.0, (0.0, 0.5, 0.0), (0.9, 0.9, 0.9, 1.0), segments=8)


def flag_cloth(p):
    # The chequered cloth hung from the pole's top (the origin), four squares by three, rippling
    # as it flies out along +X; a gilt knob tops the pole.
    cols, rows, square = 4, 3, 0.38
    ball(p, (0.0, 0.08, 0.0), (0.12, 0.12, 0.12), None, (1.0, 0.82, 0.2, 1.0), segments=10, rings=6)
    for r in range(rows):
        for c in range(cols):
            dark = (r + c) % 2 == 0
            x = 0.1 + square * (c + 0.5)
            ripple = 0.06 * math.sin(x * 4.5)
            yaw = -20.0 * math.cos(x * 4.5)
            box(p, (square * 1.02, square, 0.04), (x, -square * (r + 0.5), ripple),
                (0.08, 0.08, 0.1, 1.0) if dark else WHITE, rotation=euler(y=yaw))


def jump_stand(p):
    # A show-jumping wing post on crossed feet, striped, with the cups the rods rest in.
    blue = (0.2, 0.35, 0.8, 1.0)
    for yaw in (0.0, 90.0):
        box(p, (0.7, 0.08, 0.12), (0.0, 0.04, 0.0), blue, rotation=euler(y=yaw))
    bands = 7
    for k in range(bands):
        h = 1.4 / bands
        box(p, (0.16, h, 0.16), (0.0, h * (k + 0.5), 0.0), WHITE if k % 2 == 0 else blue)
    _pyramid(p, 0.08, 0.1, 1.4, blue)
    for y in (1.0, 0.55):
        for x in (-0.11, 0.11):
            box(p, (0.08, 0.06, 0.14), (x, y - 0.08, 0.0), (0.55, 0.55, 0.58, 1.0))


def _rod(p, stripe):
    # Unit length along X (stretched to the gap between the stands), in eight bands.
    bands = 8
    for k in range(bands):
        x = -0.5 + (k + 0.5) / bands
        cylinder(p, 0.075, 1.0 / bands, (x, 0.0, 0.0), stripe if k % 2 == 0 else WHITE, rotation=euler(z=90.0), segments=10)


def jump_rod_red(p):
    _rod(p, (0.9, 0.2, 0.15, 1.0))


def jump_rod_blue(p):
    _rod(p, (0.2, 0.35, 0.8, 1.0))


def star(p):
    # A five-pointed star standing up, facing +Z: bevelled faces rising to a ridge from each point
    # to the middle, so it glints as it turns.
    gold, light, edge = (1.0, 0.84, 0.2, 1.0), (1.0, 0.95, 0.55, 1.0), (0.9, 0.66, 0.12, 1.0)
    outer, inner, rim, peak = 0.55, 0.24, 0.06, 0.16
    rimpts = []
    for k in range(10):
        a = math.pi * 0.5 + math.pi * k / 5.0
        r = outer if k % 2 == 0 else inner
        rimpts.append((math.cos(a) * r, math.sin(a) * r))
    for side in (1.0, -1.0):
        centre = (0.0, 0.0, side * peak)
        for k in range(10):
            (x0, y0), (x1, y1) = rimpts[k], rimpts[(k + 1) % 10]
            a, b = (x0, y0, side * rim), (x1, y1, side * rim)
            n = _facet_normal(centre, a, b, side)
            color = light if k % 2 == 0 else gold
            i = [p.vertex(q, n, color) for q in (centre, a, b)]
            p.triangle(i[0], i[1], i[2], n)
    for k in range(10):
        (x0, y0), (x1, y1) = rimpts[k], rimpts[(k + 1) % 10]
        n = (y1 - y0, -(x1 - x0), 0.0)
        if n[0] * (x0 + x1) + n[1] * (y0 + y1) < 0.0:
            n = (-n[0], -n[1], 0.0)
        q = [(x0, y0, rim), (x1, y1, rim), (x1, y1, -rim), (x0, y0, -rim)]
        i = [p.vertex(v, n, edge) for v in q]
        p.triangle(i[0], i[1], i[2], n)
        p.triangle(i[0], i[2], i[3], n)


def bone(p):
    # A dog's bone lying along X: a shaft that swells a little towards each end, two round knobs at
    # each end, the ivory a shade warmer on the knobs.
    ivory, knob = (0.96, 0.94, 0.86, 1.0), (0.98, 0.93, 0.8, 1.0)
    cylinder(p, 0.11, 0.7, (0.0, 0.0, 0.0), ivory, rotation=euler(z=90.0), segments=12)
    for x in (-1.0, 1.0):
        cylinder(p, 0.11, 0.12, (x * 0.39, 0.0, 0.0), ivory, rotation=euler(z=-90.0 * x), segments=12, radius_top=0.14)
        for z in (-0.1, 0.1):
            ball(p, (x * 0.47, 0.0, z), (0.15, 0.15, 0.15), None, knob, segments=12, rings=8)


def _facet_normal(c, a, b, side):
    u = (a[0] - c[0], a[1] - c[1], a[2] - c[2])
    v = (b[0] - c[0], b[1] - c[1], b[2] - c[2])
    n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
    return n if n[2] * side > 0.0 else (-n[0], -n[1], -n[2])


PIECES = [("FencePost", fence_post), ("FenceRail", fence_rail), ("BridgePost", bridge_post), ("BridgeRail", bridge_rail),
          ("BridgeDeck", bridge_deck), ("GatePost", gate_post), ("GateBeam", gate_beam), ("ParkingSign", parking_sign),
          ("FlagPole", flag_pole), ("FlagCloth", flag_cloth), ("JumpStand", jump_stand), ("JumpRodRed", jump_rod_red),
          ("JumpRodBlue", jump_rod_blue), ("PickupStar", star), ("PickupBone", bone)]


def pieces():
    for name, fn in PIECES:
        yield _piece(name, fn)
