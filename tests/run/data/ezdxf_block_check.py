# ezdxf_block_check.py INPUT PVX PVY PVZ R tolerance=TOLERANCE KIND=OUTPUT
# Checks a curve-mode OUTPUT of a model of inserted blocks
# (data/ezdxf_block_models.py) against ezdxf's own explosion of INPUT: the
# audit of data/ezdxf_common.py (the INSERT of the undefined block, copied,
# is the one error allowed); then every edge of every exploded line,
# polyline, face and solid, nested blocks and array cells included, its
# circles, arcs, ellipses, splines and bulges flattened by ezdxf, its
# layer 0 taken from the INSERT and its BYBLOCK colour too, is sampled
# densely, and so are the MLINEs' element lines and the HATCHes' boundary
# paths as ezdxf makes them; each sample, projected in closed form, lies within TOLERANCE of
# an edge written on the same layer in the same colour. Attributes: the
# visible one is a TEXT, the invisible one and the definition are not
# written; the paper-space line and the 3DSOLID are copied unchanged.
import math, sys
import ezdxf
import ezdxf.path
from ezdxf_common import arguments, audit, distance, finish, one_output, project

args = arguments()
source, pv, r, tolerance = args.source, args.pv, args.r, args.tolerance
kind, output = one_output(args)
failures = []
doc = audit(output, failures, allowed=1)
if doc is None:
    finish(failures)
model = ezdxf.readfile(source)


def layer_colour(d, layer):
    entry = d.layers.get(layer) if d.layers.has_entry(layer) else None
    return abs(entry.dxf.color) if entry is not None else 7


def resolved(d, e, parent):
    """The layer and colour number of `e`, drawn inside `parent` (layer,
    colour) or in model space (None)."""
    layer, colour = e.dxf.layer, e.dxf.get('color', 256)
    if parent is not None:
        if layer == '0':
            layer = parent[0]
        if colour == 0:
            colour = parent[1]
    if colour == 256:
        colour = layer_colour(d, layer)
    return layer, colour


def exploded(e, parent):
    """The drawable entities of an INSERT or DIMENSION, each with its
    layer and colour."""
    own = resolved(model, e, parent)
    cells = e.multi_insert() if e.dxftype() == 'INSERT' and e.mcount > 1 else [e]
    for cell in cells:
        for v in cell.virtual_entities():
            if v.dxftype() in ('INSERT', 'DIMENSION'):
                yield from exploded(v, own)
            elif v.dxftype() != 'ATTDEF':
                yield v, resolved(model, v, own)


def edges(e):
    t = e.dxftype()
    if t == 'LINE':
        return [(tuple(e.dxf.start), tuple(e.dxf.end))]
    if t in ('CIRCLE', 'ARC', 'ELLIPSE', 'SPLINE'):
        p = [tuple(v) for v in e.flattening(1e-4)]
        return list(zip(p, p[1:]))
    if t in ('LWPOLYLINE', 'POLYLINE'):
        return [edge for v in e.virtual_entities() for edge in edges(v)]
    if t in ('3DFACE', 'SOLID', 'TRACE'):
        p = [tuple(v) for v in (e.wcs_vertices() if t != '3DFACE' else
                                (e.dxf.vtx0, e.dxf.vtx1, e.dxf.vtx2, e.dxf.vtx3))]
        if t != '3DFACE':
            p = [p[0], p[1], p[3], p[2]] if len(p) == 4 else p
        return list(zip(p, p[1:] + p[:1]))
    return []


written = {}
texts, copied = [], []
for e in doc.modelspace():
    t = e.dxftype()
    key = resolved(doc, e, None)
    if t == 'LINE':
        ps = [tuple(e.dxf.start), tuple(e.dxf.end)]
    elif t == 'POLYLINE':
        ps = [tuple(v.dxf.location) for v in e.vertices]
        if e.is_closed:
            ps.append(ps[0])
    elif t == '3DFACE':
        ps = [tuple(e.dxf.get(k)) for k in ('vtx0', 'vtx1', 'vtx2', 'vtx3')]
        ps.append(ps[0])
    else:
        if t == 'TEXT':
            texts.append(e.dxf.text)
        elif t in ('3DSOLID', 'INSERT', 'VIEWPORT') or e.dxf.get('paperspace', 0) == 1:
            copied.append(t)
        continue
    written.setdefault(key, []).extend(zip(ps, ps[1:]))
for e in doc.layout('Layout1'):
    copied.append('paper ' + e.dxftype())


# The edges written, by key, in cells of a grid for the nearest search.
CELL = 0.05


def cells_of(a, b, grow):
    x0, x1 = sorted((a[0], b[0]))
    y0, y1 = sorted((a[1], b[1]))
    for i in range(math.floor((x0 - grow) / CELL), math.floor((x1 + grow) / CELL) + 1):
        for j in range(math.floor((y0 - grow) / CELL), math.floor((y1 + grow) / CELL) + 1):
            yield i, j


grids = {}
for key, segments in written.items():
    grid = grids.setdefault(key, {})
    for c, d in segments:
        for cell in cells_of(c, d, tolerance):
            grid.setdefault(cell, []).append((c, d))

checked = 0
def drawn(e):
    """The edges curve mode draws for a model-space entity, with its key."""
    t = e.dxftype()
    if t == 'DIMENSION' or (t == 'INSERT' and e.dxf.name != 'MANCANTE'):
        for v, key in exploded(e, None):
            yield key, edges(v)
    elif t == 'MLINE':
        yield resolved(model, e, None), [edge for v in e.virtual_entities() if v.dxftype() == 'LINE'
                                         for edge in edges(v)]
    elif t == 'HATCH':
        for path in ezdxf.path.from_hatch(e):
            p = [tuple(v) for v in path.flattening(1e-4)]
            yield resolved(model, e, None), list(zip(p, p[1:]))


for e in model.modelspace():
    for key, found in drawn(e):
        grid = grids.get(key, {})
        for a, b in found:
            worst = 0
            for i in range(41):
                s = i / 40
                p = tuple(a[k] + (b[k] - a[k]) * s for k in range(3))
                if p[1] <= pv[1] + 0.1:
                    continue
                x, z = project(kind, pv, r, p)
                cell = (math.floor(x / CELL), math.floor(z / CELL))
                near = min((distance((x, z), c, d) for c, d in grid.get(cell, [])), default=math.inf)
                worst = max(worst, near)
                checked += 1
            if worst > tolerance:
                failures.append('%s on %s: the picture of %r-%r lies %g from what is written' %
                                (e.dxftype(), key, a, b, worst))
                break
if checked < 1000:
    failures.append('only %d samples checked' % checked)
if texts != ['12'] and '12' not in texts:
    failures.append('the visible attribute is not a TEXT: %r' % texts)
if 'x' in texts or 'NUMERO' in texts:
    failures.append('an invisible attribute or a definition is written: %r' % texts)
# (the audit takes the INSERT of the undefined block out of its document)
if open(output, newline='').read().count('\nMANCANTE\r\n') != 1:
    failures.append('the INSERT of the undefined block is not copied once')
if not any(c.startswith('paper') for c in copied):
    failures.append('the paper-space line is not copied: %r' % copied)
if model.dxfversion > 'AC1009' and '3DSOLID' not in copied:
    failures.append('the 3DSOLID is not copied: %r' % copied)
finish(failures, limit=20)
