# ezdxf_check.py INPUT PVX PVY PVZ R KIND=OUTPUT...
# Checks each OUTPUT, the projection of INPUT with the given centre, radius
# and kind, against INPUT: every line the same but for the values of 3D
# groups in the entity section, those equal to the closed forms of the
# projection, and ezdxf's view of both files the same entities.
import math, re, sys
import ezdxf
from ezdxf_common import arguments, finish, project

CODE = re.compile(r'^[ \t]*([+-]?[0-9]+)[ \t]*$')
FIELD = re.compile(r'^ *-?[0-9]+\.[0-9]{6}$')
failures = []

def fail(text):
    failures.append(text)

def lines_of(path):
    data = open(path, 'rb').read()
    cut = data.find(b'\x1a')
    if cut >= 0:
        data = data[:cut]
    lines = re.split(rb'\r\n|\r|\n', data)
    if lines and lines[-1] == b'':
        lines.pop()
    return [l.decode('latin-1') for l in lines]

def code_of(line):
    m = CODE.match(line)
    return int(m.group(1)) if m else None

def groups(lines):
    """Index of the code line of every 3D group the run projects."""
    marker = next((i for i, l in enumerate(lines) if l.rstrip(' ') == 'ENTITIES'), None)
    found = []
    if marker is None:
        return found
    i = marker + 1
    while i + 1 < len(lines):
        code = code_of(lines[i])
        if code is not None and 10 <= code <= 16 and i + 5 < len(lines) \
                and code_of(lines[i + 2]) == code + 10 and code_of(lines[i + 4]) == code + 20:
            found.append(i)
            i += 6
            continue
        if code == 0 and lines[i + 1].rstrip(' ') == 'ENDSEC':
            break
        i += 2
    return found

def close(written, exact):
    # The output carries 6 decimals: half a unit of the last one, and what
    # extended and double precision may differ by.
    return abs(written - exact) <= 5e-7 + 1e-9 * abs(exact)

def check_lines(inp, out, kind, pv, r, name):
    if len(out) != len(inp):
        fail('%s: %d lines for %d' % (name, len(out), len(inp)))
        return 0
    replaced = set()
    last = (0.0, 0.0)
    points = 0
    for i in groups(inp):
        point = [float(inp[i + k].split()[0]) for k in (1, 3, 5)]
        if point[1] > pv[1]:
            last = project(kind, pv, r, point)
        expected = (last[0], last[1], -point[1])
        for k, value in zip((1, 3, 5), expected):
            replaced.add(i + k)
            text = out[i + k]
            if not FIELD.match(text) or len(text) < 14:
                fail('%s line %d: %r is not a coordinate of width 14 with 6 decimals' % (name, i + k + 1, text))
            elif not close(float(text), value):
                fail('%s line %d: %s, expected %.9f' % (name, i + k + 1, text.strip(), value))
        points += 1
    for i, (a, b) in enumerate(zip(inp, out)):
        if i not in replaced and a != b:
            fail('%s line %d: %r became %r' % (name, i + 1, a, b))
    return points

def describe(doc):
    """Every entity of every layout and block, and every object, with its
    attributes other than points."""
    def entity(e):
        attribs = {}
        for key, value in e.dxf.all_existing_dxf_attribs().items():
            if not isinstance(value, (tuple, ezdxf.math.Vec3, ezdxf.math.Vec2)):
                attribs[key] = value
        extra = ()
        t = e.dxftype()
        if t == 'MTEXT':
            extra = (e.text,)
        elif t == 'POLYLINE':
            extra = (len(e.vertices), e.get_mode())
        elif t == 'LWPOLYLINE':
            extra = (list(e.get_points('xyseb')),)
        elif t == 'INSERT':
            extra = tuple(a.dxf.text for a in e.attribs)
        return (t, sorted(attribs.items(), key=lambda kv: kv[0]), extra)
    result = []
    for layout in [doc.modelspace()] + [b for b in doc.blocks]:
        result.append(('layout', layout.name, [entity(e) for e in layout]))
    result.append(('objects', [o.dxftype() for o in doc.objects]))
    return result

source, pv, r, _, _, outputs = arguments()
inp = lines_of(source)
reference = describe(ezdxf.readfile(source))
counts = set()
for kind, output in outputs:
    kind = str(kind)
    counts.add(check_lines(inp, lines_of(output), int(kind), pv, r, 'kind ' + kind))
    try:
        seen = describe(ezdxf.readfile(output))
    except Exception as error:
        fail('kind %s: ezdxf cannot read the output: %s' % (kind, error))
        continue
    if len(seen) != len(reference):
        fail('kind %s: %d layouts for %d' % (kind, len(seen), len(reference)))
    for a, b in zip(reference, seen):
        if a != b:
            fail('kind %s: %r\n  became %r' % (kind, a, b))
finish(failures, ['points ' + ' '.join(str(c) for c in sorted(counts))])
