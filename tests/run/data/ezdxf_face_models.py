# ezdxf_face_models.py OUTPUT
# Writes an R2018 model of every kind of face curve mode takes, about an eye
# at 0,0,1.5: 3DFACE walls (one crossing the eye's plane, one with hidden
# edges), a SOLID, a polyface and a polygon mesh, a MESH (a cube and a
# pentagon prism, faces of four and five corners) and a circle with a
# thickness.
import sys
import ezdxf
from ezdxf.render import forms

doc = ezdxf.new('R2018')
msp = doc.modelspace()
msp.add_3dface([(-4, 6, 0), (4, 6, 0), (4, 6, 3), (-4, 6, 3)])
msp.add_3dface([(-4, -2, 0), (-4, 6, 0), (-4, 6, 3), (-4, -2, 3)], dxfattribs={'invisible': 5})
msp.add_solid([(1, 3, 0), (2, 3, 0), (1, 4, 0), (2, 4, 0)])
face = msp.add_polyface()
face.append_faces([[(0, 5, 0), (1, 5, 0), (1, 5, 1), (0, 5, 1)], [(1, 5, 0), (2, 5.5, 0), (1, 5, 1)]])
mesh = msp.add_polymesh(size=(3, 4))
for m in range(3):
    for n in range(4):
        mesh.set_mesh_vertex((m, n), (m - 1, 4 + n * 0.5, 0.2 * m * n))
forms.cube().scale_uniform(0.8).translate(-1.5, 3, 0.4).render_mesh(msp)
prism = forms.extrude(forms.circle(5, radius=0.5, close=True), [(2, 5, 0), (2, 5, 1)], close=True)
prism.render_mesh(msp)
pentagon = ezdxf.render.MeshBuilder()
pentagon.add_face([(2, 7, 0), (3, 7, 0.5), (3, 7, 1.5), (2, 7, 2), (1.5, 7, 1)])
pentagon.render_mesh(msp)
msp.add_circle((0, 4, 0), 0.6, dxfattribs={'thickness': 0.75})
doc.saveas(sys.argv[1])
