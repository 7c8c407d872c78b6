#!/usr/bin/python3
"""Writes the second sample model, stanza.dxf: a room drawn around the eye
the way architects draw, for curve mode.

The room is 10 m wide (X from -5 to 5), 10 m deep (Y from -2 to 8) and
3.2 m high; the eye of the demo stands at 0,0,1.6, inside it, looking along
+Y. The floor is a grid of LINEs a metre apart, the walls are 3DFACEs, the
ceiling's beams LINEs; the back wall has two windows with arched heads (ARCs
drawn in the wall's plane); a round table (a CIRCLE) has four chairs, one
block inserted four times; the door in the left wall is a LINE with a
thickness, its swing an ARC on the floor; a round lamp hangs from the
ceiling. Written by ezdxf as an R2000 DXF.

    /usr/bin/python3 examples/make_room.py [OUTPUT]   (default: examples/stanza.dxf)
"""

import os
import sys

import ezdxf

X0, X1 = -5.0, 5.0
Y0, Y1 = -2.0, 8.0
HEIGHT = 3.2

LAYERS = [
    ("PAVIMENTO", 8),
    ("PARETI", 7),
    ("SOFFITTO", 5),
    ("FINESTRE", 4),
    ("ARREDI", 2),
    ("PORTA", 1),
    ("LAMPADA", 6),
]


def chair_block(doc):
    """A chair of 0.45 m, its base point under the middle of its seat, its
    back towards -Y."""
    block = doc.blocks.new(name="SEDIA")
    s = 0.225
    seat = 0.45
    block.add_3dface([(-s, -s, seat), (s, -s, seat), (s, s, seat), (-s, s, seat)])
    for x, y in ((-s, -s), (s, -s), (s, s), (-s, s)):
        block.add_line((x, y, 0), (x, y, seat))
    block.add_3dface([(-s, -s, seat), (s, -s, seat), (s, -s, 0.95), (-s, -s, 0.95)])
    return block


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "stanza.dxf")
    doc = ezdxf.new("R2000")
    for name, colour in LAYERS:
        doc.layers.add(name, color=colour)
    msp = doc.modelspace()

    # The floor: lines a metre apart both ways.
    floor = {"layer": "PAVIMENTO"}
    for x in range(int(X0), int(X1) + 1):
        msp.add_line((x, Y0, 0), (x, Y1, 0), dxfattribs=floor)
    for y in range(int(Y0), int(Y1) + 1):
        msp.add_line((X0, y, 0), (X1, y, 0), dxfattribs=floor)

    # The walls, one face each, and the ceiling's beams two metres apart.
    walls = {"layer": "PARETI"}
    msp.add_3dface([(X0, Y1, 0), (X1, Y1, 0), (X1, Y1, HEIGHT), (X0, Y1, HEIGHT)], dxfattribs=walls)
    msp.add_3dface([(X0, Y0, 0), (X0, Y1, 0), (X0, Y1, HEIGHT), (X0, Y0, HEIGHT)], dxfattribs=walls)
    msp.add_3dface([(X1, Y0, 0), (X1, Y1, 0), (X1, Y1, HEIGHT), (X1, Y0, HEIGHT)], dxfattribs=walls)
    ceiling = {"layer": "SOFFITTO"}
    for x in range(int(X0), int(X1) + 1, 2):
        msp.add_line((x, Y0, HEIGHT), (x, Y1, HEIGHT), dxfattribs=ceiling)
    msp.add_line((X0, Y1, HEIGHT), (X1, Y1, HEIGHT), dxfattribs=ceiling)

    # Two windows in the back wall, their heads arcs in the wall's plane:
    # the wall's plane is the OCS of the extrusion 0,-1,0, where OCS X runs
    # along world -X and OCS Y along world Z.
    windows = {"layer": "FINESTRE"}
    for centre_x in (-2.5, 2.5):
        left, right = centre_x - 0.8, centre_x + 0.8
        sill, spring = 0.9, 2.2
        msp.add_line((left, Y1, sill), (right, Y1, sill), dxfattribs=windows)
        msp.add_line((left, Y1, sill), (left, Y1, spring), dxfattribs=windows)
        msp.add_line((right, Y1, sill), (right, Y1, spring), dxfattribs=windows)
        ocs = ezdxf.math.OCS((0, -1, 0))
        centre = ocs.from_wcs((centre_x, Y1, spring))
        msp.add_arc(centre, 0.8, 0, 180, dxfattribs={**windows, "extrusion": (0, -1, 0)})

    # The table and its chairs.
    furniture = {"layer": "ARREDI"}
    msp.add_circle((0, 4, 0.75), 0.8, dxfattribs=furniture)
    msp.add_circle((0, 4, 0), 0.3, dxfattribs=furniture)
    chair_block(doc)
    for (x, y), rotation in (((0, 2.9), 0), ((1.1, 4), 90), ((0, 5.1), 180), ((-1.1, 4), 270)):
        msp.add_blockref("SEDIA", (x, y, 0), dxfattribs={**furniture, "rotation": rotation})

    # The door in the left wall: its leaf a line with a thickness, its swing
    # a quarter arc on the floor.
    door = {"layer": "PORTA"}
    msp.add_line((X0, 2, 0), (X0, 3, 0), dxfattribs={**door, "thickness": 2.1})
    msp.add_line((X0, 2, 0), (X0 + 1, 2, 0), dxfattribs={**door, "thickness": 2.1})
    msp.add_arc((X0, 2, 0), 1.0, 0, 90, dxfattribs=door)

    # The lamp under the ceiling.
    msp.add_circle((0, 4, HEIGHT - 0.4), 0.3, dxfattribs={"layer": "LAMPADA"})
    msp.add_line((0, 4, HEIGHT - 0.4), (0, 4, HEIGHT), dxfattribs={"layer": "LAMPADA"})

    doc.header["$INSUNITS"] = 6  # metres
    doc.saveas(output)


if __name__ == "__main__":
    main()
