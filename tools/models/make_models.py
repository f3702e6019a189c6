#!/usr/bin/env python3
"""Writes the game's low-poly models as glTF 2.0 binaries (.glb) under assets/models/.

Run from anywhere: `python3 tools/models/make_models.py [--out DIR]`. The output is
deterministic (fixed seeds, fixed float formatting), so regenerating without changes to this
script leaves the committed files byte for byte the same. Only the standard library is used, so
no modelling tool is needed to rebuild the models.

Every shape is a loft: rings of points joined by quads, with the end rings capped. Faces are
flat (vertices are not shared between faces) and each face carries its own colour, which gives
the faceted look and needs no textures. Shapes are built in the game's frame (x right, y up,
z forward) and written in glTF's (x mirrored, counter-clockwise fronts); the engine's loader
mirrors them back.

The nodes the game binds to are named: cars have "Body" (with "HeadLights" and "TailLights"
under it) and "Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR", each with its "Rim_.." child.
"""

import argparse
import json
import math
import os
import random
import struct

# ---------------------------------------------------------------------------------------------
# Colours: authored as sRGB hex, stored linear (glTF vertex colours are linear).


def hex_rgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def shade(rgb, k):
    return tuple(max(0.0, min(1.0, c * k)) for c in rgb)


# ---------------------------------------------------------------------------------------------
# Vector helpers


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def mul(a, k):
    return (a[0] * k, a[1] * k, a[2] * k)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def length(a):
    return math.sqrt(dot(a, a))


def centroid(points):
    n = float(len(points))
    return (sum(p[0] for p in points) / n, sum(p[1] for p in points) / n, sum(p[2] for p in points) / n)


# ---------------------------------------------------------------------------------------------
# Mesh building


class Mesh:
    """Flat-shaded triangles with a colour per face, in the game's frame."""

    def __init__(self):
        self.tris = []  # (a, b, c, rgb), wound so that (b - a) x (c - a) points outwards

    def tri(self, a, b, c, rgb, inside=None):
        n = cross(sub(b, a), sub(c, a))
        if length(n) < 1e-9:
            return  # degenerate (a loft's pole)
        if inside is not None and dot(n, sub(centroid([a, b, c]), inside)) < 0:
            b, c = c, b
        self.tris.append((a, b, c, rgb))

    def extend(self, other):
        self.tris.extend(other.tris)

    def moved(self, offset):
        m = Mesh()
        m.tris = [(add(a, offset), add(b, offset), add(c, offset), rgb) for a, b, c, rgb in self.tris]
        return m


def loft(rings, color, closed_ends=True, inside=None):
    """Joins rings of equal point count with quads and caps the first and the last ring.

    `color(kind, i, j, center, normal)` gives each face's colour: kind is "side" for the quad
    between ring i and i + 1 at segment j, "cap0" or "cap1" for the end caps. Faces are turned
    to face away from `inside` (the rings' centroid when not given), which holds for the convex
    and nearly convex shapes built here.
    """
    mesh = Mesh()
    if inside is None:
        inside = centroid([p for r in rings for p in r])
    n = len(rings[0])
    for i in range(len(rings) - 1):
        r0, r1 = rings[i], rings[i + 1]
        for j in range(n):
            a, b, c, d = r0[j], r0[(j + 1) % n], r1[(j + 1) % n], r1[j]
            ctr = centroid([a, b, c, d])
            nrm = cross(sub(c, a), sub(d, b))
            if dot(nrm, sub(ctr, inside)) < 0:
                nrm = mul(nrm, -1)
            rgb = color("side", i, j, ctr, nrm)
            mesh.tri(a, b, c, rgb, inside)
            mesh.tri(a, c, d, rgb, inside)
    if closed_ends:
        for kind, ring in (("cap0", rings[0]), ("cap1", rings[-1])):
            ctr = centroid(ring)
            rgb = color(kind, 0, 0, ctr, (0, 0, 0))
            for j in range(1, n - 1):
                mesh.tri(ring[0], ring[j], ring[j + 1], rgb, inside)
    return mesh


def solid(rgb):
    return lambda kind, i, j, ctr, nrm: rgb


def rect_ring(cx, cz, hx, hz, y, chamfer):
    """A rectangle in the x-z plane at height y with its corners cut by `chamfer`."""
    c = min(chamfer, hx * 0.95, hz * 0.95)
    pts = [(cx + hx - c, y, cz + hz), (cx + hx, y, cz + hz - c), (cx + hx, y, cz - hz + c), (cx + hx - c, y, cz - hz),
           (cx - hx + c, y, cz - hz), (cx - hx, y, cz - hz + c), (cx - hx, y, cz + hz - c), (cx - hx + c, y, cz + hz)]
    return pts


def section_ring(z, hw, yb, yt, chamfer):
    """A car body's cross-section at z: a rectangle in x-y with cut corners."""
    c = min(chamfer, hw * 0.9, (yt - yb) * 0.45)
    return [(hw, yb + c, z), (hw, yt - c, z), (hw - c, yt, z), (-hw + c, yt, z), (-hw, yt - c, z), (-hw, yb + c, z),
            (-hw + c, yb, z), (hw - c, yb, z)]


def box(center, size, rgb, bevel=0.0, top_rgb=None):
    """A box, optionally with bevelled edges all round."""
    cx, cy, cz = center
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    b = min(bevel, hx * 0.45, hy * 0.45, hz * 0.45)
    if b <= 0:
        rings = [rect_ring(cx, cz, hx, hz, cy - hy, 0), rect_ring(cx, cz, hx, hz, cy + hy, 0)]
    else:
        rings = [rect_ring(cx, cz, hx - b, hz - b, cy - hy, b), rect_ring(cx, cz, hx, hz, cy - hy + b, b),
                 rect_ring(cx, cz, hx, hz, cy + hy - b, b), rect_ring(cx, cz, hx - b, hz - b, cy + hy, b)]
    top = top_rgb or rgb

    def color(kind, i, j, ctr, nrm):
        if kind == "cap1" or (kind == "side" and nrm[1] > 0.5 * length(nrm)):
            return top
        return rgb

    return loft(rings, color)


def cylinder(axis, center, radius, half_len, segments, rgb, bevel=0.0, cap_rgb=None, radius_end=None):
    """A cylinder (or a frustum with `radius_end`) along axis "x", "y" or "z"."""
    r1 = radius if radius_end is None else radius_end

    def ring(t, r):
        pts = []
        for k in range(segments):
            a = 2 * math.pi * (k + 0.5) / segments
            u, v = math.cos(a) * r, math.sin(a) * r
            if axis == "x":
                pts.append((center[0] + t, center[1] + v, center[2] + u))
            elif axis == "y":
                pts.append((center[0] + u, center[1] + t, center[2] + v))
            else:
                pts.append((center[0] + u, center[1] + v, center[2] + t))
        return pts

    if bevel > 0:
        rings = [ring(-half_len, radius - bevel), ring(-half_len + bevel, radius), ring(half_len - bevel, r1),
                 ring(half_len, r1 - bevel)]
    else:
        rings = [ring(-half_len, radius), ring(half_len, r1)]
    caps = cap_rgb or rgb

    def color(kind, i, j, ctr, nrm):
        return caps if kind != "side" else rgb

    return loft(rings, color)


def blob(center, radii, rgb, seed, rings_n=5, segments=8, jitter=0.12, flat_bottom=False, colors=None):
    """A lumpy ellipsoid (rocks, bushes, tree crowns, heads)."""
    rnd = random.Random(seed)
    rings = []
    for i in range(rings_n + 1):
        phi = math.pi * i / rings_n  # 0 at the top
        y = math.cos(phi)
        r = math.sin(phi)
        if flat_bottom and y < -0.3:
            y, r = -0.3, r * 0.9
        ring = []
        for k in range(segments):
            a = 2 * math.pi * (k + 0.5 * (i % 2)) / segments
            j = 1.0 + rnd.uniform(-jitter, jitter) if 0 < i < rings_n else 1.0
            ring.append((center[0] + math.cos(a) * r * radii[0] * j, center[1] + y * radii[1] * (1 + rnd.uniform(-jitter, jitter) * 0.5),
                         center[2] + math.sin(a) * r * radii[2] * j))
        rings.append(ring)

    def color(kind, i, j, ctr, nrm):
        if colors:
            return colors[(i * 7 + j * 3) % len(colors)]
        return rgb

    return loft(rings, color, inside=center)


# ---------------------------------------------------------------------------------------------
# glTF writing


class Node:
    def __init__(self, name, mesh=None, translation=(0, 0, 0), rotation=None, children=None):
        self.name = name
        self.mesh = mesh
        self.translation = translation
        self.rotation = rotation  # (x, y, z, w) in the game's frame
        self.children = children or []


def triangle_count(node):
    return (len(node.mesh.tris) if node.mesh else 0) + sum(triangle_count(c) for c in node.children)


def write_glb(path, root):
    buffer = bytearray()
    gltf = {"asset": {"version": "2.0", "generator": "crestrun tools/models/make_models.py"}, "scene": 0,
            "scenes": [{"nodes": [0]}], "nodes": [], "meshes": [], "accessors": [], "bufferViews": [],
            "materials": [{"name": "VertexColour", "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1],
                                                                              "metallicFactor": 0.0, "roughnessFactor": 0.9}}]}

    def view(data, target):
        while len(buffer) % 4:
            buffer.append(0)
        gltf["bufferViews"].append({"buffer": 0, "byteOffset": len(buffer), "byteLength": len(data), "target": target})
        buffer.extend(data)
        return len(gltf["bufferViews"]) - 1

    def accessor(view_index, ctype, count, atype, lo=None, hi=None):
        a = {"bufferView": view_index, "componentType": ctype, "count": count, "type": atype}
        if lo is not None:
            a["min"], a["max"] = lo, hi
        gltf["accessors"].append(a)
        return len(gltf["accessors"]) - 1

    def add_mesh(name, mesh):
        pos, nrm, col, idx = [], [], [], []
        for a, b, c, rgb in mesh.tris:
            n = cross(sub(b, a), sub(c, a))
            ln = length(n)
            n = (n[0] / ln, n[1] / ln, n[2] / ln)
            lin = [to_linear(v) for v in rgb] + [1.0]
            # Mirrored x and reversed winding: glTF's right-handed frame with counter-clockwise fronts.
            for p in (a, c, b):
                idx.append(len(pos))
                pos.append((-p[0], p[1], p[2]))
                nrm.append((-n[0], n[1], n[2]))
                col.append(lin)
        count = len(pos)
        lo = [round(min(p[k] for p in pos), 6) for k in range(3)]
        hi = [round(max(p[k] for p in pos), 6) for k in range(3)]
        pv = view(b"".join(struct.pack("<3f", *p) for p in pos), 34962)
        nv = view(b"".join(struct.pack("<3f", *n) for n in nrm), 34962)
        cv = view(b"".join(struct.pack("<4f", *c) for c in col), 34962)
        wide = count > 65535
        iv = view(b"".join(struct.pack("<I" if wide else "<H", i) for i in idx), 34963)
        prim = {"attributes": {"POSITION": accessor(pv, 5126, count, "VEC3", lo, hi),
                               "NORMAL": accessor(nv, 5126, count, "VEC3"),
                               "COLOR_0": accessor(cv, 5126, count, "VEC4")},
                "indices": accessor(iv, 5125 if wide else 5123, len(idx), "SCALAR"), "material": 0, "mode": 4}
        gltf["meshes"].append({"name": name, "primitives": [prim]})
        return len(gltf["meshes"]) - 1

    def add_node(node):
        index = len(gltf["nodes"])
        entry = {"name": node.name}
        gltf["nodes"].append(entry)
        if node.mesh is not None and node.mesh.tris:
            entry["mesh"] = add_mesh(node.name, node.mesh)
        t = node.translation
        if any(abs(v) > 1e-9 for v in t):
            entry["translation"] = [round(-t[0], 6), round(t[1], 6), round(t[2], 6)]
        if node.rotation is not None:
            x, y, z, w = node.rotation
            entry["rotation"] = [round(x, 6), round(-y, 6), round(-z, 6), round(w, 6)]
        if node.children:
            entry["children"] = [add_node(c) for c in node.children]
        return index

    add_node(root)
    while len(buffer) % 4:
        buffer.append(0)
    gltf["buffers"] = [{"byteLength": len(buffer)}]
    js = json.dumps(gltf, separators=(",", ":"), sort_keys=True).encode("utf-8")
    while len(js) % 4:
        js += b" "
    total = 12 + 8 + len(js) + 8 + len(buffer)
    out = bytearray()
    out += struct.pack("<III", 0x46546C67, 2, total)
    out += struct.pack("<II", len(js), 0x4E4F534A) + js
    out += struct.pack("<II", len(buffer), 0x004E4942) + buffer
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(out)
    return triangle_count(root)


# ---------------------------------------------------------------------------------------------
# Cars. The car's frame: the root at the wheel mounts, the ground 0.6 m below, wheels of 0.35 m
# radius centred 0.25 m below the root at x = +-0.8, z = +-1.3 (the physics uses these too).

WHEEL_Y = -0.25
WHEEL_X = 0.8
WHEEL_Z = 1.3
WHEEL_R = 0.35

GLASS = hex_rgb("#23303F")
GLASS_HI = hex_rgb("#3F5670")
TYRE = hex_rgb("#1E1E22")
TYRE_SIDE = hex_rgb("#2C2C31")
TRIM = hex_rgb("#2A2A2E")
HEAD = hex_rgb("#FFF6D8")
TAIL = hex_rgb("#E0262B")
CHROME = hex_rgb("#D8DDE3")


def body_loft(sections, paint, stripe=None, sill=None):
    """The lower body: cross-sections (z, half width, bottom, top, chamfer) from rear to front."""
    rings = [section_ring(*s) for s in sections]
    dark = shade(paint, 0.78)

    def color(kind, i, j, ctr, nrm):
        if stripe and abs(ctr[0]) < stripe[0] and nrm[1] > 0.3 * length(nrm):
            return stripe[1]
        if j in (6,):  # the underside
            return TRIM
        if sill and j in (0, 5, 7) and ctr[1] < sill:
            return dark
        if kind != "side":
            return dark
        return paint

    return loft(rings, color)


def cabin_loft(yb, yt, bottom, top, hwb, hwt, paint, roof=None, chamfer=0.12, split=None):
    """The glasshouse: a ring at the belt line (`bottom` = (z rear, z front)), one under the roof
    (`top`), and the roof itself. The long faces between the first two rings are glass and the
    cut corners are pillars; `split` puts a pillar across each side window at that z."""
    def ring(y, z0, z1, hw, c):
        cz, hz = (z0 + z1) / 2, (z1 - z0) / 2
        pts = rect_ring(0, cz, hw, hz, y, c)
        if split is None:
            return pts
        # Two more points on each side make a pillar between the front and rear windows.
        t = (split - z0) / (z1 - z0)
        zs = z0 + t * (z1 - z0)
        right = [(hw, y, zs + 0.05), (hw, y, zs - 0.05)]
        left = [(-hw, y, zs - 0.05), (-hw, y, zs + 0.05)]
        return pts[:2] + right + pts[2:6] + left + pts[6:]

    rings = [ring(yb, bottom[0], bottom[1], hwb, chamfer), ring(yt - 0.05, top[0], top[1], hwt, chamfer * 0.8),
             ring(yt, top[0] + 0.05, top[1] - 0.05, hwt - 0.05, chamfer * 0.6)]
    roof_rgb = roof or paint
    pillars = {0, 2, 4, 6} if split is None else {0, 2, 3, 5, 7, 8, 10}
    if split is not None:
        pillars = {0, 2, 6, 8}
        pillars |= {3, 9}  # the split pillars

    def color(kind, i, j, ctr, nrm):
        if kind == "cap1" or i > 0:
            return roof_rgb
        if kind == "cap0":
            return TRIM
        if j in pillars:
            return paint
        return GLASS_HI if nrm[1] > 0.35 * length(nrm) else GLASS

    return loft(rings, color)


def wheel_meshes(side, width, rim_rgb, spokes, rim_r=0.22, tread=True):
    """The tyre and the rim of one wheel, round the wheel's centre; `side` is -1 for the left."""
    half = width / 2
    n = 14
    tyre = cylinder("x", (0, 0, 0), WHEEL_R, half, n, TYRE, bevel=0.05, cap_rgb=TYRE_SIDE)
    if tread:
        # Alternating tread blocks show the wheel turning.
        tris = []
        for k, (a, b, c, rgb) in enumerate(tyre.tris):
            nrm = cross(sub(b, a), sub(c, a))
            if rgb == TYRE and abs(nrm[0]) < 0.2 * length(nrm) and (k // 2) % 2 == 0:
                rgb = shade(TYRE, 1.6)
            tris.append((a, b, c, rgb))
        tyre.tris = tris
    outer = side * (half + 0.005)
    rim = cylinder("x", (outer - side * 0.015, 0, 0), rim_r, 0.02, 12, rim_rgb, cap_rgb=shade(rim_rgb, 0.9))
    rim.extend(cylinder("x", (outer + side * 0.01, 0, 0), 0.06, 0.02, 8, shade(rim_rgb, 0.7)))
    for k in range(spokes):
        a = 2 * math.pi * k / spokes
        mid = (rim_r + 0.06) / 2
        length_ = rim_r - 0.06
        spoke = Mesh()
        # A flat bar from the hub to the rim's edge, standing a little proud of the disc.
        ca, sa = math.cos(a), math.sin(a)
        w = 0.035
        x0, x1 = outer, outer + side * 0.02
        corners = []
        for x in (x0, x1):
            for r, s in ((mid - length_ / 2, -w), (mid - length_ / 2, w), (mid + length_ / 2, w), (mid + length_ / 2, -w)):
                corners.append((x, ca * r - sa * s, sa * r + ca * s))
        rings = [corners[:4], corners[4:]]
        spoke = loft(rings, solid(shade(rim_rgb, 0.6)))
        rim.extend(spoke)
    return tyre, rim


def car(name, paint, parts):
    body = Mesh()
    for m in parts["body"]:
        body.extend(m)
    heads, tails = parts["head"], parts["tail"]
    children = [Node("HeadLights", heads), Node("TailLights", tails)]
    wheels = []
    for label, x, z in (("FL", -WHEEL_X, WHEEL_Z), ("FR", WHEEL_X, WHEEL_Z), ("RL", -WHEEL_X, -WHEEL_Z),
                        ("RR", WHEEL_X, -WHEEL_Z)):
        side = -1 if x < 0 else 1
        tyre, rim = wheel_meshes(side, parts.get("tyre_width", 0.26), parts.get("rim", CHROME), parts.get("spokes", 5))
        wheels.append(Node("Wheel_" + label, tyre, (x, WHEEL_Y, z), children=[Node("Rim_" + label, rim)]))
    return Node(name, None, children=[Node("Body", body, children=children)] + wheels)


def lights(z, y, xs, size, rgb):
    m = Mesh()
    for x in xs:
        m.extend(box((x, y, z), size, rgb, bevel=0.02))
    return m


def rookie():
    """A small, tall hatchback."""
    paint = hex_rgb("#E94B3C")
    lower = body_loft([(-1.78, 0.80, -0.16, 0.42, 0.10), (-1.70, 0.86, -0.22, 0.50, 0.14), (-0.9, 0.88, -0.24, 0.50, 0.16),
                       (0.9, 0.88, -0.24, 0.42, 0.16), (1.55, 0.86, -0.22, 0.34, 0.14), (1.85, 0.80, -0.16, 0.22, 0.12),
                       (1.93, 0.70, -0.10, 0.10, 0.08)], paint)
    cab = cabin_loft(0.48, 1.08, (-1.66, 0.95), (-1.52, 0.05), 0.80, 0.68, paint, roof=hex_rgb("#F4F4F4"), split=-0.55)
    bumpers = [box((0, -0.12, 1.92), (1.62, 0.2, 0.18), TRIM, bevel=0.05), box((0, -0.1, -1.80), (1.62, 0.22, 0.14), TRIM, bevel=0.05)]
    mirrors = [box((x, 0.58, 0.78), (0.14, 0.1, 0.12), paint, bevel=0.02) for x in (-0.9, 0.9)]
    return car("Car_Rookie", paint, {
        "body": [lower, cab] + bumpers + mirrors,
        "head": lights(1.86, 0.16, (-0.56, 0.56), (0.3, 0.14, 0.1), HEAD),
        "tail": lights(-1.77, 0.32, (-0.66, 0.66), (0.18, 0.22, 0.06), TAIL),
        "rim": hex_rgb("#F4F4F4"), "spokes": 4})


def scout():
    """A three-box saloon with a boot."""
    paint = hex_rgb("#2E86DE")
    lower = body_loft([(-2.08, 0.82, -0.14, 0.36, 0.10), (-1.98, 0.88, -0.22, 0.44, 0.14), (-0.9, 0.9, -0.24, 0.46, 0.18),
                       (0.9, 0.9, -0.24, 0.40, 0.18), (1.75, 0.88, -0.22, 0.30, 0.14), (2.05, 0.80, -0.14, 0.16, 0.10)],
                      paint, sill=0.0)
    cab = cabin_loft(0.44, 0.98, (-1.25, 0.75), (-0.95, 0.05), 0.82, 0.70, paint, split=-0.45)
    bumpers = [box((0, -0.1, 2.05), (1.66, 0.2, 0.16), CHROME, bevel=0.05), box((0, -0.08, -2.07), (1.66, 0.2, 0.14), CHROME, bevel=0.05)]
    grille = box((0, 0.06, 2.06), (0.7, 0.14, 0.06), TRIM, bevel=0.02)
    return car("Car_Scout", paint, {
        "body": [lower, cab, grille] + bumpers,
        "head": lights(2.02, 0.1, (-0.6, 0.6), (0.36, 0.12, 0.1), HEAD),
        "tail": lights(-2.06, 0.26, (-0.62, 0.62), (0.34, 0.12, 0.06), TAIL),
        "rim": hex_rgb("#DDE6F0"), "spokes": 6})


def ranger():
    """A pickup: a tall cab and an open bed, bull bar and a roof light bar."""
    paint = hex_rgb("#27AE60")
    dark = hex_rgb("#1E2A20")
    lower = body_loft([(-2.15, 0.9, -0.12, 0.55, 0.08), (-2.05, 0.94, -0.18, 0.58, 0.10), (1.6, 0.94, -0.18, 0.58, 0.12),
                       (2.05, 0.9, -0.12, 0.46, 0.10), (2.18, 0.84, -0.05, 0.36, 0.08)], paint, sill=0.05)
    cab = cabin_loft(0.58, 1.32, (-0.55, 1.15), (-0.50, 0.55), 0.92, 0.84, paint, chamfer=0.08)
    bed = Mesh()
    for x in (-0.86, 0.86):
        bed.extend(box((x, 0.72, -1.3), (0.1, 0.3, 1.6), paint, bevel=0.03))
    bed.extend(box((0, 0.72, -2.08), (1.82, 0.3, 0.1), paint, bevel=0.03))
    bed.extend(box((0, 0.6, -1.3), (1.64, 0.04, 1.6), dark))
    bull = Mesh()
    for x in (-0.5, 0.5):
        bull.extend(cylinder("y", (x, 0.15, 2.28), 0.05, 0.32, 6, dark))
    bull.extend(cylinder("x", (0, 0.42, 2.28), 0.05, 0.56, 6, dark))
    bull.extend(cylinder("x", (0, 0.0, 2.28), 0.05, 0.8, 6, dark))
    bar = box((0, 1.38, 0.3), (1.3, 0.1, 0.14), dark, bevel=0.02)
    lamps = lights(0.38, 1.38, (-0.45, -0.15, 0.15, 0.45), (0.2, 0.08, 0.04), HEAD)
    arches = [box((x * 0.94, 0.12, z), (0.08, 0.12, 1.0), dark, bevel=0.03) for x in (-1, 1) for z in (-WHEEL_Z, WHEEL_Z)]
    heads = lights(2.17, 0.28, (-0.62, 0.62), (0.3, 0.16, 0.08), HEAD)
    heads.extend(lamps)
    return car("Car_Ranger", paint, {
        "body": [lower, cab, bed, bull, bar] + arches,
        "head": heads,
        "tail": lights(-2.16, 0.4, (-0.78, 0.78), (0.16, 0.28, 0.06), TAIL),
        "rim": hex_rgb("#3A3F3A"), "spokes": 6, "tyre_width": 0.34})


def raptor():
    """A low, wide wedge of a sports car with a ducktail spoiler."""
    paint = hex_rgb("#F39C12")
    black = hex_rgb("#222222")
    lower = body_loft([(-2.1, 0.9, -0.16, 0.36, 0.10), (-1.95, 0.98, -0.24, 0.42, 0.16), (-1.3, 1.0, -0.26, 0.40, 0.2),
                       (-0.2, 0.94, -0.26, 0.34, 0.2), (1.3, 1.0, -0.26, 0.22, 0.16), (1.95, 0.92, -0.22, 0.08, 0.1),
                       (2.15, 0.80, -0.2, -0.02, 0.06)], paint, stripe=(0.16, black))
    cab = cabin_loft(0.34, 0.78, (-1.35, 0.8), (-0.95, -0.15), 0.84, 0.66, paint, roof=black, chamfer=0.16)
    wing = Mesh()
    wing.extend(box((0, 0.72, -1.95), (1.8, 0.06, 0.38), black, bevel=0.02))
    for x in (-0.6, 0.6):
        wing.extend(box((x, 0.55, -1.9), (0.06, 0.3, 0.16), black))
    splitter = box((0, -0.22, 2.12), (1.7, 0.06, 0.22), black, bevel=0.02)
    scoops = [box((x * 0.99, 0.1, -0.6), (0.04, 0.16, 0.6), black, bevel=0.02) for x in (-1, 1)]
    return car("Car_Raptor", paint, {
        "body": [lower, cab, wing, splitter] + scoops,
        "head": lights(1.94, 0.06, (-0.66, 0.66), (0.36, 0.06, 0.2), HEAD),
        "tail": lights(-2.09, 0.24, (-0.55, -0.3, 0.3, 0.55), (0.2, 0.08, 0.06), TAIL),
        "rim": hex_rgb("#222222"), "spokes": 5, "tyre_width": 0.3})


def summit():
    """The top car: a long, wide hypercar with a bubble canopy, fins and a tall wing."""
    paint = hex_rgb("#8E44AD")
    trim = hex_rgb("#F1E9F7")
    lower = body_loft([(-2.25, 0.92, -0.14, 0.30, 0.10), (-2.1, 1.02, -0.24, 0.42, 0.18), (-1.0, 1.04, -0.26, 0.36, 0.2),
                       (0.4, 0.98, -0.26, 0.28, 0.2), (1.5, 1.02, -0.26, 0.18, 0.16), (2.1, 0.9, -0.22, 0.04, 0.1),
                       (2.3, 0.74, -0.2, -0.06, 0.05)], paint, stripe=(0.22, trim))
    canopy = cabin_loft(0.3, 0.8, (-1.3, 1.05), (-0.75, 0.2), 0.8, 0.58, paint, roof=paint, chamfer=0.3)
    fins = [box((x, 0.55, -1.55), (0.05, 0.36, 0.9), paint, bevel=0.02) for x in (-0.45, 0.45)]
    wing = Mesh()
    wing.extend(box((0, 1.0, -2.05), (2.0, 0.05, 0.42), trim, bevel=0.02))
    for x in (-0.75, 0.75):
        wing.extend(box((x, 1.0, -2.05), (0.06, 0.34, 0.5), shade(paint, 0.6)))
        wing.extend(box((x * 0.7, 0.68, -2.0), (0.06, 0.62, 0.14), hex_rgb("#2B2233")))
    scoop = box((0, 0.86, -0.55), (0.3, 0.14, 0.5), hex_rgb("#2B2233"), bevel=0.04)
    diffuser = box((0, -0.2, -2.2), (1.5, 0.1, 0.2), hex_rgb("#2B2233"))
    return car("Car_Summit", paint, {
        "body": [lower, canopy, wing, scoop, diffuser] + fins,
        "head": lights(2.12, 0.0, (-0.7, 0.7), (0.34, 0.05, 0.24), hex_rgb("#E8F4FF")),
        "tail": lights(-2.24, 0.22, (-0.3, 0.3), (0.7, 0.06, 0.06), TAIL),
        "rim": trim, "spokes": 7, "tyre_width": 0.32})


# ---------------------------------------------------------------------------------------------
# Props (the ground at y = 0 unless noted; sizes match the game's colliders)

WHITE = hex_rgb("#F7F7F2")


def flag(name, cloth, height, chequered=False):
    pole = cylinder("y", (0, height / 2, 0), 0.05, height / 2, 6, WHITE)
    pole.extend(blob((0, height + 0.04, 0), (0.08, 0.08, 0.08), hex_rgb("#FFD54F"), 1, rings_n=3, segments=6, jitter=0))
    # The cloth: a grid of quads waving along z, a little thicker than paper so both sides show.
    cols, rows = 6, 4
    w, h = 1.0, 0.6
    top = height - 0.05
    cloth_mesh = Mesh()
    def at(c, r, side):
        z = 0.05 + w * c / cols
        x = 0.06 * math.sin(c * 1.3) * (c / cols) + side * 0.012
        return (x, top - h * r / rows, z)
    for c in range(cols):
        for r in range(rows):
            rgb = cloth
            if chequered:
                rgb = hex_rgb("#111111") if (c + r) % 2 == 0 else WHITE
            elif r == rows - 1:
                rgb = shade(cloth, 0.8)
            for side in (-1, 1):
                a, b, cc, d = at(c, r, side), at(c + 1, r, side), at(c + 1, r + 1, side), at(c, r + 1, side)
                out = (side * 10.0, top - h / 2, 0.5)
                inside = (-side * 10.0, top - h / 2, 0.5)
                cloth_mesh.tri(a, b, cc, rgb, inside)
                cloth_mesh.tri(a, cc, d, rgb, inside)
    return Node(name, None, children=[Node("Pole", pole), Node("Cloth", cloth_mesh)])


def finish_arch():
    """An inflatable-looking arch 12 m wide over the road with a chequered banner."""
    red = hex_rgb("#E8322B")
    m = Mesh()
    for x in (-6.2, 6.2):
        m.extend(cylinder("y", (x, 2.6, 0), 0.45, 2.6, 10, red, bevel=0.1))
        m.extend(box((x, 0.15, 0), (1.2, 0.3, 1.2), shade(red, 0.7), bevel=0.08))
    m.extend(cylinder("x", (0, 5.4, 0), 0.5, 6.7, 10, red, bevel=0.15))
    banner = Mesh()
    cols, rows = 16, 2
    for c in range(cols):
        for r in range(rows):
            rgb = hex_rgb("#111111") if (c + r) % 2 == 0 else WHITE
            x0, x1 = -4.0 + 8.0 * c / cols, -4.0 + 8.0 * (c + 1) / cols
            y0, y1 = 4.3 + 0.4 * r, 4.3 + 0.4 * (r + 1)
            banner.extend(box(((x0 + x1) / 2, (y0 + y1) / 2, 0), (x1 - x0, y1 - y0, 0.08), rgb))
    return Node("Finish_arch", None, children=[Node("Frame", m), Node("Banner", banner)])


def cone():
    orange = hex_rgb("#FF6A13")
    m = box((0, 0.03, 0), (0.44, 0.06, 0.44), orange, bevel=0.01)
    m.extend(cylinder("y", (0, 0.17, 0), 0.18, 0.11, 10, orange, radius_end=0.135))
    m.extend(cylinder("y", (0, 0.35, 0), 0.135, 0.07, 10, WHITE, radius_end=0.105))
    m.extend(cylinder("y", (0, 0.56, 0), 0.105, 0.14, 10, orange, radius_end=0.03))
    return Node("Cone", None, children=[Node("Body", m)])


def crate():
    wood = hex_rgb("#B07A40")
    m = box((0, 0.5, 0), (1, 1, 1), shade(wood, 0.8), bevel=0.03)
    # Boards standing proud of each face, in a lighter wood.
    for axis in range(3):
        for s in (-1, 1):
            for off in (-0.3, 0.0, 0.3):
                if axis == 0:
                    m.extend(box((s * 0.505, 0.5, off), (0.02, 0.88, 0.24), wood))
                elif axis == 1:
                    m.extend(box((off, 0.5 + s * 0.505, 0), (0.24, 0.02, 0.88), wood))
                else:
                    m.extend(box((off, 0.5, s * 0.505), (0.24, 0.88, 0.02), wood))
    return Node("Crate", None, children=[Node("Box", m)])


def barrel():
    """Centred on its origin like the placers' pieces: 0.9 across, 1 tall."""
    blue = hex_rgb("#2F6DB5")
    m = cylinder("y", (0, 0, 0), 0.44, 0.5, 12, blue, bevel=0.04, cap_rgb=shade(blue, 0.8))
    for y in (-0.3, 0.3):
        m.extend(cylinder("y", (0, y, 0), 0.455, 0.035, 12, hex_rgb("#D9D9D9")))
    return Node("Barrel", None, children=[Node("Drum", m)])


def rock(seed):
    greys = [hex_rgb("#77726B"), hex_rgb("#6A655F"), hex_rgb("#837E76")]
    m = blob((0, 0.4, 0), (0.85, 0.6, 0.7), greys[0], seed, rings_n=4, segments=7, jitter=0.22, flat_bottom=True, colors=greys)
    return Node("Rock", None, children=[Node("Stone", m)])


def coin():
    """A gold coin facing z, centred on its origin, with a raised rim and a star-like boss."""
    gold = hex_rgb("#FFD23A")
    m = cylinder("z", (0, 0, 0), 0.4, 0.03, 16, gold, cap_rgb=hex_rgb("#FFDD55"))
    for s in (-1, 1):
        m.extend(cylinder("z", (0, 0, s * 0.035), 0.33, 0.012, 16, hex_rgb("#FFE37A")))
        m.extend(cylinder("z", (0, 0, s * 0.05), 0.16, 0.012, 6, hex_rgb("#FFF3B0")))
    # The rim: a raised ring of blocks round the edge.
    for k in range(16):
        a = 2 * math.pi * (k + 0.5) / 16
        m.extend(box((math.cos(a) * 0.375, math.sin(a) * 0.375, 0), (0.08, 0.06, 0.12), hex_rgb("#F6B82A")))
    return Node("Coin", None, children=[Node("Disc", m)])


def spectator():
    """A cheerful little figure: a white shirt the game tints, a head, and arms that can wave."""
    shirt = WHITE
    skin = hex_rgb("#F1C27D")
    body = cylinder("y", (0, 1.05, 0), 0.26, 0.35, 8, shirt, bevel=0.06, radius_end=0.22)
    legs = Mesh()
    for x in (-0.11, 0.11):
        legs.extend(box((x, 0.35, 0), (0.16, 0.7, 0.18), hex_rgb("#2E3A59"), bevel=0.03))
        legs.extend(box((x, 0.04, 0.04), (0.18, 0.08, 0.26), hex_rgb("#2A2A2A"), bevel=0.02))
    head = blob((0, 1.62, 0), (0.19, 0.21, 0.19), skin, 7, rings_n=4, segments=8, jitter=0.0)
    hair = blob((0, 1.72, -0.02), (0.2, 0.12, 0.2), hex_rgb("#4A3020"), 8, rings_n=3, segments=8, jitter=0.0)
    head.extend(hair)
    arms = []
    for side, label in ((-1, "ArmL"), (1, "ArmR")):
        arm = box((side * 0.06, -0.28, 0), (0.12, 0.56, 0.12), shirt, bevel=0.03)
        arm.extend(blob((side * 0.06, -0.6, 0), (0.07, 0.07, 0.07), skin, 9, rings_n=3, segments=6, jitter=0))
        arms.append(Node(label, arm, (side * 0.28, 1.36, 0)))
    return Node("Spectator", None, children=[Node("Shirt", body), Node("Legs", legs), Node("Head", head)] + arms)


def bush(seed):
    greens = [hex_rgb("#4F9A3A"), hex_rgb("#5DAE45"), hex_rgb("#468A34")]
    m = Mesh()
    rnd = random.Random(seed)
    for k in range(3):
        cx, cz = rnd.uniform(-0.4, 0.4), rnd.uniform(-0.3, 0.3)
        r = rnd.uniform(0.45, 0.65)
        m.extend(blob((cx, r * 0.8, cz), (r, r * 0.85, r), greens[0], seed + k, rings_n=4, segments=7, jitter=0.15, colors=greens))
    return Node("Bush", None, children=[Node("Leaves", m)])


def pine():
    trunk = cylinder("y", (0, 0.5, 0), 0.16, 0.5, 6, hex_rgb("#7A5230"), radius_end=0.12)
    crown = Mesh()
    greens = [hex_rgb("#2F7D45"), hex_rgb("#3A9152"), hex_rgb("#2A6E3D")]
    for k, (y, r, h) in enumerate(((1.0, 1.3, 1.6), (2.0, 1.0, 1.4), (2.9, 0.7, 1.2))):
        crown.extend(cylinder("y", (0, y + h / 2, 0), r, h / 2, 8, greens[k % 3], radius_end=0.02, cap_rgb=shade(greens[k % 3], 0.7)))
    return Node("Tree_pine", None, children=[Node("Trunk", trunk), Node("Crown", crown)])


def round_tree():
    trunk = cylinder("y", (0, 0.9, 0), 0.18, 0.9, 6, hex_rgb("#7A5230"), radius_end=0.13)
    greens = [hex_rgb("#6DBB4A"), hex_rgb("#5EA83F"), hex_rgb("#7CC956")]
    crown = blob((0, 2.6, 0), (1.3, 1.1, 1.3), greens[0], 21, rings_n=5, segments=8, jitter=0.12, colors=greens)
    return Node("Tree_round", None, children=[Node("Trunk", trunk), Node("Crown", crown)])


def fence():
    """A 3 m section along z, centred on its origin."""
    wood = hex_rgb("#E9E2D0")
    m = Mesh()
    for z in (-1.4, 0.0, 1.4):
        m.extend(box((0, 0.5, z), (0.12, 1.0, 0.12), wood, bevel=0.02, top_rgb=shade(wood, 1.05)))
    for y in (0.45, 0.8):
        m.extend(box((0, y, 0), (0.06, 0.12, 3.0), shade(wood, 0.92), bevel=0.01))
    return Node("Fence", None, children=[Node("Rails", m)])


def sign():
    m = cylinder("y", (0, 0.9, 0), 0.04, 0.9, 6, hex_rgb("#9A9A9A"))
    board = box((0, 1.8, 0), (1.0, 0.7, 0.06), hex_rgb("#F2C230"), bevel=0.02)
    # An arrow on the board's face.
    arrow = Mesh()
    black = hex_rgb("#1E1E1E")
    for s in (-1, 1):
        arrow.extend(box((-0.05, 1.8, s * 0.035), (0.5, 0.12, 0.01), black))
        a, b, c = (0.2, 2.0, s * 0.04), (0.2, 1.6, s * 0.04), (0.42, 1.8, s * 0.04)
        arrow.tri(a, b, c, black, inside=(0, 1.8, -s))
    board.extend(arrow)
    return Node("Road_sign", None, children=[Node("Post", m), Node("Board", board)])


def hay_bale():
    straw = hex_rgb("#E0B94F")
    m = box((0, 0, 0), (1, 1, 1), straw, bevel=0.08, top_rgb=shade(straw, 1.08))
    for x in (-0.25, 0.25):
        m.extend(box((x, 0, 0), (0.04, 1.02, 1.02), hex_rgb("#B88A2E")))
    return Node("Hay_bale", None, children=[Node("Straw", m)])


MODELS = [
    ("cars/car_rookie.glb", rookie),
    ("cars/car_scout.glb", scout),
    ("cars/car_ranger.glb", ranger),
    ("cars/car_raptor.glb", raptor),
    ("cars/car_summit.glb", summit),
    ("props/flag_regular.glb", lambda: flag("Regular_flag", hex_rgb("#E8322B"), 2.5)),
    ("props/flag_finish.glb", lambda: flag("Finish_flag", WHITE, 4.0, chequered=True)),
    ("props/finish_arch.glb", finish_arch),
    ("props/cone.glb", cone),
    ("props/crate.glb", crate),
    ("props/barrel.glb", barrel),
    ("props/rock.glb", lambda: rock(3)),
    ("props/coin.glb", coin),
    ("props/fan.glb", spectator),
    ("props/bush.glb", lambda: bush(5)),
    ("props/tree_pine.glb", pine),
    ("props/tree_round.glb", round_tree),
    ("props/fence.glb", fence),
    ("props/road_sign.glb", sign),
    ("props/hay_bale.glb", hay_bale),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.normpath(os.path.join(here, "..", "..", "assets", "models")))
    args = parser.parse_args()
    for rel, build in MODELS:
        tris = write_glb(os.path.join(args.out, rel), build())
        print(f"{rel}: {tris} triangles")


if __name__ == "__main__":
    main()
