# ezdxf_corpus_check.py CLI WORKROOT DRAWING [KIND...]
# ezdxf_corpus_check.py --summary WORKROOT LISTING STARTED
# Runs one drawing through the batch command CLI in curve mode for each KIND
# (default 2 and 5) and checks every output against what ezdxf makes of the
# drawing; writes the figures and the failures, as one JSON line, into
# result.json in the drawing's own folder under WORKROOT. With --summary,
# prints the tables of the drawings LISTING names (one a line), run since
# STARTED (seconds since the epoch), and the command that reproduces each failure; fails if any did.
#
# The eye is chosen from the drawing's extents (ezdxf's box about its model
# space), of largest side S: it stands S/2 in front of the box (less Y), at
# the box's middle across it, S/2 above its middle height, and the radius
# is S/2, the tolerance the radius over 1000. A flat drawing so lies on the
# floor before the eye, from 45 degrees to either side and down at most 45
# degrees: far from the eye's plane and from the vertical cylinder's axis.
#
# Each output must load in ezdxf without recovery and pass its audit
# (the audit of data/ezdxf_common.py); that of a drawing ezdxf reads only with recovery
# (a header written by another library, with an ENDSEC amid it, which is
# copied) is read with recovery too, with no more audit errors than the
# drawing. A drawing's layer names that ezdxf reads but refuses on the
# SEQEND it makes while loading a POLYLINE (a '?' in them) are replaced, in
# a copy of each output, before ezdxf reads it.
#
# Every CIRCLE, ARC and ELLIPSE of the drawing, and its LINEs, SPLINEs, 2D
# and 3D polylines and HATCH boundaries, in model space and in the blocks
# its INSERTs and DIMENSIONs explode to (nested and arrayed, layer 0 taking
# the INSERT's layer), is sampled densely by ezdxf (a curve along its own
# parameter, a sweep of a full turn within 1e-9 of it, as from 0 to
# 6.28318530718 or from pi to 3 pi, being the whole curve); each sample,
# projected in closed form (data/ezdxf_common.py), must lie within the
# tolerance of an edge written on its layer; and every vertex of the 3D
# POLYLINE written with a model-space circle's, arc's or ellipse's handle
# must lie within the tolerance of that curve's exact picture.
#
# The drawing is read through a link in its folder, so the history the batch
# command keeps beside its input is written there.
import json, math, os, re, shlex, subprocess, sys, time

CHECKS = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, CHECKS)
import ezdxf
import ezdxf.path
from ezdxf import bbox, recover
from ezdxf.lldxf.validator import is_valid_layer_name
from ezdxf.math import arc_angle_span_deg
from ezdxf_common import audit, distance, project, within_axis_reach

SAMPLES = 1000
TIME_LIMIT = 60
TURN = 2 * math.pi
# (Beyond the cylinders' reach along their axis, ezdxf_common.py, a picture
# may be cut away; the eye chosen here sees nothing there.)


def view(doc):
    """The eye (x, y, z) and the radius, as strings the command line and
    the checks share, from the drawing's extents."""
    box = None
    if doc is not None:
        try:
            box = bbox.extents(doc.modelspace(), fast=True)
        except Exception:
            # (ezdxf cannot size some entities, as an MTEXT of a style the
            # drawing does not define: the box of the others)
            box = bbox.BoundingBox()
            for e in doc.modelspace():
                try:
                    box.extend(bbox.extents([e], fast=True))
                except Exception:
                    pass
    if box is None or not box.has_data:
        low, high = (0.0, 0.0, 0.0), (1.0, 1.0, 0.0)
    else:
        low, high = tuple(box.extmin), tuple(box.extmax)
    size = max(high[i] - low[i] for i in range(3))
    if not math.isfinite(size) or size <= 0:
        size = 1.0
    centre = ((low[0] + high[0]) / 2, low[1] - size / 2, (low[2] + high[2]) / 2 + size / 2)
    return ['%.9g' % c for c in centre], '%.9g' % (size / 2), '%.9g' % (size / 2000)


def ellipse_span(start, end):
    span = (end - start) % TURN
    if span < 1e-9 * TURN or span > TURN * (1 - 1e-9):
        return TURN
    return span


def straight(a, b, step):
    """Points along the segment a-b, at most `step` apart (64 at most)."""
    count = max(1, min(64, math.ceil(math.dist(a, b) / step)))
    return [tuple(a[k] + (b[k] - a[k]) * i / count for k in range(3)) for i in range(count + 1)]


def samples(e, step, flatness):
    """Dense world points along what an entity draws: CIRCLE, ARC and
    ELLIPSE by their own parameter, SPLINE by ezdxf's B-spline, LINE and the
    straight edges at most `step` apart, polylines edge by edge (bulges as
    ezdxf's arcs), a HATCH's boundary paths flattened by ezdxf within
    `flatness`."""
    t = e.dxftype()
    if t in ('CIRCLE', 'ARC', 'ELLIPSE'):
        if t == 'CIRCLE':
            start, span = 0.0, 360.0
        elif t == 'ARC':
            start = e.dxf.start_angle
            span = arc_angle_span_deg(start, e.dxf.end_angle)
            if span == 0:
                return []
        else:
            start = e.dxf.start_param
            span = ellipse_span(start, e.dxf.end_param)
        return [tuple(v) for v in e.vertices([start + span * i / SAMPLES for i in range(SAMPLES + 1)])]
    if t == 'LINE':
        return straight(tuple(e.dxf.start), tuple(e.dxf.end), step)
    if t == 'SPLINE':
        tool = e.construction_tool()
        return [tuple(v) for v in tool.points([tool.max_t * i / SAMPLES for i in range(SAMPLES + 1)])]
    if t in ('LWPOLYLINE', 'POLYLINE'):
        return [p for v in e.virtual_entities() if v.dxftype() in ('LINE', 'ARC') for p in samples(v, step, flatness)]
    if t == 'HATCH':
        out = []
        for path in ezdxf.path.from_hatch(e):
            points = [tuple(v) for v in path.flattening(flatness)]
            for a, b in zip(points, points[1:]):
                out += straight(a, b, step)
        return out
    return []


CHECKED = {'ELLIPSE': 'ellipses', 'ARC': 'arcs', 'CIRCLE': 'circles', 'LINE': 'lines', 'LWPOLYLINE': 'polylines',
           'POLYLINE': 'polylines', 'SPLINE': 'splines', 'HATCH': 'hatches'}


def drawn(e):
    """Whether curve mode draws the entity as the edges `samples` takes."""
    t = e.dxftype()
    if t == 'POLYLINE':
        return not (e.is_polygon_mesh or e.is_poly_face_mesh)
    return t in CHECKED


def curves(doc):
    """(entity, layer, model-space handle or None) of every entity checked."""
    def exploded(insert, layer, depth):
        if depth > 16:
            return
        cells = insert.multi_insert() if insert.dxftype() == 'INSERT' and insert.mcount > 1 else [insert]
        for cell in cells:
            try:
                inner = list(cell.virtual_entities())
            except Exception:
                continue
            for v in inner:
                own = layer if v.dxf.layer == '0' else v.dxf.layer
                if v.dxftype() in ('INSERT', 'DIMENSION'):
                    yield from exploded(v, own, depth + 1)
                elif drawn(v):
                    yield v, own, None

    for e in doc.modelspace():
        t = e.dxftype()
        if drawn(e):
            yield e, e.dxf.layer, e.dxf.handle
        elif t in ('INSERT', 'DIMENSION'):
            yield from exploded(e, e.dxf.layer, 0)


class Edges:
    """The edges written on one layer, in the cells of a grid."""

    def __init__(self, segments, cell, grow):
        self.cell, self.cells, self.long = cell, {}, []
        for a, b in segments:
            i0, i1 = math.floor((min(a[0], b[0]) - grow) / cell), math.floor((max(a[0], b[0]) + grow) / cell)
            j0, j1 = math.floor((min(a[1], b[1]) - grow) / cell), math.floor((max(a[1], b[1]) + grow) / cell)
            if (i1 - i0 + 1) * (j1 - j0 + 1) > 4096:
                self.long.append((a, b))
                continue
            for i in range(i0, i1 + 1):
                for j in range(j0, j1 + 1):
                    self.cells.setdefault((i, j), []).append((a, b))

    def nearest(self, q):
        near = self.cells.get((math.floor(q[0] / self.cell), math.floor(q[1] / self.cell)), [])
        return min((distance(q, a, b) for a, b in near + self.long), default=math.inf)


def written_edges(doc, tolerance):
    by_layer, lines, polylines = {}, [], {}
    for e in doc.modelspace():
        t = e.dxftype()
        if t == 'LINE':
            ps = [tuple(e.dxf.start), tuple(e.dxf.end)]
        elif t == 'POLYLINE':
            ps = [tuple(v.dxf.location) for v in e.vertices]
            if e.is_closed and ps:
                ps.append(ps[0])
            polylines[e.dxf.handle] = ps
        elif t == '3DFACE':
            ps = [tuple(e.dxf.get(k)) for k in ('vtx0', 'vtx1', 'vtx2', 'vtx3', 'vtx0')]
        else:
            continue
        segments = list(zip(ps, ps[1:]))
        by_layer.setdefault(e.dxf.layer, []).extend(segments)
        lines.extend(segments)
    xs = [p[0] for s in lines for p in s] or [0]
    ys = [p[1] for s in lines for p in s] or [0]
    extent = max(max(xs) - min(xs), max(ys) - min(ys))
    cell = max(4 * tolerance, extent / 512, 1e-12)
    return {layer: Edges(s, cell, tolerance) for layer, s in by_layer.items()}, polylines


def has_picture(kind, pv, p):
    if p[1] - pv[1] <= 1e-6 * abs(pv[1]) + 1e-12:
        return False
    return within_axis_reach(kind, pv, p)


def audit_cause(text):
    if 'cannot read' in text:
        return 'output unreadable in ezdxf'
    if ': audit: ' in text:
        return 'ezdxf audit error'
    if 'handle' in text:
        return 'handles'
    return 'coordinates not finite'


def recovered_audit(output, allowed, failures):
    """An output of a drawing ezdxf reads only with recovery: read so too,
    with no more audit errors than the drawing."""
    try:
        doc, _ = recover.readfile(output)
    except Exception as error:
        failures.append(('output unreadable in ezdxf', 'ezdxf cannot recover it: %s' % error))
        return None
    errors = doc.audit().errors
    if len(errors) > allowed:
        failures += [('ezdxf audit error', 'audit (%d errors, its drawing %d): %s' % (len(errors), allowed, e.message))
                     for e in errors]
    return doc


def refused_layers(model):
    """The drawing's layer names ezdxf reads but refuses on an entity it
    makes while loading (the SEQEND of a POLYLINE), as one with a '?'."""
    return [layer.dxf.name for layer in model.layers if not is_valid_layer_name(layer.dxf.name)]


def renamed_copy(output, names, encoding):
    """A copy of OUTPUT with each of the layer names ezdxf refuses
    replaced by a stand-in on every line that holds it alone."""
    stand_in = {name.encode(encoding, 'replace'): ('QUILMORA_LAYER_%d' % i).encode() for i, name in enumerate(names)}
    lines = open(output, 'rb').read().split(b'\r\n')
    copy = output[:-4] + '-renamed.dxf'
    with open(copy, 'wb') as out:
        out.write(b'\r\n'.join(stand_in.get(line.strip(), line) for line in lines))
    return copy, {name: 'QUILMORA_LAYER_%d' % i for i, name in enumerate(names)}


def check_output(output, kind, pv, radius, tolerance, model, recovered, size):
    """The failures of one output: (cause, text) pairs; the figures."""
    failures, figures = [], dict.fromkeys(list(CHECKED.values()) + ['samples'], 0)
    renamed = {}
    if model is not None and refused_layers(model):
        output, renamed = renamed_copy(output, refused_layers(model), model.encoding)
    if recovered is None:
        texts = []
        doc = audit(output, texts)
        failures += [(audit_cause(t), t.replace(output + ': ', '')) for t in texts]
    else:
        doc = recovered_audit(output, recovered, failures)
    if doc is None or model is None:
        return failures, figures
    edges, polylines = written_edges(doc, tolerance)
    limit = tolerance * (1 + 1e-4) + 1e-9 * radius
    for e, layer, handle in curves(model):
        layer = renamed.get(layer, layer)
        try:
            points = samples(e, size / 256, tolerance / 10)
        except Exception as error:
            failures.append(('checker: curve not sampled', '%s %s: %s' % (e.dxftype(), handle, error)))
            continue
        seen = [p for p in points if has_picture(kind, pv, p)]
        if not seen:
            continue
        figures[CHECKED[e.dxftype()]] += 1
        figures['samples'] += len(seen)
        picture = [project(kind, pv, radius, p) for p in seen]
        where = '%s %s on layer %s' % (e.dxftype(), handle or '(in a block)', layer)
        if e.dxftype() == 'ELLIPSE':
            where += ' (parameters %r to %r)' % (e.dxf.start_param, e.dxf.end_param)
        elif e.dxftype() == 'ARC':
            where += ' (angles %r to %r)' % (e.dxf.start_angle, e.dxf.end_angle)
        grid = edges.get(layer)
        if grid is None:
            failures.append(('curve beyond the tolerance', '%s: nothing is written on its layer' % where))
            continue
        far = [q for q in picture if grid.nearest(q) > limit]
        if far:
            # (how far, against every edge of the layer, for a few of them)
            every = grid.long + [s for near in grid.cells.values() for s in near]
            worst = max(min(distance(q, a, b) for a, b in every) for q in far[::max(1, len(far) // 20)])
            failures.append(('curve beyond the tolerance',
                             '%s: %d of its %d samples lie farther than the tolerance %s from what is written, '
                             'up to %.6g' % (where, len(far), len(picture), tolerance, worst)))
            continue
        if e.dxftype() in ('CIRCLE', 'ARC', 'ELLIPSE') and handle in polylines and len(seen) == len(points):
            exact = Edges(zip(picture, picture[1:]), max(4 * tolerance, 1e-12), tolerance)
            strays = [v for v in polylines[handle] if exact.nearest(v) > limit]
            if strays:
                stray = max(min(distance(v, a, b) for a, b in zip(picture, picture[1:])) for v in strays[:20])
                failures.append(('curve beyond the tolerance',
                                 '%s: a vertex written lies %.6g from its exact picture (tolerance %s)' % (where, stray, tolerance)))
    return failures, figures


def run(cli, workdir, drawing, kinds):
    started = time.time()
    os.makedirs(workdir, exist_ok=True)
    link = os.path.join(workdir, os.path.basename(drawing))
    if os.path.lexists(link):
        os.remove(link)
    os.symlink(os.path.abspath(drawing), link)
    result = {'drawing': drawing, 'entities': 0, 'failures': []}
    result.update(dict.fromkeys(list(CHECKED.values()) + ['samples'], 0))
    model, recovered = None, None
    try:
        model = ezdxf.readfile(drawing)
    except Exception:
        try:
            model, _ = recover.readfile(drawing)
            recovered = len(model.audit().errors)
            result['recovered'] = True
        except Exception as error:
            result['unreadable'] = str(error)
    if model is not None and refused_layers(model):
        result['renamed'] = True
    (cx, cy, cz), radius, tolerance = view(model)
    pv = (float(cx), float(cy), float(cz))
    result['view'] = {'centre': [cx, cy, cz], 'radius': radius, 'tolerance': tolerance}
    for kind in kinds:
        output = os.path.join(workdir, 'tipo%d.dxf' % kind)
        command = [cli, '--curves', '--tolerance', tolerance, '-k', str(kind), '--centre=%s,%s,%s' % (cx, cy, cz),
                   '-r', radius, '--force', 'in.dxf', 'out.dxf']
        shown = 'cd "$(mktemp -d)" && ln -s %s in.dxf && %s' % (
            shlex.quote(os.path.abspath(drawing)), ' '.join(shlex.quote(c) for c in command))

        def fail(cause, text):
            result['failures'].append({'cause': cause, 'kind': kind, 'text': text, 'command': shown})

        try:
            done = subprocess.run(command[:-2] + [link, output], capture_output=True, timeout=TIME_LIMIT)
        except subprocess.TimeoutExpired:
            fail('hang (over %d s)' % TIME_LIMIT, 'no end within %d s' % TIME_LIMIT)
            continue
        said = done.stdout.decode('utf-8', 'replace') + done.stderr.decode('utf-8', 'replace')
        if done.returncode < 0 or done.returncode >= 128:
            signal = -done.returncode if done.returncode < 0 else done.returncode - 128
            fail('crash', 'killed by signal %d' % signal)
            continue
        if done.returncode != 0:
            fail('exit %d' % done.returncode, said.strip().splitlines()[-1] if said.strip() else '')
            continue
        read = re.search(r'Entità lette: (\d+)', said)
        if read:
            result['entities'] = int(read.group(1))
        failures, figures = check_output(output, kind, pv, float(radius), float(tolerance), model, recovered, 2 * float(radius))
        for key, value in figures.items():
            result[key] = max(result[key], value)
        for cause, text in failures:
            fail(cause, text)
    result['seconds'] = round(time.time() - started, 3)
    return result


def summary(root, listing, started):
    seconds = time.time() - float(started)
    rows = []
    for drawing in sorted(line.rstrip('\n') for line in open(listing, encoding='utf-8') if line.strip()):
        path = os.path.join(workdir_of(root, drawing), 'result.json')
        try:
            rows.append(json.load(open(path, encoding='utf-8')))
        except (OSError, ValueError):
            rows.append({'drawing': drawing, 'failures': [{'cause': 'checker: no result', 'kind': 0, 'command': '',
                                                           'text': 'the check stopped before it wrote ' + path}]})
    causes = {}
    failed = []
    for r in rows:
        seen = set()
        for f in r['failures']:
            entry = causes.setdefault(f['cause'], [0, set()])
            entry[0] += 1
            entry[1].add(r['drawing'])
            key = (f['cause'], f['kind'])
            if key not in seen:
                seen.add(key)
                failed.append((r['drawing'], f))
    total = lambda k: sum(r.get(k, 0) for r in rows)
    print('| Drawings | Entities read | Ellipses checked | Arcs | Circles | Lines | Polylines | Splines | Hatches '
          '| Samples per kind | Failing drawings | Time |')
    print('|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|')
    print('| %d | %d | %d | %d | %d | %d | %d | %d | %d | %d | %d | %.0f s (%.0f s in the checks) |' % (
        len(rows), total('entities'), total('ellipses'), total('arcs'), total('circles'), total('lines'),
        total('polylines'), total('splines'), total('hatches'), total('samples'),
        sum(1 for r in rows if r['failures']), seconds, total('seconds')))
    recovered = [r['drawing'] for r in rows if r.get('recovered')]
    if recovered:
        print('\nRead by ezdxf only with recovery (curves checked from what it recovers): %d' % len(recovered))
        for d in recovered:
            print('  ' + d)
    renamed = [r['drawing'] for r in rows if r.get('renamed')]
    if renamed:
        print('\nWith layer names ezdxf refuses while it loads a POLYLINE (a \'?\' in them), the drawing\'s own: '
              'checked in a copy of each output with those names replaced: %d' % len(renamed))
        for d in renamed:
            print('  ' + d)
    unreadable = [r['drawing'] for r in rows if r.get('unreadable')]
    if unreadable:
        print('\nNot readable by ezdxf at all (outputs audited, curves not checked): %d' % len(unreadable))
        for d in unreadable:
            print('  ' + d)
    if not causes:
        print('\nNo failure.')
    else:
        print('\n| Failure | Count | Drawings |')
        print('|---|---:|---:|')
        for cause, (count, drawings) in sorted(causes.items()):
            print('| %s | %d | %d |' % (cause, count, len(drawings)))
        print('\nThe first failure of each cause and kind, by drawing, and the command that reproduces it:')
        for drawing, f in failed:
            print('%s, kind %d, %s: %s\n    %s' % (drawing, f['kind'], f['cause'], f['text'], f['command']))
    return 1 if causes else 0


def workdir_of(root, drawing):
    return os.path.join(root, re.sub(r'[^A-Za-z0-9.-]+', '_', os.path.abspath(drawing)).strip('_'))


if __name__ == '__main__':
    if sys.argv[1] == '--summary':
        sys.exit(summary(sys.argv[2], sys.argv[3], sys.argv[4]))
    cli, root, drawing = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    kinds = [int(k) for k in sys.argv[4:]] or [2, 5]
    workdir = workdir_of(root, drawing)
    os.makedirs(workdir, exist_ok=True)
    try:
        result = run(cli, workdir, drawing, kinds)
    except Exception as error:
        result = {'drawing': drawing, 'failures': [{'cause': 'checker error', 'kind': 0, 'text': repr(error),
                                                     'command': ''}]}
    with open(os.path.join(workdir, 'result.json'), 'w', encoding='utf-8') as out:
        out.write(json.dumps(result, ensure_ascii=False) + '\n')
