# ezdxf_curve_models.py VERSION OUTPUT
# Writes, with ezdxf, a model for curve mode about an eye at (0, 0, 1.5):
# lines far and near (one in a group, with extended data and every common
# attribute), one crossing the eye's plane and one behind it, planar 2D
# entities with extrusions other than the world's Z, faces, meshes, a text
# behind the eye and a block reference with attributes.
import sys
import ezdxf
from ezdxf_models import add_meshes

version, output = sys.argv[1:3]
doc = ezdxf.new(version)
msp = doc.modelspace()
doc.layers.add('MURI', color=5)
doc.linetypes.add('TRATTO', pattern=[0.6, 0.5, -0.1], description='Tratto __ __')
looks = {'layer': 'MURI', 'color': 3, 'linetype': 'TRATTO', 'ltscale': 2.0}
if version != 'R12':
    looks.update({'lineweight': 25, 'true_color': 0x336699})
far = msp.add_line((-1, 50, 0), (1, 50, 0.5), dxfattribs=looks)
near = msp.add_line((-10, 3, 0), (10, 3, 2), dxfattribs=looks)
msp.add_line((-2, -5, 0), (3, 10, 1))
msp.add_line((-2, -5, 0), (3, -1, 1))
msp.add_3dface([(-4, 6, -1), (4, 6, -1), (4, 6, 4), (-4, 6, 4)], dxfattribs={'invisible': 5})
msp.add_3dface([(-4, 2, 0), (4, 8, 0), (0, 9, 3), (0, 9, 3)])
msp.add_solid([(0, 5, 1), (2, 5, 1), (0, 7, 1), (2, 7, 1)], dxfattribs={'extrusion': (0, 0, -1)})
msp.add_trace([(5, 8), (7, 8), (5, 12), (7, 12)])
msp.add_polyline2d([(-3, 4), (3, 4), (3, 9), (-3, 9)], close=True,
                   dxfattribs={'elevation': (0, 0, 1.0), 'extrusion': (0, 0, -1)})
add_meshes(msp)
msp.add_text('dietro', dxfattribs={'insert': (1, -3, 2), 'height': 0.3})
msp.add_point((2.5, 20, -1))
door = doc.blocks.new(name='PORTA')
door.add_line((0, 0, 0), (0.9, 0, 2.1))
door.add_attdef('NUMERO', (0.1, 0, 1.0), dxfattribs={'height': 0.2})
ref = msp.add_blockref('PORTA', (3, 8, 0))
ref.add_auto_attribs({'NUMERO': '12'})
if version != 'R12':
    doc.appids.add('QUILMORA')
    near.set_xdata('QUILMORA', [(1000, 'spigolo'), (1040, 2.5)])
    msp.add_lwpolyline([(-3, 4), (3, 4), (3, 9), (-3, 9)], close=True,
                       dxfattribs={'elevation': 2, 'extrusion': (0, 0, -1)})
    msp.add_lwpolyline([(4, 0), (8, 1), (6, 3)], dxfattribs={'elevation': 3, 'extrusion': (1, 0, 0)})
    group = doc.groups.new('SPIGOLI')
    group.extend([near, far])
doc.saveas(output)
