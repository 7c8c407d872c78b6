# ezdxf_block_models.py VERSION PATH
# Writes a model of inserted blocks for curve mode: a block nested in
# another, scaled, mirrored and rotated; an array of columns and rows; a
# block on walls (other extrusions; the insertion point in their object
# coordinates); layer 0 and BYBLOCK entities; an
# attribute and an attribute definition; a block the model does not define;
# a DIMENSION; from R2000 on a LEADER, a 3DSOLID, MLINEs (one closed) and
# HATCHes with every kind of boundary (one on a wall); a line of paper space.
# Everything lies in front of an eye at (0, 0, 1.5).
import sys
import ezdxf

version, path = sys.argv[1], sys.argv[2]
doc = ezdxf.new(version)
doc.layers.new('MURI', dxfattribs={'color': 3})
doc.layers.new('ARREDI', dxfattribs={'color': 5})
msp = doc.modelspace()

door = doc.blocks.new('PORTA', base_point=(0.5, 0, 0))
door.add_line((0, 0, 0), (1, 0, 0), dxfattribs={'layer': '0', 'color': 0})
door.add_line((1, 0, 0), (1, 0, 2), dxfattribs={'layer': 'ARREDI'})
if version == 'R12':
    door.add_polyline2d([(0, 0), (1, 0), (1, 1), (0, 1)], close=True, dxfattribs={'layer': '0', 'elevation': (0, 0, 0.5)})
else:
    door.add_lwpolyline([(0, 0), (1, 0), (1, 1), (0, 1)], close=True, dxfattribs={'layer': '0', 'elevation': 0.5})
door.add_polyline3d([(0, 0, 0), (0.5, 0.5, 1), (1, 0, 2)], dxfattribs={'layer': '0'})
door.add_3dface([(0, 0, 0), (1, 0, 0), (1, 0, 1), (0, 0, 1)], dxfattribs={'layer': 'ARREDI'})
door.add_circle((0.5, 0.5), 0.25, dxfattribs={'layer': '0'})
door.add_arc((0.5, 0.5), 0.4, 10, 200, dxfattribs={'layer': 'ARREDI'})
if version != 'R12':
    door.add_ellipse((0.5, 0.5, 1), major_axis=(0.3, 0.1, 0), ratio=0.5, dxfattribs={'layer': '0'})
    door.add_spline([(0, 0, 0), (0.3, 0.6, 0.5), (0.7, 0.2, 1), (1, 1, 1.5)], dxfattribs={'layer': '0'})
    door.add_lwpolyline([(0, 1, 0, 0, 0.5), (1, 1, 0, 0, -1), (1, 1.5)], format='xyseb', dxfattribs={'layer': '0'})
door.add_attdef('NUMERO', (0, 0, 2.2), dxfattribs={'height': 0.2})

room = doc.blocks.new('STANZA', base_point=(0, 0, 0))
room.add_line((-2, 0, 0), (2, 0, 0), dxfattribs={'layer': '0'})
room.add_blockref('PORTA', (1, 1, 0), dxfattribs={'xscale': 2, 'yscale': -1, 'rotation': 30, 'color': 0})

house = doc.blocks.new('CASA', base_point=(0, 0, 0))
house.add_blockref('STANZA', (0, 3, 0), dxfattribs={'rotation': 90, 'xscale': 0.5, 'yscale': 0.5, 'zscale': 0.5})

msp.add_blockref('STANZA', (0, 40, 0), dxfattribs={'layer': 'MURI', 'color': 1, 'rotation': 15, 'xscale': 1.5,
                                                   'yscale': 1.5, 'zscale': 1.5})
msp.add_blockref('CASA', (-3, 35, 1), dxfattribs={'layer': 'MURI'})
msp.add_blockref('PORTA', (-5, 30, 0), dxfattribs={'layer': 'ARREDI', 'rotation': 20, 'column_count': 3,
                                                   'row_count': 2, 'column_spacing': 4, 'row_spacing': 5})
msp.add_blockref('PORTA', (35, 0, 2), dxfattribs={'extrusion': (1, 0, 0), 'rotation': 10})
msp.add_blockref('PORTA', (1, 0.5, -33), dxfattribs={'extrusion': (0, -1, 0), 'color': 4})
tagged = msp.add_blockref('PORTA', (-2, 28, 0), dxfattribs={'layer': 'MURI'})
tagged.add_attrib('NUMERO', '12', (-2, 28, 2.2), dxfattribs={'height': 0.2})
tagged.add_attrib('NASCOSTO', 'x', (-2, 28, 2.5), dxfattribs={'height': 0.2, 'flags': 1})
msp.add_line((0, 25, 0), (1, 25, 0), dxfattribs={'layer': 'MURI'})
dimension = msp.add_linear_dim(base=(0, 45, 0), p1=(-2, 44, 0), p2=(3, 44, 0), dxfattribs={'layer': 'MURI'})
dimension.render()
if version != 'R12':
    msp.add_leader([(0, 30, 0), (1, 31, 0), (3, 31, 0)], dxfattribs={'layer': 'MURI'})
    msp.add_3dsolid(dxfattribs={'layer': 'MURI'})
    msp.add_mline([(-3, 32, 0), (0, 33, 0.5), (2, 31, 1)], dxfattribs={'layer': 'MURI', 'scale_factor': 0.4})
    closed = msp.add_mline([(4, 30, 0), (6, 30, 0), (6, 32, 0)], dxfattribs={'layer': 'ARREDI'})
    closed.close(True)
    hatch = msp.add_hatch(color=2, dxfattribs={'layer': 'ARREDI', 'elevation': (0, 0, 0.5)})
    hatch.paths.add_polyline_path([(-4, 27, 0), (-2, 27, 0.5), (-2, 29, 0), (-4, 29, 0)], is_closed=True)
    edges = hatch.paths.add_edge_path()
    edges.add_line((0, 27), (2, 27))
    edges.add_arc((2, 28), 1, -90, 90, ccw=True)
    edges.add_ellipse((1, 29), major_axis=(1, 0), ratio=0.5, start_angle=0, end_angle=180, ccw=True)
    edges.add_line((0, 29), (0, 27))
    loop = hatch.paths.add_edge_path()
    loop.add_arc((5, 26), 0.5, 0, 180, ccw=False)
    loop.add_spline(control_points=[(4.5, 26), (4.7, 25), (5.3, 25.2), (5.5, 26)], degree=3)
    clockwise = hatch.paths.add_edge_path()
    clockwise.add_ellipse((8, 27), major_axis=(0, 1), ratio=0.4, start_angle=30, end_angle=300, ccw=False)
    clockwise.add_line(clockwise.edges[0].start_point, clockwise.edges[0].end_point)
    wall = msp.add_hatch(color=1, dxfattribs={'layer': 'MURI', 'extrusion': (0, -1, 0), 'elevation': (0, 0, -26)})
    wall.paths.add_polyline_path([(0, 0, 0), (1, 0, 1), (1, 1, 0), (0, 1, 0)], is_closed=True)
doc.layout('Layout1').add_line((0, 0), (10, 10))
doc.saveas(path)

# The block the model does not define, as a damaged model refers to it.
text = open(path, newline='').read()
marker = '  0\nLINE\n'
insert = '  0\nINSERT\n  8\nMURI\n  2\nMANCANTE\n 10\n0.0\n 20\n50.0\n 30\n0.0\n'
at = text.index('ENTITIES\n') + len('ENTITIES\n')
open(path, 'w', newline='').write(text[:at] + insert + text[at:])
