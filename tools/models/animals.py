"""The horse, the dog and the rider: skinned meshes on a skeleton, with their gait cycles.

A four-legged cycle is made from where each foot is: on the ground it stays where it touched
down (it moves back under the body at the clip's ground speed), in the air it swings forward in
an arc; each leg's hip and knee come from a two-bone reach to that foot, the hoof keeps level.
So at the speed a clip is made for, a planted foot does not slide.
"""

import math

from gltf_writer import (Model, Part, add, ball, box, cylinder, euler, length, lerp, mul, quat_x, quat_y, quat_z,
                         qmul, sub, tube)

FPS = 30

# Joint order of every four-legged skeleton (the skin's joint list).
LEGS = ("FL", "FR", "BL", "BR")


def _angle(v):
    """The angle of a vector in the Y-Z plane that a rotation about +X adds to."""
    return math.atan2(v[2], v[1])


def _rot_x(v, deg):
    a = math.radians(deg)
    return (v[0], v[1] * math.cos(a) - v[2] * math.sin(a), v[1] * math.sin(a) + v[2] * math.cos(a))


class Quadruped:
    """One animal's rest skeleton and mesh, and its clips."""

    def __init__(self, shape):
        self.s = shape
        m = Model(shape["name"])
        self.m = m
        s = shape
        m.node(s["mesh_node"])
        self.body = m.node("Body", None, s["body"])
        self.neck = m.node("Neck", self.body, s["neck"])
        self.head = m.node("Head", self.neck, s["head"])
        m.node("EarL", self.head, (-s["ear"][0], s["ear"][1], s["ear"][2]))
        m.node("EarR", self.head, s["ear"])
        m.node("Tail", self.body, s["tail"][0])
        m.node("Tail2", m.index("Tail"), s["tail"][1])
        if "saddle" in s:
            m.node("Saddle", self.body, s["saddle"])
        self.hips = {}
        for leg in LEGS:
            front = leg[0] == "F"
            side = -1.0 if leg[1] == "L" else 1.0  # the animal's left is -X
            hip, knee, hoof = s["front_leg" if front else "back_leg"]
            hip = (side * hip[0], hip[1], hip[2])
            knee = (side * knee[0], knee[1], knee[2])
            hoof = (side * hoof[0], hoof[1], hoof[2])
            a = m.node("Leg" + leg, self.body, hip)
            b = m.node("Knee" + leg, a, knee)
            m.node("Hoof" + leg, b, hoof)
            self.hips[leg] = (hip, knee, hoof)
        self.joints = [n["name"] for n in m.nodes[1:]]
        self.j = {name: i for i, name in enumerate(self.joints)}
        self.mesh()

    # -- mesh -----------------------------------------------------------------------------

    def w(self, *pairs):
        """Weights from (joint name, weight) pairs."""
        out = {}
        for name, weight in pairs:
            out[self.j[name]] = out.get(self.j[name], 0.0) + weight
        return out

    def mesh(self):
        s, m = self.s, self.m
        look = s["look"]
        coat = Part(m.material("Coat", look["coat"]))
        mane = Part(m.material("Mane", look["mane"]))
        hoof = Part(m.material("Hoof", look["hoof"]))
        dark = Part(m.material("Dark", look["dark"]))
        parts = [coat, mane, hoof, dark]
        body = [(c, rw, rh, self.w(("Body", 1.0))) for c, rw, rh in s["barrel"]]
        tube(coat, body, 16)
        # Neck: from inside the chest to the head, bending with both.
        n0, n1 = s["neck_tube"]
        nb, nh = s["neck"], s["head"]
        rings = []
        for k, (at, wb, wn, wh) in enumerate(((0.0, 0.7, 0.3, 0.0), (0.35, 0.2, 0.8, 0.0), (0.7, 0.0, 0.8, 0.2),
                                              (1.0, 0.0, 0.4, 0.6))):
            c = lerp(n0[0], n1[0], at)
            rings.append((c, n0[1] + (n1[1] - n0[1]) * at, n0[2] + (n1[2] - n0[2]) * at,
                          self.w(("Body", wb), ("Neck", wn), ("Head", wh))))
        tube(coat, rings, 12)
        # Head: a tapered tube from the poll to the muzzle, a darker muzzle, eyes, ears.
        h = s["head_tube"]
        tube(coat, [(c, rw, rh, self.w(("Head", 1.0))) for c, rw, rh in h], 12)
        ball(dark, h[-1][0], s["muzzle"], self.w(("Head", 1.0)), segments=10, rings=6)
        for side in (-1.0, 1.0):
            e = s["eye"]
            ball(dark, (side * e[0], e[1], e[2]), (0.03 * s["scale"],) * 3, self.w(("Head", 1.0)), segments=6, rings=4)
            ear = "EarL" if side < 0 else "EarR"
            ec = m.nodes[m.index(ear)]["at"]
            cylinder(coat, s["ear_size"][0], s["ear_size"][1], add(ec, (0.0, s["ear_size"][1] * 0.5, 0.0)),
                     weights=self.w((ear, 1.0)), rotation=euler(z=side * s["ear_tilt"]), segments=6, radius_top=0.005)
        # Mane along the top of the neck.
        if s.get("mane"):
            top = []
            for k, (at, wb, wn, wh) in enumerate(((0.05, 0.6, 0.4, 0.0), (0.4, 0.1, 0.9, 0.0), (0.75, 0.0, 0.7, 0.3),
                                                  (1.0, 0.0, 0.3, 0.7))):
                c = lerp(n0[0], n1[0], at)
                rh = n0[2] + (n1[2] - n0[2]) * at
                top.append((add(c, (0.0, rh * 0.85, -0.06 * s["scale"])), 0.05 * s["scale"], 0.09 * s["scale"],
                            self.w(("Body", wb), ("Neck", wn), ("Head", wh))))
            tube(mane, top, 8)
        # Tail: from its root, bushy then thin.
        t0 = m.nodes[m.index("Tail")]["at"]
        t1 = m.nodes[m.index("Tail2")]["at"]
        tr = s["tail_radius"]
        tail = [(t0, tr[0], tr[0], self.w(("Tail", 1.0))),
                (lerp(t0, t1, 0.5), tr[1], tr[1], self.w(("Tail", 0.7), ("Tail2", 0.3))),
                (t1, tr[2], tr[2], self.w(("Tail2", 1.0))),
                (add(t1, mul(sub(t1, t0), s["tail_tip"])), tr[3], tr[3], self.w(("Tail2", 1.0)))]
        tube(mane if s.get("tail_mane", True) else coat, tail, 8)
        # Legs: one tube each from the hip to the fetlock, the hoof below.
        for leg in LEGS:
            hip, knee, foot = self.hips[leg]
            front = leg[0] == "F"
            r = s["front_radius" if front else "back_radius"]
            L, K, H = "Leg" + leg, "Knee" + leg, "Hoof" + leg
            top = add(hip, (0.0, s["leg_top"], 0.0))
            rings = [(top, r[0], r[0] * 1.1, self.w(("Body", 0.7), (L, 0.3))),
                     (hip, r[0], r[0] * 1.1, self.w(("Body", 0.3), (L, 0.7))),
                     (lerp(hip, knee, 0.5), r[1], r[1] * 1.15, self.w((L, 1.0))),
                     (lerp(hip, knee, 0.85), r[2], r[2], self.w((L, 0.8), (K, 0.2))),
                     (knee, r[2] * 1.1, r[2] * 1.1, self.w((L, 0.5), (K, 0.5))),
                     (lerp(knee, foot, 0.2), r[3], r[3], self.w((L, 0.1), (K, 0.9))),
                     (lerp(knee, foot, 0.8), r[3], r[3], self.w((K, 1.0))),
                     (foot, r[3] * 1.15, r[3] * 1.15, self.w((K, 0.4), (H, 0.6)))]
            tube(coat, rings, 10, caps=(True, False))
            cylinder(hoof, r[4], foot[1], (foot[0], foot[1] * 0.5, foot[2] + r[4] * 0.15), weights=self.w((H, 1.0)),
                     segments=10, radius_top=r[4] * 0.85)
        if "saddle" in s:
            saddle = Part(m.material("Saddle", look["saddle"]))
            tack = Part(m.material("Tack", (0.16, 0.1, 0.07, 1.0)))
            parts += [saddle, tack]
            sc = m.nodes[m.index("Saddle")]["at"]
            wb = self.w(("Body", 1.0))
            # The seat: a shallow curved pad with a raised front and back.
            tube(saddle, [(add(sc, (0.0, -0.04, z)), rw, rh, wb) for z, rw, rh in
                          ((-0.36, 0.22, 0.09), (-0.25, 0.36, 0.07), (0.1, 0.40, 0.06), (0.3, 0.32, 0.08), (0.4, 0.16, 0.1))], 14)
            # The cloth under it, girth and stirrups on both sides.
            box(saddle, (0.9, 0.03, 0.8), add(sc, (0.0, -0.09, 0.0)), weights=wb)
            for side in (-1.0, 1.0):
                box(tack, (0.05, 0.75, 0.1), add(sc, (side * 0.43, -0.42, 0.05)), weights=wb, rotation=euler(z=-side * 8.0))
                box(tack, (0.04, 0.28, 0.04), add(sc, (side * 0.47, -0.35, 0.12)), weights=wb)
                box(dark, (0.08, 0.03, 0.14), add(sc, (side * 0.47, -0.5, 0.12)), weights=wb)
            # The reins: from the bit to the rider's hands above the withers, so they stretch
            # between head and body as the neck swings.
            bit = s["bit"]
            hands = s["hands"]
            for side in (-1.0, 1.0):
                a = (side * bit[0], bit[1], bit[2])
                b = (side * hands[0], hands[1], hands[2])
                rings = []
                for k, (at, wh, wn, wb2) in enumerate(((0.0, 1.0, 0.0, 0.0), (0.35, 0.3, 0.7, 0.0), (0.7, 0.0, 0.5, 0.5),
                                                       (1.0, 0.0, 0.0, 1.0))):
                    c = lerp(a, b, at)
                    c = (c[0], c[1] + 0.06 * math.sin(at * math.pi), c[2])
                    rings.append((c, 0.012, 0.012, self.w(("Head", wh), ("Neck", wn), ("Body", wb2))))
                tube(tack, rings, 5)
            # Bridle: a noseband and a headpiece.
            hc = h[-1][0]
            tube(tack, [(add(hc, (0.0, 0.0, -0.12)), h[-1][1] * 1.25, h[-1][2] * 1.25, self.w(("Head", 1.0))),
                        (add(hc, (0.0, 0.0, -0.08)), h[-1][1] * 1.25, h[-1][2] * 1.25, self.w(("Head", 1.0)))], 10,
                 caps=(False, False))
        self.m.add_parts(0, parts, self.joints)

    # -- clips ----------------------------------------------------------------------------

    def leg_pose(self, leg, body_pos, body_pitch, target, hoof_pitch):
        """Local rotations (degrees about X) of hip, knee and hoof so that the hoof joint sits at
        `target` with the body placed at body_pos and pitched by body_pitch."""
        hip, knee, foot = self.hips[leg]
        b0 = self.s["body"]
        h = add(body_pos, _rot_x(sub(hip, b0), body_pitch))
        l1 = length(sub(knee, hip))
        l2 = length(sub(foot, knee))
        d_vec = (0.0, target[1] - h[1], target[2] - h[2])
        d = length(d_vec)
        reach = (l1 + l2) * 0.999
        clamped = d > reach
        d = min(max(d, abs(l1 - l2) + 1e-3), reach)
        base = _angle(d_vec)
        a1 = math.acos(max(-1.0, min(1.0, (l1 * l1 + d * d - l2 * l2) / (2.0 * l1 * d))))
        # The knee bends the way it does at rest: forward for the front legs, back for the hind.
        bend = 1.0 if self._bend(leg) > 0 else -1.0
        seg1 = base - bend * a1
        kn = (0.0, h[1] + l1 * math.cos(seg1), h[2] + l1 * math.sin(seg1))
        seg2 = math.atan2(target[2] - kn[2], target[1] - kn[1])
        r1 = math.degrees(seg1 - _angle(sub(knee, hip)))
        r2 = math.degrees(seg2 - _angle(sub(foot, knee)))
        return (r1 - body_pitch, r2 - r1, hoof_pitch - r2), clamped

    def _bend(self, leg):
        hip, knee, foot = self.hips[leg]
        # Which side of the hip-hoof line the knee lies on (+: forward).
        line = sub(foot, hip)
        off = sub(knee, hip)
        return line[1] * off[2] - line[2] * off[1]

    def gait(self, name, g):
        s = self.s
        period, duty, speed = g["period"], g["duty"], g["speed"]
        stride = speed * period * duty
        frames = int(round(period * FPS))
        times = [period * i / frames for i in range(frames + 1)]
        b0 = s["body"]
        # How far the body sits down so that each leg reaches both ends of its stance.
        reach = min(length(sub(self.hips[l][1], self.hips[l][0])) + length(sub(self.hips[l][2], self.hips[l][1]))
                    for l in LEGS) * 0.985
        drop = 0.0
        for leg in LEGS:
            hip, _, foot = self.hips[leg]
            height = hip[1] - foot[1]
            half = stride * 0.5 + abs(g.get("reach_ahead", 0.0))
            need = math.sqrt(max(reach * reach - half * half, 0.0))
            drop = max(drop, height - need + g.get("bob", 0.0))
        tracks = {n: ("rotation", []) for n in self.joints}
        tracks["Body"] = ("translation", [])
        body_rot = []
        events = []
        for leg in LEGS:
            t = (g["offsets"][leg] % 1.0) * period
            events.append({"time": round(t, 4), "op": "Footfall"})
        events.sort(key=lambda e: e["time"])
        worst = 0.0
        for t in times:
            u = t / period
            bob = g.get("bob", 0.0) * math.cos(2.0 * math.pi * u * g.get("bob_per_cycle", 2))
            pitch = g.get("pitch", 0.0) * math.sin(2.0 * math.pi * u + g.get("pitch_phase", 0.0))
            body_pos = (b0[0], b0[1] - drop + bob, b0[2])
            tracks["Body"][1].append(body_pos)
            body_rot.append(quat_x(pitch))
            for leg in LEGS:
                hip, _, foot = self.hips[leg]
                p = (u - g["offsets"][leg]) % 1.0
                z0 = foot[2] + g.get("reach_ahead", 0.0)
                if p < duty:  # on the ground, moving back under the body
                    z = z0 + stride * 0.5 - stride * (p / duty)
                    y = foot[1]
                    hp = 0.0
                else:  # in the air, swung forward in an arc
                    k = (p - duty) / (1.0 - duty)
                    e = k * k * (3.0 - 2.0 * k)
                    z = z0 - stride * 0.5 + stride * e
                    y = foot[1] + g["lift"] * (1.0 if leg[0] == "F" else g.get("hind_lift", 0.8)) * math.sin(math.pi * k)
                    hp = g.get("flick", 40.0) * math.sin(math.pi * k) * (1.0 if leg[0] == "F" else -0.6)
                rot, clamped = self.leg_pose(leg, body_pos, pitch, (foot[0], y, z), hp)
                if clamped and p < duty:
                    worst = max(worst, 1.0)
                tracks["Leg" + leg][1].append(quat_x(rot[0]))
                tracks["Knee" + leg][1].append(quat_x(rot[1]))
                tracks["Hoof" + leg][1].append(quat_x(rot[2]))
            nod = g.get("nod", 0.0) * math.sin(2.0 * math.pi * u * g.get("bob_per_cycle", 2) + 0.6)
            tracks["Neck"][1].append(quat_x(g.get("neck", 0.0) + nod - pitch))
            tracks["Head"][1].append(quat_x(-nod * 0.5))
            sw = g.get("tail_swish", 6.0) * math.sin(2.0 * math.pi * u)
            tracks["Tail"][1].append(qmul(quat_y(sw), quat_x(g.get("tail_lift", 0.0))))
            tracks["Tail2"][1].append(quat_y(sw * 0.8))
            ear = g.get("ears", 0.0)
            tracks["EarL"][1].append(quat_x(ear))
            tracks["EarR"][1].append(quat_x(ear))
            if "saddle" in s:
                tracks["Saddle"][1].append((1.0, 0.0, 0.0, 0.0))
        assert worst == 0.0, "%s %s: a planted foot cannot reach the ground" % (s["name"], name)
        self.m.animation(name, times, tracks, {"groundSpeed": speed, "events": events})
        # Body rotation as its own channel (the writer takes one path per entry).
        self._body_rotation(name, body_rot)

    def _body_rotation(self, name, values):
        anim = self.m.animations[-1]
        tracks = dict(anim[2])
        tracks["Body@rotation"] = ("rotation", values)
        self.m.animations[-1] = (anim[0], anim[1], tracks, anim[3])

    def still(self, name, length_s, pose, loop=True, extras=None):
        """A clip from a function of time giving {joint: rotation} and a body offset."""
        frames = int(round(length_s * FPS))
        times = [length_s * i / frames for i in range(frames + 1)]
        tracks = {n: ("rotation", []) for n in self.joints}
        tracks["Body"] = ("translation", [])
        body_rot = []
        for t in times:
            rots, offset, pitch = pose(t / length_s)
            tracks["Body"][1].append(add(self.s["body"], offset))
            body_rot.append(quat_x(pitch))
            for n in self.joints:
                if n != "Body":
                    tracks[n][1].append(rots.get(n, (1.0, 0.0, 0.0, 0.0)))
        ex = dict(extras or {})
        if not loop:
            ex["loop"] = False
        self.m.animation(name, times, tracks, ex)
        self._body_rotation(name, body_rot)

    def clips(self):
        s = self.s
        for name in ("walk", "trot", "gallop"):
            self.gait(name, s["gaits"][name])
        idle = s["idle"]
        self.still("idle", idle["period"], lambda u: ({
            "Neck": quat_x(idle["neck"] + 3.0 * math.sin(2.0 * math.pi * u)),
            "Tail": qmul(quat_y(12.0 * math.sin(2.0 * math.pi * u * 2.0)), quat_x(idle.get("tail_lift", 0.0))),
            "Tail2": quat_y(10.0 * math.sin(2.0 * math.pi * u * 2.0 + 0.7)),
            "EarL": quat_x(10.0 * max(0.0, math.sin(2.0 * math.pi * u * 3.0))),
            "EarR": quat_x(-8.0 * max(0.0, math.sin(2.0 * math.pi * u * 2.0 + 1.0))),
        }, (0.0, s["scale"] * 0.01 * math.sin(2.0 * math.pi * u * 2.0), 0.0), 0.0))
        jump = s["jump"]

        def jump_pose(u):
            k = math.sin(math.pi * u)
            r = {}
            for leg in LEGS:
                front = leg[0] == "F"
                a, b, c = jump["front" if front else "back"]
                r["Leg" + leg] = quat_x(a * k)
                r["Knee" + leg] = quat_x(b * k)
                r["Hoof" + leg] = quat_x(c * k)
            r["Neck"] = quat_x(jump["neck"] * k)
            r["Tail"] = quat_x(-40.0 * k)
            return r, (0.0, 0.0, 0.0), -12.0 * math.sin(2.0 * math.pi * u)

        self.still("jump", jump["length"], jump_pose, loop=False)
        return self.m


HORSE = {
    "name": "horse",
    "mesh_node": "HorseMesh",
    "scale": 1.0,
    "body": (0.0, 1.45, 0.0),
    "neck": (0.0, 1.7, 0.95),
    "head": (0.0, 2.32, 1.38),
    "ear": (0.07, 2.46, 1.34),
    "ear_size": (0.045, 0.17),
    "ear_tilt": 12.0,
    "tail": ((0.0, 1.66, -1.08), (0.0, 1.2, -1.3)),
    "tail_radius": (0.07, 0.11, 0.1, 0.03),
    "tail_tip": 0.8,
    "saddle": (0.0, 1.9, 0.12),
    "front_leg": ((0.22, 1.45, 0.78), (0.22, 0.72, 0.83), (0.22, 0.11, 0.8)),
    "back_leg": ((0.22, 1.5, -0.8), (0.22, 0.8, -0.92), (0.22, 0.11, -0.84)),
    "front_radius": (0.15, 0.1, 0.065, 0.052, 0.072),
    "back_radius": (0.19, 0.13, 0.07, 0.055, 0.075),
    "leg_top": 0.05,
    "barrel": [((0.0, 1.56, -1.14), 0.1, 0.1), ((0.0, 1.52, -1.06), 0.28, 0.3), ((0.0, 1.5, -0.82), 0.4, 0.38),
               ((0.0, 1.46, -0.4), 0.42, 0.41), ((0.0, 1.43, 0.05), 0.43, 0.43), ((0.0, 1.47, 0.5), 0.41, 0.43),
               ((0.0, 1.53, 0.86), 0.36, 0.42), ((0.0, 1.62, 1.04), 0.27, 0.33), ((0.0, 1.7, 1.12), 0.12, 0.16)],
    "neck_tube": (((0.0, 1.62, 0.82), 0.22, 0.34), ((0.0, 2.3, 1.36), 0.12, 0.16)),
    "head_tube": [((0.0, 2.42, 1.32), 0.1, 0.1), ((0.0, 2.34, 1.42), 0.15, 0.16), ((0.0, 2.14, 1.6), 0.12, 0.13),
                  ((0.0, 1.94, 1.76), 0.1, 0.1)],
    "muzzle": (0.1, 0.09, 0.1),
    "eye": (0.13, 2.3, 1.48),
    "bit": (0.09, 1.94, 1.74),
    "hands": (0.12, 2.1, 0.55),
    "mane": True,
    "look": {"coat": (0.55, 0.34, 0.18, 1.0), "mane": (0.18, 0.11, 0.06, 1.0), "hoof": (0.15, 0.13, 0.12, 1.0),
             "dark": (0.1, 0.08, 0.07, 1.0), "saddle": (0.75, 0.12, 0.1, 1.0)},
    "gaits": {
        "walk": {"period": 0.95, "duty": 0.6, "speed": 1.7, "lift": 0.16, "offsets": {"BL": 0.0, "FL": 0.25, "BR": 0.5, "FR": 0.75},
                 "bob": 0.02, "nod": 4.0, "neck": 2.0, "tail_swish": 5.0, "flick": 35.0},
        "trot": {"period": 0.62, "duty": 0.4, "speed": 4.0, "lift": 0.24, "offsets": {"FL": 0.0, "BR": 0.0, "FR": 0.5, "BL": 0.5},
                 "bob": 0.05, "nod": 3.0, "neck": -4.0, "tail_swish": 4.0, "tail_lift": -10.0, "flick": 60.0},
        "gallop": {"period": 0.5, "duty": 0.18, "speed": 11.0, "lift": 0.38, "hind_lift": 0.7,
                   "offsets": {"BL": 0.0, "BR": 0.09, "FL": 0.42, "FR": 0.52},
                   "bob": 0.07, "bob_per_cycle": 1, "pitch": 5.0, "nod": 8.0, "neck": 8.0, "tail_swish": 3.0,
                   "tail_lift": -30.0, "ears": -25.0, "flick": 80.0},
    },
    "idle": {"period": 2.4, "neck": 4.0},
    "jump": {"length": 0.9, "front": (-75.0, 125.0, 30.0), "back": (45.0, -20.0, -20.0), "neck": -15.0},
}

DOG = {
    "name": "dog",
    "mesh_node": "DogMesh",
    "scale": 0.38,
    "body": (0.0, 0.56, 0.0),
    "neck": (0.0, 0.64, 0.36),
    "head": (0.0, 0.82, 0.5),
    "ear": (0.07, 0.9, 0.47),
    "ear_size": (0.045, 0.13),
    "ear_tilt": 18.0,
    "tail": ((0.0, 0.64, -0.4), (0.0, 0.82, -0.55)),
    "tail_radius": (0.04, 0.035, 0.03, 0.012),
    "tail_tip": 0.7,
    "tail_mane": False,
    "front_leg": ((0.1, 0.55, 0.28), (0.1, 0.3, 0.3), (0.1, 0.045, 0.29)),
    "back_leg": ((0.1, 0.57, -0.3), (0.1, 0.31, -0.37), (0.1, 0.045, -0.32)),
    "front_radius": (0.065, 0.045, 0.032, 0.028, 0.036),
    "back_radius": (0.08, 0.058, 0.034, 0.028, 0.037),
    "leg_top": 0.02,
    "barrel": [((0.0, 0.6, -0.45), 0.05, 0.05), ((0.0, 0.6, -0.4), 0.13, 0.13), ((0.0, 0.59, -0.25), 0.16, 0.15),
               ((0.0, 0.58, 0.0), 0.17, 0.17), ((0.0, 0.6, 0.22), 0.18, 0.19), ((0.0, 0.63, 0.36), 0.15, 0.17),
               ((0.0, 0.66, 0.44), 0.06, 0.08)],
    "neck_tube": (((0.0, 0.62, 0.32), 0.12, 0.14), ((0.0, 0.8, 0.5), 0.1, 0.11)),
    "head_tube": [((0.0, 0.85, 0.44), 0.08, 0.08), ((0.0, 0.84, 0.52), 0.11, 0.1), ((0.0, 0.8, 0.62), 0.07, 0.06),
                  ((0.0, 0.78, 0.72), 0.045, 0.04)],
    "muzzle": (0.035, 0.03, 0.03),
    "eye": (0.06, 0.86, 0.58),
    "look": {"coat": (0.86, 0.62, 0.3, 1.0), "mane": (0.45, 0.28, 0.12, 1.0), "hoof": (0.3, 0.2, 0.12, 1.0),
             "dark": (0.08, 0.07, 0.07, 1.0)},
    "gaits": {
        "walk": {"period": 0.6, "duty": 0.6, "speed": 1.2, "lift": 0.07, "offsets": {"BL": 0.0, "FL": 0.25, "BR": 0.5, "FR": 0.75},
                 "bob": 0.008, "nod": 4.0, "tail_swish": 20.0, "tail_lift": -20.0, "flick": 35.0},
        "trot": {"period": 0.42, "duty": 0.4, "speed": 3.0, "lift": 0.1, "offsets": {"FL": 0.0, "BR": 0.0, "FR": 0.5, "BL": 0.5},
                 "bob": 0.015, "nod": 3.0, "tail_swish": 25.0, "tail_lift": -25.0, "flick": 55.0},
        "gallop": {"period": 0.34, "duty": 0.22, "speed": 6.5, "lift": 0.14, "hind_lift": 0.8,
                   "offsets": {"BL": 0.0, "BR": 0.08, "FL": 0.45, "FR": 0.53},
                   "bob": 0.03, "bob_per_cycle": 1, "pitch": 7.0, "nod": 6.0, "tail_swish": 8.0, "tail_lift": -5.0,
                   "ears": -30.0, "flick": 70.0},
    },
    "idle": {"period": 1.6, "neck": -4.0, "tail_lift": -35.0},
    "jump": {"length": 0.9, "front": (-70.0, 110.0, 30.0), "back": (45.0, -25.0, -20.0), "neck": -10.0},
}


def animal(shape):
    return Quadruped(shape).clips()


# ---------------------------------------------------------------------------------------------
# The rider: sits on the horse's "Saddle" joint, hands on the reins; bounces and leans with the
# horse's gait (clips of the same lengths, so both play in step).

RIDER_JOINTS = ["RiderBody", "RiderHead", "RiderArmL", "RiderForearmL", "RiderArmR", "RiderForearmR",
                "RiderThighL", "RiderShinL", "RiderThighR", "RiderShinR"]


def rider(horse_spec):
    m = Model("rider")
    m.node("RiderMesh")
    body = m.node("RiderBody", None, (0.0, 0.02, -0.05))
    m.node("RiderHead", body, (0.0, 0.72, -0.04))
    for side, s in (("L", -1.0), ("R", 1.0)):
        arm = m.node("RiderArm" + side, body, (s * 0.21, 0.6, -0.04))
        m.node("RiderForearm" + side, arm, (s * 0.22, 0.34, 0.1))
        thigh = m.node("RiderThigh" + side, body, (s * 0.14, 0.06, -0.02))
        m.node("RiderShin" + side, thigh, (s * 0.5, -0.16, 0.26))
    j = {n: i for i, n in enumerate(RIDER_JOINTS)}
    W = lambda *p: {j[n]: w for n, w in p}
    at = lambda n: m.nodes[m.index(n)]["at"]
    shirt = Part(m.material("Shirt", (0.16, 0.42, 0.78, 1.0)))
    skin = Part(m.material("Skin", (0.96, 0.78, 0.62, 1.0)))
    helmet = Part(m.material("Helmet", (0.1, 0.1, 0.12, 1.0)))
    trousers = Part(m.material("Trousers", (0.92, 0.9, 0.84, 1.0)))
    boots = Part(m.material("Boots", (0.12, 0.09, 0.07, 1.0)))
    # Torso: hips to shoulders.
    tube(shirt, [((0.0, 0.04, -0.06), 0.15, 0.11, W(("RiderBody", 1.0))),
                 ((0.0, 0.3, -0.05), 0.16, 0.1, W(("RiderBody", 1.0))),
                 ((0.0, 0.58, -0.04), 0.19, 0.11, W(("RiderBody", 1.0))),
                 ((0.0, 0.68, -0.04), 0.08, 0.07, W(("RiderBody", 0.5), ("RiderHead", 0.5)))], 12)
    ball(skin, (0.0, 0.86, -0.02), (0.11, 0.13, 0.11), W(("RiderHead", 1.0)), segments=12, rings=8)
    ball(helmet, (0.0, 0.91, -0.03), (0.125, 0.1, 0.13), W(("RiderHead", 1.0)), segments=12, rings=6)
    box(helmet, (0.2, 0.02, 0.1), (0.0, 0.88, 0.11), weights=W(("RiderHead", 1.0)), rotation=euler(x=-10.0))
    for side, s in (("L", -1.0), ("R", 1.0)):
        A, F = "RiderArm" + side, "RiderForearm" + side
        sh, el = at(A), at(F)
        hand = (s * 0.12, horse_spec["hands"][1] - horse_spec["saddle"][1], horse_spec["hands"][2] - horse_spec["saddle"][2])
        tube(shirt, [(sh, 0.055, 0.055, W(("RiderBody", 0.4), (A, 0.6))), (lerp(sh, el, 0.5), 0.05, 0.05, W((A, 1.0))),
                     (el, 0.045, 0.045, W((A, 0.5), (F, 0.5))), (hand, 0.04, 0.04, W((F, 1.0)))], 8)
        ball(skin, add(hand, (0.0, 0.0, 0.03)), (0.04, 0.045, 0.05), W((F, 1.0)), segments=8, rings=5)
        T, S = "RiderThigh" + side, "RiderShin" + side
        hip, knee = at(T), at(S)
        ankle = (s * 0.5, -0.56, 0.12)
        tube(trousers, [(hip, 0.09, 0.09, W(("RiderBody", 0.5), (T, 0.5))), (lerp(hip, knee, 0.5), 0.08, 0.08, W((T, 1.0))),
                        (knee, 0.065, 0.065, W((T, 0.5), (S, 0.5)))], 8)
        tube(boots, [(knee, 0.065, 0.065, W((T, 0.5), (S, 0.5))), (lerp(knee, ankle, 0.5), 0.06, 0.06, W((S, 1.0))),
                     (ankle, 0.055, 0.055, W((S, 1.0)))], 8)
        box(boots, (0.09, 0.07, 0.22), add(ankle, (0.0, -0.03, 0.06)), weights=W((S, 1.0)))
    m.add_parts(0, [shirt, skin, helmet, trousers, boots], RIDER_JOINTS)

    def clip(name, length_s, fn, loop=True):
        frames = int(round(length_s * FPS))
        times = [length_s * i / frames for i in range(frames + 1)]
        tracks = {n: ("rotation", []) for n in RIDER_JOINTS}
        tracks["RiderBody@translation"] = ("translation", [])
        for t in times:
            lean, up, arms = fn(t / length_s)
            tracks["RiderBody"][1].append(quat_x(lean))
            tracks["RiderBody@translation"][1].append(add(at("RiderBody"), (0.0, up, 0.0)))
            # Hands stay near the reins: the arms answer the lean.
            for side in "LR":
                tracks["RiderArm" + side][1].append(quat_x(-lean * 0.8 + arms))
                tracks["RiderForearm" + side][1].append(quat_x(-arms * 0.6))
                tracks["RiderThigh" + side][1].append(quat_x(-lean * 0.3))
                tracks["RiderShin" + side][1].append(quat_x(lean * 0.2))
            tracks["RiderHead"][1].append(quat_x(-lean * 0.6))
        m.animation(name, times, tracks, {} if loop else {"loop": False})

    g = horse_spec["gaits"]
    wave = lambda u, n, ph=0.0: math.sin(2.0 * math.pi * u * n + ph)
    clip("idle", horse_spec["idle"]["period"], lambda u: (2.0 + wave(u, 1), 0.0, 2.0 * wave(u, 1)))
    clip("walk", g["walk"]["period"], lambda u: (6.0 + 2.0 * wave(u, 2), 0.01 * wave(u, 2), 3.0 * wave(u, 2)))
    clip("trot", g["trot"]["period"], lambda u: (12.0 + 2.0 * wave(u, 2), 0.06 * max(0.0, wave(u, 2)), 2.0 * wave(u, 2)))
    clip("gallop", g["gallop"]["period"], lambda u: (24.0 + 4.0 * wave(u, 1, 1.2), 0.05 * wave(u, 1, 1.2), 6.0 * wave(u, 1)))
    clip("jump", horse_spec["jump"]["length"], lambda u: (30.0 * math.sin(math.pi * u), 0.12 * math.sin(math.pi * u), -10.0),
         loop=False)
    return m
