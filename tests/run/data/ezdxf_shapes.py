# Writes a model of curves for curve mode, one case per layer, with ezdxf:
#   ezdxf_shapes.py VERSION OUTPUT.dxf
# The eye stands at (0, 0, 1.5) looking along +Y; the cases lie in front of
# it, on the floor, on walls, on slanted planes, and across its plane.
import math, sys
import ezdxf

version, path = sys.argv[1], sys.argv[2]
doc = ezdxf.new(version)
msp = doc.modelspace()
modern = version != "R12"


def on(layer):
    if layer not in doc.layers:
        doc.layers.add(layer)
    return {"layer": layer}


# Circles and arcs: on the floor, on a wall facing the eye, on a side wall,
# slanted, close to the eye, and across the eye's plane.
msp.add_circle((0, 8, 0), 3, dxfattribs=on("circle_floor"))
msp.add_circle((1, 2, 10), 2.5, dxfattribs={**on("circle_wall"), "extrusion": (0, -1, 0)})
msp.add_circle((6, -4, 1), 2, dxfattribs={**on("circle_side"), "extrusion": (1, 0, 0)})
msp.add_circle((0.5, 1, 0), 3, dxfattribs={**on("circle_slanted"), "extrusion": (0.3, -0.5, 0.8)})
msp.add_circle((0, 0.5, 0.5), 2, dxfattribs=on("circle_across"))
msp.add_circle((0, 0.2, 1.5), 1, dxfattribs={**on("circle_close"), "extrusion": (0, 1, 0)})
msp.add_arc((2, 6, 0), 4, 30, 300, dxfattribs=on("arc_floor"))
msp.add_arc((1, 2, 12), 3, 300, 60, dxfattribs={**on("arc_wall_wrapping"), "extrusion": (0, -1, 0)})
msp.add_arc((0, 1, 0), 5, 200, 340, dxfattribs={**on("arc_behind"), "extrusion": (0, 0, -1)})
msp.add_arc((-1, 7, 0.5), 2, 10, 370, dxfattribs=on("arc_whole_past_turn"))

if modern:
    # Ellipses, full and partial, in several planes (major axis and
    # extrusion given in the world).
    msp.add_ellipse((0, 9, 1), (4, 0, 0), 0.4, dxfattribs=on("ellipse_floor_full"))
    msp.add_ellipse((1, 7, 2), (0, 0, 3), 0.6, 0.5, 4.0,
                    dxfattribs={**on("ellipse_wall_partial"), "extrusion": (0, -1, 0)})
    msp.add_ellipse((-3, 5, 0), (0, 2, 2), 0.3, 5.0, 1.0,
                    dxfattribs={**on("ellipse_slanted_wrapping"), "extrusion": (1, 0, 0)})
    msp.add_ellipse((0, 0.5, 1.5), (3, 0, 0), 0.5, dxfattribs={**on("ellipse_across"), "extrusion": (0, 0, 1)})
    # Whole turns as drawings write them: the end a little above 2 pi
    # (rounded to 12 digits), and pi to 3 pi.
    msp.add_ellipse((0, 12, 0.5), (3, 0, 0), 0.5, 0, 6.28318530718, dxfattribs=on("ellipse_whole_rounded"))
    msp.add_ellipse((-2, 10, 2), (2, 0, 0), 0.6, math.pi, 3 * math.pi,
                    dxfattribs={**on("ellipse_pi_to_three_pi"), "extrusion": (0, -1, 0)})
    # Bulges of both signs, open and closed, in and out of the world's plane.
    msp.add_lwpolyline([(0, 4, 0.5), (3, 4, -1.5), (3, 8, 0), (0, 8, 2)], format="xyb",
                       dxfattribs={**on("lwpolyline_bulges"), "elevation": 0.5})
    msp.add_lwpolyline([(-2, 1, 1), (2, 1, 1), (2, 5, -0.2)], format="xyb", close=True,
                       dxfattribs={**on("lwpolyline_wall_closed"), "extrusion": (0, -1, 0)})
    msp.add_lwpolyline([(-4, -1, 0.8), (4, 3, 0)], format="xyb", dxfattribs=on("lwpolyline_across"))
    # Splines: degree 2 and 3, rational, from fit points (with tangents or without).
    msp.add_open_spline([(0, 5, 0), (2, 7, 1), (4, 5, 3), (6, 9, 0)], degree=2, dxfattribs=on("spline_degree2"))
    msp.add_open_spline([(0, 5, 0), (2, 9, 2), (4, 4, 3), (6, 8, 0), (7, 6, -1)], degree=3,
                        dxfattribs=on("spline_degree3"))
    msp.add_rational_spline([(-3, 6, 0), (-3, 9, 0), (0, 9, 0), (3, 9, 0), (3, 6, 0)], [1, 0.5, 2, 0.5, 1],
                            degree=2, dxfattribs=on("spline_rational"))
    msp.add_spline([(0, 3, 0), (1, 5, 1), (3, 4, 2), (4, 7, 0), (6, 6, 1)], dxfattribs=on("spline_fit"))
    fit = msp.add_spline([(0, 3, 2), (2, 5, 3), (4, 3, 2)], dxfattribs=on("spline_fit_tangents"))
    fit.dxf.start_tangent = (0, 1, 0)
    fit.dxf.end_tangent = (1, 0, -1)
    msp.add_open_spline([(-3, -2, 1), (0, 2, 1), (3, 1, 1), (4, 3, 2)], degree=3, dxfattribs=on("spline_across"))

# A 2D polyline with bulges (every version has it).
poly = msp.add_polyline2d([(0, 5), (3, 5), (3, 9), (-1, 9)], dxfattribs={**on("polyline2d_bulges"), "elevation": (0, 0, 1)})
for vertex, bulge in zip(poly.vertices, (0.6, -0.4, 1.2, 0)):
    vertex.dxf.bulge = bulge
poly = msp.add_polyline2d([(1, 2), (3, 2), (3, 4)], close=True,
                          dxfattribs={**on("polyline2d_side_closed"), "extrusion": (1, 0, 0), "elevation": (0, 0, 3)})
for vertex, bulge in zip(poly.vertices, (-1, 0, 0.3)):
    vertex.dxf.bulge = bulge
doc.saveas(path)
