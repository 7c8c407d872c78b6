# ezdxf_text_check.py INPUT PVX PVY PVZ R [flat] KIND=OUTPUT...
# Checks the texts of curve-mode outputs against the exact picture of the
# input's texts (the closed forms of ezdxf_common.py), as ezdxf reads
# both: at a text's insertion point P (in the world, where its block puts
# it), with d(v) the picture of a short step along v at P divided by the
# step's length (a 2D vector in the picture's plane), b the baseline and u
# the up direction in the world (a block's map applied; their lengths the
# block's scale along them):
#   TEXT, ATTRIB (written as TEXT), ATTDEF, SHAPE: height (a shape's size)
#     h |d(u)|, width factor (a shape's X scale) w |d(b)| / |d(u)| (41
#     written only when it was or when it is not 1), rotation the angle of
#     d(b);
#   MTEXT: height h |d(u)|, box width w |d(b)|, its direction (11) d(b)
#     made a unit, or its rotation the angle of d(b);
#   every one lies in the picture's plane (extrusion 0, 0, 1) at the
#   picture of P.
import math, re, sys
import ezdxf
from ezdxf.math import Vec3, OCS
from ezdxf_common import arguments, finish, project

source, pv, r, _, flat, outputs = arguments()


def picture(kind, p):
    x, z = project(kind, pv, r, p)
    return Vec3(x, z, 0 if flat else -p[1])


def step(kind, p, v):
    """The picture of a short step along v at p, per unit of v's length."""
    length = v.magnitude
    unit = v / length
    h = 1e-5 * max((p - Vec3(pv)).magnitude, 1e-9)
    a = project(kind, pv, r, p + unit * h)
    b = project(kind, pv, r, p - unit * h)
    return Vec3((a[0] - b[0]) / (2 * h) * length, (a[1] - b[1]) / (2 * h) * length, 0)


def degrees(v):
    return math.degrees(math.atan2(v.y, v.x)) % 360


def glyph_axes(e, ocs_of=None):
    """Insertion point, baseline and up direction of a TEXT, ATTRIB or ATTDEF
    in the world, before any block's map."""
    ocs = OCS(e.dxf.get('extrusion', (0, 0, 1)))
    rotation = e.dxf.get('rotation', 0)
    p = ocs.to_wcs(e.dxf.insert)
    b = ocs.to_wcs(Vec3.from_deg_angle(rotation))
    u = ocs.to_wcs(Vec3.from_deg_angle(rotation + 90))
    return p, b, u


def mtext_axes(e):
    z = Vec3(e.dxf.get('extrusion', (0, 0, 1))).normalize()
    if e.dxf.hasattr('text_direction'):
        x = Vec3(e.dxf.text_direction)
    else:
        x = OCS(z).to_wcs(Vec3.from_deg_angle(e.dxf.get('rotation', 0)))
    x = (x - z * x.dot(z)).normalize()
    return Vec3(e.dxf.insert), x, z.cross(x)


# What every text of the input should become: by its words (an ATTDEF by
# its tag, a SHAPE by its name).
expected = {}


def words_of(e):
    if e.dxftype() == 'MTEXT':
        return e.text
    return e.dxf.get({'ATTDEF': 'tag', 'SHAPE': 'name'}.get(e.dxftype(), 'text'))


def expect(e, p, b, u):
    if e.dxftype() == 'MTEXT':
        words = words_of(e)
        expected[words] = ('MTEXT', p, b, u, e.dxf.char_height, e.dxf.get('width', None),
                           e.dxf.hasattr('text_direction'), e.dxf.hasattr('rotation'))
    else:
        words = words_of(e)
        height = e.dxf.size if e.dxftype() == 'SHAPE' else e.dxf.height
        width_code = 'xscale' if e.dxftype() == 'SHAPE' else 'width'
        expected[words] = (e.dxftype() if e.dxftype() != 'ATTRIB' else 'TEXT', p, b, u, height,
                           e.dxf.get(width_code, 1), e.dxf.hasattr(width_code), e.dxf.hasattr('rotation'))


doc = ezdxf.readfile(source)
for e in doc.modelspace():
    if e.dxftype() in ('TEXT', 'ATTDEF', 'SHAPE'):
        expect(e, *glyph_axes(e))
    elif e.dxftype() == 'MTEXT':
        expect(e, *mtext_axes(e))
    elif e.dxftype() == 'INSERT':
        m = e.matrix44()
        for inner in doc.blocks[e.dxf.name]:
            if inner.dxftype() == 'TEXT':
                p, b, u = glyph_axes(inner)
            elif inner.dxftype() == 'MTEXT':
                p, b, u = mtext_axes(inner)
            else:
                continue
            expect(inner, m.transform(p), m.transform_direction(b), m.transform_direction(u))
        for attrib in e.attribs:
            expect(attrib, *glyph_axes(attrib))

failures = []


def near(what, got, want, tolerance):
    if not abs(got - want) <= tolerance * max(1.0, abs(want)):
        failures.append('%s: %.12g, expected %.12g' % (what, got, want))


for kind, path in outputs:
    kind = int(kind)
    out = ezdxf.readfile(path)
    seen = set()
    raw = open(path, 'rb').read().decode('latin-1')
    for e in out.modelspace():
        if e.dxftype() not in ('TEXT', 'ATTDEF', 'MTEXT', 'SHAPE'):
            continue
        words = words_of(e)
        if words not in expected:
            continue
        seen.add(words)
        typ, p, b, u, height, width, width_given, rotation_given = expected[words]
        name = 'kind %d, %s "%s"' % (kind, e.dxftype(), words)
        if e.dxftype() != typ:
            failures.append('%s: written as %s' % (name, e.dxftype()))
        db, du = step(kind, p, b), step(kind, p, u)
        at = picture(kind, p)
        for axis in range(3):
            near(name + ' insertion ' + 'XYZ'[axis], e.dxf.insert[axis], at[axis], 1e-5)
        if tuple(e.dxf.get('extrusion', (0, 0, 1))) != (0, 0, 1):
            failures.append('%s: extrusion %s' % (name, e.dxf.extrusion))
        if typ == 'MTEXT':
            near(name + ' height', e.dxf.char_height, height * du.magnitude, 1e-6)
            if width is not None:
                near(name + ' box width', e.dxf.width, width * db.magnitude, 1e-6)
            if e.dxf.hasattr('text_direction'):
                direction = Vec3(e.dxf.text_direction)
                unit = db.normalize()
                near(name + ' direction X', direction.x, unit.x, 1e-6)
                near(name + ' direction Y', direction.y, unit.y, 1e-6)
                near(name + ' direction Z', direction.z, 0, 1e-12)
            else:
                turn = (e.dxf.get('rotation', 0) - degrees(db) + 180) % 360 - 180
                near(name + ' rotation', turn, 0, 1e-6)
            continue
        shape = typ == 'SHAPE'
        near(name + ' height', e.dxf.size if shape else e.dxf.height, height * du.magnitude, 1e-6)
        factor = width * db.magnitude / du.magnitude
        width_code = 'xscale' if shape else 'width'
        near(name + ' width factor', e.dxf.get(width_code, 1), factor, 1e-6)
        if not width_given and e.dxf.hasattr(width_code) and abs(factor - 1) < 1e-9:
            failures.append('%s: a width factor of 1 written' % name)
        turn = (e.dxf.get('rotation', 0) - degrees(db) + 180) % 360 - 180
        near(name + ' rotation', turn, 0, 1e-6)
    for words in expected:
        if words not in seen:
            failures.append('kind %d: no text "%s" in %s' % (kind, words, path))

finish(failures, ['texts %d' % len(expected)], limit=60)
