# ezdxf_curve_check.py INPUT PVX PVY PVZ R KIND=OUTPUT
# Checks a curve-mode OUTPUT of INPUT (data/ezdxf_curve_models.py) against
# what ezdxf makes of INPUT: the audit of data/ezdxf_common.py; the planar 2D
# entities' corners, taken into the world by ezdxf, each projected in closed
# form and found among the output's vertices; the far line still a LINE and
# the near one a 3D POLYLINE, each with its handle and attributes (and the
# near one with its extended data); the group pointing at both; every
# POLYLINE a 3D polyline of 3D vertices.
import math, sys
import ezdxf
from ezdxf.math import OCS
from ezdxf_common import arguments, audit, finish, one_output, project

args = arguments()
source, pv, r = args.source, args.pv, args.r
kind, output = one_output(args)
failures = []
doc = audit(output, failures)
if doc is None:
    finish(failures)
model = ezdxf.readfile(source)

written = []
for e in doc.modelspace():
    if e.dxftype() == 'POLYLINE':
        if not e.is_3d_polyline:
            failures.append('POLYLINE %s is not 3D' % e.dxf.handle)
        for v in e.vertices:
            if v.dxf.flags != 32:
                failures.append('VERTEX %s flags %d' % (v.dxf.handle, v.dxf.flags))
            written.append(tuple(v.dxf.location))
    elif e.dxftype() == '3DFACE':
        written += [tuple(e.dxf.get(k)) for k in ('vtx0', 'vtx1', 'vtx2', 'vtx3')]


def expect_vertex(what, point):
    if point[1] <= pv[1] + 1e-3:
        return
    x, z = project(kind, pv, r, point)
    wanted = (x, z, -point[1])
    if not any(all(abs(a - b) <= 1e-5 for a, b in zip(p, wanted)) for p in written):
        failures.append('%s: no vertex at %r (from %r)' % (what, wanted, tuple(point)))


for e in model.modelspace():
    t = e.dxftype()
    if t == 'LWPOLYLINE':
        for p in e.vertices_in_wcs():
            expect_vertex('LWPOLYLINE ' + e.dxf.handle, p)
    elif t == 'POLYLINE' and e.is_2d_polyline:
        ocs = OCS(e.dxf.extrusion)
        for v in e.vertices:
            p = ocs.to_wcs((v.dxf.location[0], v.dxf.location[1], e.dxf.elevation[2]))
            expect_vertex('POLYLINE ' + e.dxf.handle, p)
    elif t in ('SOLID', 'TRACE'):
        for p in e.wcs_vertices():
            expect_vertex(t + ' ' + e.dxf.handle, p)

lines = [e for e in model.modelspace() if e.dxftype() == 'LINE']
far, near = lines[0], lines[1]
for source_entity, wanted_type in ((far, 'LINE'), (near, 'POLYLINE')):
    handle = source_entity.dxf.handle
    made = doc.entitydb.get(handle)
    if made is None or made.dxftype() != wanted_type:
        failures.append('the %s %s is %r' % (wanted_type, handle, made))
        continue
    for key in ('layer', 'color', 'linetype', 'ltscale', 'lineweight', 'true_color'):
        if source_entity.dxf.hasattr(key) and made.dxf.get(key) != source_entity.dxf.get(key):
            failures.append('%s %s: %s %r, not %r' % (wanted_type, handle, key, made.dxf.get(key),
                                                     source_entity.dxf.get(key)))
    if source_entity.has_xdata('QUILMORA') and list(made.get_xdata('QUILMORA')) != list(source_entity.get_xdata('QUILMORA')):
        failures.append('%s %s lost its extended data' % (wanted_type, handle))
if far.dxf.start[1] > pv[1]:
    made = doc.entitydb.get(far.dxf.handle)
    if made is not None and made.dxftype() == 'LINE':
        x, z = project(kind, pv, r, far.dxf.start)
        if abs(made.dxf.start[0] - x) > 1e-6 or abs(made.dxf.start[1] - z) > 1e-6:
            failures.append('LINE %s starts at %r, not (%f, %f)' % (far.dxf.handle, made.dxf.start, x, z))
if doc.dxfversion > 'AC1009':
    for name, group in doc.groups:
        for e in group:
            if e.dxf.handle not in doc.entitydb:
                failures.append('group %s points at %s, which is missing' % (name, e.dxf.handle))
        if len(list(group)) != 2:
            failures.append('group %s holds %d entities' % (name, len(list(group))))
finish(failures)
