#!/usr/bin/env python3
"""Writes the bundled sample model, casa.dxf: a small house in front of the
viewer, as an R12 DXF with CR LF line ends and group codes right-aligned in
three characters.

The house stands 6 to 14 m in front of the origin (along +Y), 10 m wide and
6 m high at the eaves, with a gable roof 9 m high at the ridge. Walls and
roof are 3DFACE entities, the ground and the path LINE entities, the door a
closed 3D POLYLINE, two lamp posts POINT entities.

    python3 examples/make_sample.py [OUTPUT]     (default: examples/casa.dxf)
"""

import os
import sys

LAYERS = [("MURI", 1), ("TETTO", 5), ("TERRENO", 3), ("PORTE", 2), ("LAMPIONI", 6)]


class Writer:
    def __init__(self):
        self.lines = []

    def pair(self, code, value):
        self.lines.append("%3d" % code)
        self.lines.append(value if isinstance(value, str) else "%.3f" % value)

    def point(self, base, p):
        for offset, value in zip((0, 10, 20), p):
            self.pair(base + offset, value)

    def text(self):
        return "".join(line + "\r\n" for line in self.lines)


def face(w, layer, a, b, c, d=None):
    w.pair(0, "3DFACE")
    w.pair(8, layer)
    for i, p in enumerate((a, b, c, d if d is not None else c)):
        w.point(10 + i, p)


def line(w, layer, a, b):
    w.pair(0, "LINE")
    w.pair(8, layer)
    w.point(10, a)
    w.point(11, b)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "casa.dxf")
    x0, x1, y0, y1 = 0.0, 10.0, 6.0, 14.0
    eaves, ridge = 6.0, 9.0
    mid = (x0 + x1) / 2

    w = Writer()
    w.pair(0, "SECTION")
    w.pair(2, "HEADER")
    w.pair(9, "$ACADVER")
    w.pair(1, "AC1009")
    w.pair(9, "$EXTMIN")
    w.point(10, (-2.0, 0.0, 0.0))
    w.pair(9, "$EXTMAX")
    w.point(10, (12.0, 16.0, ridge))
    w.pair(0, "ENDSEC")

    w.pair(0, "SECTION")
    w.pair(2, "TABLES")
    w.pair(0, "TABLE")
    w.pair(2, "LAYER")
    w.pair(70, str(len(LAYERS)))
    for name, colour in LAYERS:
        w.pair(0, "LAYER")
        w.pair(2, name)
        w.pair(70, "0")
        w.pair(62, str(colour))
        w.pair(6, "CONTINUOUS")
    w.pair(0, "ENDTAB")
    w.pair(0, "ENDSEC")

    w.pair(0, "SECTION")
    w.pair(2, "ENTITIES")
    # Walls: front, right, back, left, and the two gables.
    face(w, "MURI", (x0, y0, 0), (x1, y0, 0), (x1, y0, eaves), (x0, y0, eaves))
    face(w, "MURI", (x1, y0, 0), (x1, y1, 0), (x1, y1, eaves), (x1, y0, eaves))
    face(w, "MURI", (x1, y1, 0), (x0, y1, 0), (x0, y1, eaves), (x1, y1, eaves))
    face(w, "MURI", (x0, y1, 0), (x0, y0, 0), (x0, y0, eaves), (x0, y1, eaves))
    face(w, "MURI", (x0, y0, eaves), (x1, y0, eaves), (mid, y0, ridge))
    face(w, "MURI", (x1, y1, eaves), (x0, y1, eaves), (mid, y1, ridge))
    # Roof: the two slopes meet at the ridge, which runs along Y.
    face(w, "TETTO", (x0, y0, eaves), (mid, y0, ridge), (mid, y1, ridge), (x0, y1, eaves))
    face(w, "TETTO", (mid, y0, ridge), (x1, y0, eaves), (x1, y1, eaves), (mid, y1, ridge))
    # Ground outline and the path to the door.
    line(w, "TERRENO", (-2.0, 2.0, 0), (12.0, 2.0, 0))
    line(w, "TERRENO", (-2.0, 2.0, 0), (-2.0, 16.0, 0))
    line(w, "TERRENO", (12.0, 2.0, 0), (12.0, 16.0, 0))
    line(w, "TERRENO", (4.5, 2.0, 0), (4.5, y0, 0))
    line(w, "TERRENO", (5.5, 2.0, 0), (5.5, y0, 0))
    # The door: a closed 3D polyline on the front wall.
    w.pair(0, "POLYLINE")
    w.pair(8, "PORTE")
    w.pair(66, "1")
    w.point(10, (0.0, 0.0, 0.0))
    w.pair(70, "9")
    for p in ((4.4, y0, 0.0), (5.6, y0, 0.0), (5.6, y0, 2.2), (4.4, y0, 2.2)):
        w.pair(0, "VERTEX")
        w.pair(8, "PORTE")
        w.point(10, p)
        w.pair(70, "32")
    w.pair(0, "SEQEND")
    w.pair(8, "PORTE")
    # Two lamp posts beside the path.
    for x in (3.5, 6.5):
        w.pair(0, "POINT")
        w.pair(8, "LAMPIONI")
        w.point(10, (x, 3.0, 3.5))
    w.pair(0, "ENDSEC")
    w.pair(0, "EOF")

    with open(out, "w", newline="", encoding="ascii") as f:
        f.write(w.text())


if __name__ == "__main__":
    main()
