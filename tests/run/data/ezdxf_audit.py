# ezdxf_audit.py OUTPUT...
# ezdxf_audit.py --beside INPUT OUTPUT...
# Loads each curve-mode OUTPUT in ezdxf without recovery and audits it: no
# error, every handle unique and below the head's seed, every coordinate
# finite. Prints, for each file, its entities by type. With --beside, the
# outputs of an INPUT that ezdxf cannot read are not looked at, and the
# audit may find in each output as many errors as in INPUT, no more.
import sys
import ezdxf
from ezdxf_common import audit, finish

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
    finish(failures)
