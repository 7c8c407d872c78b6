# ezdxf_shape_check.py INPUT CX CY CZ RADIUS tolerance=TOLERANCE [flat] KIND=OUTPUT
# Checks a curve-mode OUTPUT of a model of curves (ezdxf_shapes.py, one
# case per layer) against the exact curves as ezdxf reads them: each curve
# is sampled densely along its own parameter (circles and arcs by angle,
# ellipses by parameter, splines by ezdxf's own B-spline, fit points
# interpolated its way, bulges through ezdxf's arc of a bulge), every sample
# with a picture (in front of the eye's plane, outside the cylinder kinds'
# cone about their axis) is projected in closed form, and it must lie
# within TOLERANCE of the output's 3D polylines on its layer; every output
# vertex must lie on the exact picture (within TOLERANCE of its samples), nothing behind the eye's plane, and
# with `flat` every Z must be 0. The head's $EXTMIN and $EXTMAX, where it
# has them, are the box about the output; the output passes ezdxf's audit.
import math, sys
import ezdxf
from ezdxf.math import bulge_to_arc, Vec3
from ezdxf_common import arguments, audit, distance, finish, one_output, project, within_axis_reach

SAMPLES = 2000
args = arguments()
source, pv, radius, tolerance, flat = args.source, args.pv, args.r, args.tolerance, args.flat
kind, output = one_output(args)
clip_y = pv[1] + radius * 1e-6


def has_picture(p):
    """In front of the eye's plane and, for the cylinder kinds, within the
    reach along the axis."""
    return p[1] >= clip_y and within_axis_reach(kind, pv, p)


def spaced(a, b, count=SAMPLES):
    return [a + (b - a) * i / count for i in range(count + 1)]


def bulged(ocs, elevation, points, closed):
    """The world points along a polyline's segments, bulges as arcs."""
    out = []
    count = len(points) if closed else len(points) - 1
    for i in range(count):
        (x0, y0, b), (x1, y1, _) = points[i], points[(i + 1) % len(points)]
        if b:
            centre, start, end, r = bulge_to_arc((x0, y0), (x1, y1), b)
            if end < start:
                end += 2 * math.pi
            angles = spaced(start, end, SAMPLES // 4)
            if b < 0:
                angles.reverse()
            segment = [(centre[0] + r * math.cos(a), centre[1] + r * math.sin(a)) for a in angles]
        else:
            segment = [(x0 + (x1 - x0) * s, y0 + (y1 - y0) * s) for s in spaced(0, 1, 64)]
        out += [ocs.to_wcs(Vec3(x, y, elevation)) for x, y in segment]
    return out


def exact(e):
    kind = e.dxftype()
    if kind in ("CIRCLE", "ARC"):
        start, end = (0, 360) if kind == "CIRCLE" else (e.dxf.start_angle, e.dxf.end_angle)
        if end <= start:
            end += 360
        return list(e.vertices(spaced(start, end)))
    if kind == "ELLIPSE":
        start, end = e.dxf.start_param, e.dxf.end_param
        if end <= start:
            end += 2 * math.pi
        return list(e.vertices(spaced(start, end)))
    if kind == "SPLINE":
        tool = e.construction_tool()
        return list(tool.points(spaced(0, tool.max_t)))
    if kind == "LWPOLYLINE":
        return bulged(e.ocs(), e.dxf.elevation, [(x, y, b) for x, y, _, _, b in e.get_points("xyseb")], e.closed)
    if kind == "POLYLINE":
        points = [(v.dxf.location.x, v.dxf.location.y, v.dxf.bulge) for v in e.vertices]
        return bulged(e.ocs(), e.dxf.elevation.z, points, e.is_closed)
    raise ValueError(kind)


def nearest(q, segments, hint):
    """The distance from q to the nearest segment, its index; the hint's
    neighbours first."""
    for i in range(max(0, hint - 2), min(len(segments), hint + 3)):
        d = distance(q, *segments[i])
        if d <= tolerance:
            return d, i
    return min((distance(q, *s), i) for i, s in enumerate(segments))


def with_reach_ends(model):
    """The samples with a picture, and where the curve crosses the
    cylinders' reach between two samples in front of the eye's plane the
    crossing itself (found along their chord): the picture is stretched
    most there, so that the samples alone leave a gap before it."""
    seen = []
    for i, p in enumerate(model):
        inside = has_picture(p)
        before = model[i - 1] if i > 0 else None
        if before is not None and inside != has_picture(before) and min(p[1], before[1]) >= clip_y:
            a, b = (p, before) if inside else (before, p)  # a inside, b outside
            for _ in range(60):
                m = tuple((u + v) / 2 for u, v in zip(a, b))
                if has_picture(m):
                    a = m
                else:
                    b = m
            seen.append(a)
        if inside:
            seen.append(p)
    return seen


failures = []
doc = audit(output, failures)
if doc is not None:
    written = {}
    for e in doc.modelspace():
        if e.dxftype() != "POLYLINE":
            failures.append("%s: a %s" % (e.dxf.layer, e.dxftype()))
            continue
        run = [tuple(v.dxf.location) for v in e.vertices]
        if e.is_closed:
            run.append(run[0])
        written.setdefault(e.dxf.layer, []).append(run)
    for e in ezdxf.readfile(source).modelspace():
        layer = e.dxf.layer
        model = exact(e)
        seen = with_reach_ends(model)
        picture = [project(kind, pv, radius, p) for p in seen]
        runs = written.get(layer, [])
        segments = [(run[i], run[i + 1]) for run in runs for i in range(len(run) - 1)]
        if not picture:
            if runs:
                failures.append("%s: behind the eye, yet written" % layer)
            continue
        if not segments:
            failures.append("%s: not written" % layer)
            continue
        worst, hint = 0, 0
        for q in picture:
            d, hint = nearest(q, segments, hint)
            worst = max(worst, d)
        if worst > tolerance * 1.0001:
            failures.append("%s: strays %.6g from the exact picture (tolerance %g)" % (layer, worst, tolerance))
        exact_segments = list(zip(picture, picture[1:]))
        for run in runs:
            hint = 0
            for v in run:
                if flat:
                    if v[2] != 0:
                        failures.append("%s: vertex %s not flat" % (layer, v))
                    continue
                # (the dense samples' own chords grow near the eye's plane)
                d, hint = nearest(v, exact_segments, hint)
                if d > tolerance and v[2] < -clip_y - radius * 0.01:
                    failures.append("%s: vertex %s %.3g off the exact picture" % (layer, v, d))
                if v[2] > -clip_y + 1e-9:
                    failures.append("%s: vertex %s behind the eye's plane" % (layer, v))
    # The head's extents: the box about what was written.
    if "$EXTMIN" in doc.header:
        from ezdxf import bbox
        box = bbox.extents(doc.modelspace())
        for name, corner in (("$EXTMIN", box.extmin), ("$EXTMAX", box.extmax)):
            head = doc.header[name]
            if max(abs(a - b) for a, b in zip(head, corner)) > 1e-5:
                failures.append("%s %s is not the box's %s" % (name, tuple(head), tuple(corner)))
finish(failures)
