"""Building blocks of the game's model generator: vectors, meshes made of tubes, boxes and
balls with bone weights, and a writer of glTF 2.0 files (.gltf and .bin).

Models are built in the game's space (+X right, +Y up, +Z forward; a triangle faces the side
its corners' cross product points to). glTF puts +X on the model's left, so the writer mirrors X
and turns every triangle round; the game's reader undoes both. Output is deterministic: the same
source gives the same bytes.
"""

import json
import math
import struct

# ---------------------------------------------------------------------------------------------
# Vectors: plain tuples.


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def length(a):
    return math.sqrt(dot(a, a))


def norm(a):
    n = length(a)
    return (0.0, 0.0, 0.0) if n < 1e-12 else mul(a, 1.0 / n)


def lerp(a, b, k):
    return add(a, mul(sub(b, a), k))


def quat_x(deg):
    """Rotation about +X (the game's pitch: positive tips +Z down)."""
    h = math.radians(deg) * 0.5
    return (math.cos(h), math.sin(h), 0.0, 0.0)  # w, x, y, z


def quat_y(deg):
    h = math.radians(deg) * 0.5
    return (math.cos(h), 0.0, math.sin(h), 0.0)


def quat_z(deg):
    h = math.radians(deg) * 0.5
    return (math.cos(h), 0.0, 0.0, math.sin(h))


def qmul(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz,
            aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw)


def rotate(q, v):
    w, x, y, z = q
    u = (x, y, z)
    t = mul(cross(u, v), 2.0)
    return add(add(v, mul(t, w)), cross(u, t))


def euler(x=0.0, y=0.0, z=0.0):
    """The game's Euler order: Z, then X, then Y (as quat::Euler)."""
    return qmul(quat_y(y), qmul(quat_x(x), quat_z(z)))


# ---------------------------------------------------------------------------------------------
# Meshes


class Part:
    """One primitive: triangles of one material, with optional per-vertex colours and weights."""

    def __init__(self, material):
        self.material = material
        self.positions, self.normals, self.colors, self.joints, self.weights = [], [], [], [], []
        self.indices = []

    def vertex(self, p, n, color=None, weights=None):
        self.positions.append(p)
        self.normals.append(norm(n))
        self.colors.append(color if color is not None else (1.0, 1.0, 1.0, 1.0))
        w = sorted((weights or {}).items(), key=lambda jw: -jw[1])[:4]
        total = sum(x for _, x in w) or 1.0
        j = [jw[0] for jw in w] + [0] * (4 - len(w))
        ws = [x / total for _, x in w] + [0.0] * (4 - len(w))
        if not w:
            ws[0] = 1.0
        self.joints.append(tuple(j))
        self.weights.append(tuple(ws))
        return len(self.positions) - 1

    def triangle(self, a, b, c, outward):
        """Adds a, b, c facing `outward` (a direction): turned round if they face the other way."""
        pa, pb, pc = self.positions[a], self.positions[b], self.positions[c]
        n = cross(sub(pb, pa), sub(pc, pa))
        if dot(n, outward) < 0.0:
            b, c = c, b
        self.indices += [a, b, c]


def _frame(t):
    """Two axes across the direction t: u as close to +X as can be, v = t x u."""
    ref = (1.0, 0.0, 0.0) if abs(t[0]) < 0.9 else (0.0, 1.0, 0.0)
    u = norm(sub(ref, mul(t, dot(ref, t))))
    v = norm(cross(t, u))
    return u, v


def tube(part, rings, segments=12, color=None, caps=(True, True)):
    """A smooth tube through rings of (centre, half width along u, half height along v, weights).

    u runs across the path towards +X where it can, v across it the other way; each ring's
    weights are that ring's bones."""
    count = len(rings)
    frames = []
    for i, ring in enumerate(rings):
        c = ring[0]
        prev = rings[max(i - 1, 0)][0]
        nxt = rings[min(i + 1, count - 1)][0]
        t = norm(sub(nxt, prev))
        frames.append((t,) + _frame(t))
    index = []
    for i, (c, ru, rv, w) in enumerate(rings):
        t, u, v = frames[i]
        row = []
        for k in range(segments):
            a = 2.0 * math.pi * k / segments
            ca, sa = math.cos(a), math.sin(a)
            p = add(c, add(mul(u, ru * ca), mul(v, rv * sa)))
            n = add(mul(u, ca / max(ru, 1e-4)), mul(v, sa / max(rv, 1e-4)))
            row.append(part.vertex(p, n, color, w))
        index.append(row)
    for i in range(count - 1):
        mid = lerp(rings[i][0], rings[i + 1][0], 0.5)
        for k in range(segments):
            a, b = index[i][k], index[i][(k + 1) % segments]
            c, d = index[i + 1][(k + 1) % segments], index[i + 1][k]
            out = sub(lerp(part.positions[a], part.positions[c], 0.5), mid)
            part.triangle(a, b, c, out)
            part.triangle(a, c, d, out)
    for end, (i, sign) in enumerate(((0, -1.0), (count - 1, 1.0))):
        if not caps[end]:
            continue
        c, _, _, w = rings[i]
        t = mul(frames[i][0], sign)
        centre = part.vertex(c, t, color, w)
        ring = []
        for k in range(segments):
            ring.append(part.vertex(part.positions[index[i][k]], t, color, w))
        for k in range(segments):
            part.triangle(centre, ring[k], ring[(k + 1) % segments], t)


def ball(part, centre, radii, weights, color=None, segments=12, rings=8, rotation=(1.0, 0.0, 0.0, 0.0)):
    """A smooth ellipsoid."""
    rx, ry, rz = radii
    rows = []
    for j in range(rings + 1):
        phi = math.pi * j / rings
        row = []
        for k in range(segments):
            th = 2.0 * math.pi * k / segments
            d = (math.sin(phi) * math.cos(th), math.cos(phi), math.sin(phi) * math.sin(th))
            p = add(centre, rotate(rotation, (d[0] * rx, d[1] * ry, d[2] * rz)))
            n = rotate(rotation, (d[0] / rx, d[1] / ry, d[2] / rz))
            row.append(part.vertex(p, n, color, weights))
        rows.append(row)
    for j in range(rings):
        for k in range(segments):
            a, b = rows[j][k], rows[j][(k + 1) % segments]
            c, d = rows[j + 1][(k + 1) % segments], rows[j + 1][k]
            out = sub(part.positions[a], centre)
            if length(out) < 1e-6:
                out = sub(part.positions[c], centre)
            part.triangle(a, b, c, out)
            part.triangle(a, c, d, out)


def box(part, size, centre, color=None, weights=None, rotation=(1.0, 0.0, 0.0, 0.0)):
    """A flat-shaded box."""
    hx, hy, hz = size[0] * 0.5, size[1] * 0.5, size[2] * 0.5
    for axis in range(3):
        for sign in (-1.0, 1.0):
            n = [0.0, 0.0, 0.0]
            n[axis] = sign
            a1, a2 = [(i) for i in range(3) if i != axis]
            corners = []
            for s1, s2 in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = [0.0, 0.0, 0.0]
                p[axis] = sign * (hx, hy, hz)[axis]
                p[a1] = s1 * (hx, hy, hz)[a1]
                p[a2] = s2 * (hx, hy, hz)[a2]
                corners.append(add(centre, rotate(rotation, tuple(p))))
            nw = rotate(rotation, tuple(n))
            idx = [part.vertex(p, nw, color, weights) for p in corners]
            part.triangle(idx[0], idx[1], idx[2], nw)
            part.triangle(idx[0], idx[2], idx[3], nw)


def cylinder(part, radius, height, centre, color=None, weights=None, rotation=(1.0, 0.0, 0.0, 0.0), segments=14,
             smooth=True, radius_top=None):
    """A cylinder along its own Y, smooth sides (or flat facets) and flat ends."""
    rt = radius if radius_top is None else radius_top
    h = height * 0.5
    ring_lo, ring_hi = [], []
    for k in range(segments + (0 if smooth else 1)):
        a = 2.0 * math.pi * k / segments
        ring_lo.append((math.cos(a) * radius, -h, math.sin(a) * radius))
        ring_hi.append((math.cos(a) * rt, h, math.sin(a) * rt))
    place = lambda p: add(centre, rotate(rotation, p))
    if smooth:
        lo = [part.vertex(place(p), rotate(rotation, (p[0], 0.0, p[2])), color, weights) for p in ring_lo]
        hi = [part.vertex(place(p), rotate(rotation, (p[0], 0.0, p[2])), color, weights) for p in ring_hi]
        for k in range(segments):
            a, b, c, d = lo[k], lo[(k + 1) % segments], hi[(k + 1) % segments], hi[k]
            out = rotate(rotation, (ring_lo[k][0] + ring_lo[(k + 1) % segments][0], 0.0,
                                    ring_lo[k][2] + ring_lo[(k + 1) % segments][2]))
            part.triangle(a, b, c, out)
            part.triangle(a, c, d, out)
    else:
        for k in range(segments):
            p = [ring_lo[k], ring_lo[k + 1], ring_hi[k + 1], ring_hi[k]]
            mid = mul(add(p[0], p[1]), 0.5)
            n = rotate(rotation, (mid[0], 0.0, mid[2]))
            idx = [part.vertex(place(q), n, color, weights) for q in p]
            part.triangle(idx[0], idx[1], idx[2], n)
            part.triangle(idx[0], idx[2], idx[3], n)
    for y, ring, sign in ((-h, ring_lo, -1.0), (h, ring_hi, 1.0)):
        n = rotate(rotation, (0.0, sign, 0.0))
        c = part.vertex(place((0.0, y, 0.0)), n, color, weights)
        idx = [part.vertex(place(p), n, color, weights) for p in ring[:segments]]
        for k in range(segments):
            part.triangle(c, idx[k], idx[(k + 1) % segments], n)


# ---------------------------------------------------------------------------------------------
# The glTF writer


def _mirror(p):
    return (-p[0], p[1], p[2])


def _mirror_quat(q):
    w, x, y, z = q
    return (x, -y, -z, w)  # glTF order x, y, z, w


class Model:
    """Nodes (joints and mesh holders), materials, primitives per mesh node, skins, clips."""

    def __init__(self, name):
        self.name = name
        self.nodes = []  # dicts: name, parent, at (model space at rest), rotation, mesh parts, skin
        self.materials = []  # (name, colour, unlit)
        self.animations = []  # (name, times, {node: ('rotation'|'translation', values)}, extras)

    def material(self, name, color, unlit=False):
        for i, (n, _, _) in enumerate(self.materials):
            if n == name:
                return name
        self.materials.append((name, tuple(color), unlit))
        return name

    def node(self, name, parent=None, at=(0.0, 0.0, 0.0), rotation=(1.0, 0.0, 0.0, 0.0)):
        """A node placed at `at` in its parent's space... given here in the model's space for
        unrotated parents (every joint rests unrotated)."""
        self.nodes.append({"name": name, "parent": parent, "at": at, "rotation": rotation, "parts": [], "skin": None})
        return len(self.nodes) - 1

    def index(self, name):
        for i, n in enumerate(self.nodes):
            if n["name"] == name:
                return i
        raise KeyError(name)

    def local(self, i):
        n = self.nodes[i]
        if n["parent"] is None:
            return n["at"]
        return sub(n["at"], self.nodes[n["parent"]]["at"])

    def add_parts(self, node, parts, skin_joints=None):
        self.nodes[node]["parts"] = [p for p in parts if p.indices]
        self.nodes[node]["skin"] = skin_joints

    def animation(self, name, times, tracks, extras=None):
        self.animations.append((name, times, tracks, extras or {}))

    # -- writing --------------------------------------------------------------------------

    def files(self):
        """{file name: bytes} of the .gltf and its .bin."""
        buf = bytearray()
        views, accessors = [], []

        def put(data, fmt, count, kind, component, target=None, minmax=None, normalized=False):
            while len(buf) % 4:
                buf.append(0)
            start = len(buf)
            buf.extend(data)
            view = {"buffer": 0, "byteOffset": start, "byteLength": len(data)}
            if target:
                view["target"] = target
            views.append(view)
            acc = {"bufferView": len(views) - 1, "componentType": component, "count": count, "type": kind}
            if normalized:
                acc["normalized"] = True
            if minmax:
                acc["min"], acc["max"] = minmax
            accessors.append(acc)
            return len(accessors) - 1

        def floats(values, kind, target=None, with_minmax=False):
            width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}[kind]
            flat = []
            for v in values:
                flat.extend([round(float(x), 6) for x in (v if width > 1 else [v])])
            data = struct.pack("<%df" % len(flat), *flat)
            mm = None
            if with_minmax:
                cols = [flat[c::width] for c in range(width)]
                mm = ([min(c) for c in cols], [max(c) for c in cols])
            return put(data, "f", len(values), kind, 5126, target, mm)

        gltf = {"asset": {"version": "2.0", "generator": "Paddock Express tools/models"}}
        mats = []
        for name, color, unlit in self.materials:
            m = {"name": name, "pbrMetallicRoughness": {"baseColorFactor": [round(c, 4) for c in color],
                                                          "metallicFactor": 0.0, "roughnessFactor": 0.9}}
            if unlit:
                m["extensions"] = {"KHR_materials_unlit": {}}
            mats.append(m)
        mat_index = {name: i for i, (name, _, _) in enumerate(self.materials)}
        meshes, skins, nodes = [], [], []
        for i, n in enumerate(self.nodes):
            node = {"name": n["name"]}
            t = self.local(i)
            if any(abs(x) > 1e-9 for x in t):
                node["translation"] = [round(x, 6) for x in _mirror(t)]
            if n["rotation"] != (1.0, 0.0, 0.0, 0.0):
                node["rotation"] = [round(x, 6) for x in _mirror_quat(n["rotation"])]
            kids = [k for k, c in enumerate(self.nodes) if c["parent"] == i]
            if kids:
                node["children"] = kids
            if n["parts"]:
                prims = []
                skinned = n["skin"] is not None
                for p in n["parts"]:
                    attrs = {
                        "POSITION": floats([_mirror(v) for v in p.positions], "VEC3", 34962, True),
                        "NORMAL": floats([_mirror(v) for v in p.normals], "VEC3", 34962),
                    }
                    if any(c != (1.0, 1.0, 1.0, 1.0) for c in p.colors):
                        attrs["COLOR_0"] = floats(p.colors, "VEC4", 34962)
                    if skinned:
                        data = bytes(j for js in p.joints for j in js)
                        attrs["JOINTS_0"] = put(data, "B", len(p.joints), "VEC4", 5121, 34962)
                        attrs["WEIGHTS_0"] = floats(p.weights, "VEC4", 34962)
                    # Mirrored, each triangle turns round.
                    idx = []
                    for k in range(0, len(p.indices), 3):
                        idx += [p.indices[k], p.indices[k + 2], p.indices[k + 1]]
                    big = len(p.positions) > 65535
                    data = struct.pack("<%d%s" % (len(idx), "I" if big else "H"), *idx)
                    ind = put(data, "H", len(idx), "SCALAR", 5125 if big else 5123, 34963)
                    prims.append({"attributes": attrs, "indices": ind, "material": mat_index[p.material]})
                meshes.append({"name": n["name"], "primitives": prims})
                node["mesh"] = len(meshes) - 1
                if skinned:
                    joints = [self.index(j) for j in n["skin"]]
                    ibm = []
                    for j in joints:
                        at = _mirror(self.nodes[j]["at"])
                        ibm.append([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -at[0], -at[1], -at[2], 1])
                    skins.append({"name": n["name"], "joints": joints,
                                  "inverseBindMatrices": floats(ibm, "MAT4"), "skeleton": joints[0]})
                    node["skin"] = len(skins) - 1
            nodes.append(node)
        anims = []
        for name, times, tracks, extras in self.animations:
            samplers, channels = [], []
            tin = floats(times, "SCALAR", None, True)
            for node_name, (path, values) in tracks.items():
                if path == "rotation":
                    out = floats([_mirror_quat(q) for q in values], "VEC4")
                else:
                    out = floats([_mirror(v) for v in values], "VEC3")
                samplers.append({"input": tin, "output": out, "interpolation": "LINEAR"})
                # "Body@rotation" beside "Body": a second channel of the same node.
                node = self.index(node_name.split("@")[0])
                channels.append({"sampler": len(samplers) - 1, "target": {"node": node, "path": path}})
            a = {"name": name, "samplers": samplers, "channels": channels}
            if extras:
                a["extras"] = extras
            anims.append(a)
        roots = [i for i, n in enumerate(self.nodes) if n["parent"] is None]
        gltf.update({"scene": 0, "scenes": [{"name": self.name, "nodes": roots}], "nodes": nodes})
        if meshes:
            gltf["meshes"] = meshes
        if mats:
            gltf["materials"] = mats
        if any(m[2] for m in self.materials):
            gltf["extensionsUsed"] = ["KHR_materials_unlit"]
        if skins:
            gltf["skins"] = skins
        if anims:
            gltf["animations"] = anims
        gltf["accessors"] = accessors
        gltf["bufferViews"] = views
        gltf["buffers"] = [{"uri": self.name + ".bin", "byteLength": len(buf)}]
        text = json.dumps(gltf, indent=1, separators=(",", ": ")) + "\n"
        return {self.name + ".gltf": text.encode(), self.name + ".bin": bytes(buf)}
