# What the ezdxf checks of the run tests share (tests/run/run_fixture.h
# calls them): the closed forms of the twelve projections, the audit every
# curve-mode output must pass, the one form of a checker's arguments, the
# one way a checker reports, and what the checks of curves measure with (the
# distance to a segment, the cylinders' reach along their axis).
#
# A checker's arguments, as the tests pass them:
#   INPUT PVX PVY PVZ R [tolerance=T] [flat] KIND=OUTPUT...
# the model, the eye and the radius of the run, the curve tolerance and the
# flat picture when the run had them, and each output with its kind.
# A checker prints its failures, at most `limit` of them, then the lines of
# its answer the test reads, and exits 1 when there was a failure.
import math, re, sys
from collections import namedtuple
import ezdxf


def project(kind, pv, r, p):
    """The image (X, Z) in closed form, for a point in front of PV."""
    dx, dy, dz = p[0] - pv[0], p[1] - pv[1], p[2] - pv[2]
    if kind in (1, 2):
        d = math.sqrt(dx * dx + dy * dy + dz * dz)
        sx, sy, sz = r * dx / d, r * dy / d, r * dz / d
        if kind == 1:
            return pv[0] + sx, pv[2] + sz
        f = 2 * r / (sy + r)
        return pv[0] + sx * f, pv[2] + sz * f
    if kind in (3, 4, 5):
        k = r / math.hypot(dx, dy)
        ox, oy, oz = k * dx, k * dy, k * dz
        if kind == 3:
            return pv[0] + ox, pv[2] + oz
        if kind == 4:
            f = 2 * r / (oy + r)
            return pv[0] + ox * f, pv[2] + oz * f
        return pv[0] + r * math.atan2(dx, dy), pv[2] + oz
    if kind in (6, 7, 8):
        k = r / math.hypot(dy, dz)
        ox, oy, oz = k * dx, k * dy, k * dz
        if kind == 6:
            return pv[0] + ox, pv[2] + oz
        if kind == 7:
            f = 2 * r / (oy + r)
            return pv[0] + ox * f, pv[2] + oz * f
        return pv[0] + ox, pv[2] + r * math.atan2(dz, dy)
    psi, chi = math.atan2(dx, dy), math.atan2(dz, dy)
    second = {9: math.sin, 10: lambda a: 2 * math.tan(a / 2), 11: lambda a: 2 * math.sin(a / 2), 12: lambda a: a}[kind]
    return pv[0] + r * second(psi), pv[2] + r * second(chi)


def audit(path, failures, allowed=0):
    """Loads and audits one output; its document, or None. Up to `allowed`
    audit errors are the input's own."""
    try:
        doc = ezdxf.readfile(path)
    except Exception as error:
        failures.append('%s: ezdxf cannot read it: %s' % (path, error))
        return None
    auditor = doc.audit()
    if len(auditor.errors) > allowed:
        for error in auditor.errors:
            failures.append('%s: audit: %s' % (path, error.message))
    # The handles as the file writes them (ezdxf makes some of its own).
    lines = re.split(r'\r\n', open(path, 'rb').read().decode('latin-1'))
    seed = None
    handles = set()
    for i in range(0, len(lines) - 1, 2):
        code, value = lines[i].strip(), lines[i + 1].strip()
        if value == '$HANDSEED' and code == '9':
            seed = int(lines[i + 3].strip(), 16)
        elif code in ('5', '105') and lines[i - 1].strip() != '$HANDSEED' and re.fullmatch('[0-9A-Fa-f]+', value):
            # (an R12 dimension style's 5 is a block's name, often empty)
            if value in handles:
                failures.append('%s: handle %s twice' % (path, value))
            handles.add(value)
    if seed is not None and handles and max(int(h, 16) for h in handles) >= seed:
        failures.append('%s: a handle is not below the seed %X' % (path, seed))
    for e in doc.modelspace():
        for key, value in e.dxf.all_existing_dxf_attribs().items():
            if isinstance(value, (tuple, ezdxf.math.Vec3, ezdxf.math.Vec2)):
                if not all(math.isfinite(float(v)) for v in value):
                    failures.append('%s: %s %s not finite' % (path, e.dxftype(), key))
        if e.dxftype() == 'POLYLINE':
            for v in e.vertices:
                if not all(math.isfinite(c) for c in v.dxf.location):
                    failures.append('%s: vertex not finite' % path)
    return doc


def distance(q, a, b):
    """The distance in the picture's plane from q to the segment a-b."""
    ex, ey = b[0] - a[0], b[1] - a[1]
    length2 = ex * ex + ey * ey
    t = 0 if length2 == 0 else max(0, min(1, ((q[0] - a[0]) * ex + (q[1] - a[1]) * ey) / length2))
    return math.hypot(q[0] - a[0] - t * ex, q[1] - a[1] - t * ey)


# Beyond this many radii along a cylinder's axis per radius off it (tan 75
# degrees: seen at most 75 degrees from the plane through PV across the
# axis) a picture may be cut away.
AXIS_REACH = math.tan(math.radians(75))


def within_axis_reach(kind, pv, p):
    """For the cylinder kinds, whether p lies within the reach along the
    axis; for the others, always."""
    dx, dy, dz = p[0] - pv[0], p[1] - pv[1], p[2] - pv[2]
    if kind in (3, 4, 5):
        return abs(dz) <= AXIS_REACH * math.hypot(dx, dy)
    if kind in (6, 7, 8):
        return abs(dx) <= AXIS_REACH * math.hypot(dy, dz)
    return True


Arguments = namedtuple('Arguments', 'source pv r tolerance flat outputs')


def arguments(argv=None):
    """The checker's arguments (the form above); `outputs` is a list of
    (kind, path)."""
    argv = sys.argv[1:] if argv is None else argv
    source, pv, r = argv[0], tuple(float(v) for v in argv[1:4]), float(argv[4])
    tolerance, flat, outputs = None, False, []
    for item in argv[5:]:
        if item == 'flat':
            flat = True
        elif item.startswith('tolerance='):
            tolerance = float(item.split('=', 1)[1])
        else:
            kind, path = item.split('=', 1)
            outputs.append((int(kind), path))
    return Arguments(source, pv, r, tolerance, flat, outputs)


def one_output(args):
    """The (kind, path) of a checker that looks at one output."""
    if len(args.outputs) != 1:
        finish(['one KIND=OUTPUT expected, %d given' % len(args.outputs)])
    return args.outputs[0]


def finish(failures, answer=(), limit=40):
    """Prints the failures (each cut at 400 characters), then the answer's
    lines, and ends the checker: status 1 after a failure."""
    for text in failures[:limit]:
        print(text if len(text) <= 400 else text[:400] + '...')
    for line in answer:
        print(line)
    sys.exit(1 if failures else 0)
