# ezdxf_count.py MODEL...
# Prints, for each MODEL, the entities a CAD program counts in it, as ezdxf
# loads it: those of model space and of the active paper space (the
# entity section's), a POLYLINE with its vertices one, an INSERT with its
# attributes one:  "<path> <count>".
import sys
import ezdxf

for path in sys.argv[1:]:
    doc = ezdxf.readfile(path)
    print(path, len(doc.modelspace()) + len(doc.layouts.active_layout()))
