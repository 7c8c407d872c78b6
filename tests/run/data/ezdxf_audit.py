# ezdxf_audit.py OUTPUT...
# ezdxf_audit.py --beside INPUT OUTPUT...
# Loads each curve-mode OUTPUT in ezdxf without recovery and audits it: no
# error, every handle unique and below the head's seed, every coordinate
# finite. Prints, for each file, its entities by type. With --beside, the
# outputs of an INPUT that ezdxf cannot read are not looked at, and the
# audit may find in each output as many errors as in INPUT, no more.
import math, re, sys
import ezdxf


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


if __name__ == '__main__':
    failures = []
    paths = sys.argv[1:]
    allowed = 0
    if paths and paths[0] == '--beside':
        try:
            allowed = len(ezdxf.readfile(paths[1]).audit().errors)
        except Exception:
            sys.exit(0)
        paths = paths[2:]
    for path in paths:
        doc = audit(path, failures, allowed)
        if doc is not None:
            types = {}
            for e in doc.modelspace():
                types[e.dxftype()] = types.get(e.dxftype(), 0) + 1
            print(path, ' '.join('%s=%d' % kv for kv in sorted(types.items())))
    for text in failures[:40]:
        print(text)
    sys.exit(1 if failures else 0)
