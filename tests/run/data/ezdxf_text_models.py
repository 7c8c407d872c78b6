# ezdxf_text_models.py VERSION PATH
# Writes a model of texts for curve mode, each text's words its own: TEXTs
# on the floor, rotated with a width factor, aligned, on the back wall and
# on a side wall (other extrusions, the points in their object
# coordinates), one straight ahead of the eye; an ATTDEF; a SHAPE; an INSERT with an ATTRIB; TEXTs in blocks
# inserted scaled unevenly, rotated, on a wall; from R2000 on MTEXTs on the
# floor (rotated, with a box width) and on a wall (a direction, 11) and one
# in a block. Everything lies in front of an eye at (0, 0, 1.5).
import sys
import ezdxf

version, path = sys.argv[1], sys.argv[2]
doc = ezdxf.new(version)
msp = doc.modelspace()

msp.add_text('sul pavimento', dxfattribs={'insert': (1, 10, 0), 'height': 0.5})
msp.add_text('ruotato e stretto', dxfattribs={'insert': (-2, 12, 0.3), 'height': 0.4, 'rotation': 35, 'width': 0.8})
aligned = msp.add_text('allineato a destra', dxfattribs={'insert': (3, 9, 0), 'height': 0.3, 'rotation': 300})
aligned.set_pos((3, 9, 0), (4, 8, 0), align='BOTTOM_RIGHT')
# The back wall's object coordinates (extrusion 0, -1, 0): X the world's
# X, Y the world's Z, Z the world's -Y; the side wall's (1, 0, 0): X the
# world's Y, Y the world's Z.
msp.add_text('sulla parete', dxfattribs={'insert': (1, 2, -15), 'height': 0.3, 'rotation': 10,
                                        'extrusion': (0, -1, 0)})
msp.add_text('di fronte', dxfattribs={'insert': (0, 1.5, -15), 'height': 0.3, 'extrusion': (0, -1, 0)})
msp.add_shape('CASETTA', (-1, 9, 0.5), 0.4, dxfattribs={'rotation': 25, 'xscale': 0.7})
msp.add_text('parete laterale', dxfattribs={'insert': (6, 2.5, 3), 'height': 0.4, 'extrusion': (1, 0, 0)})
msp.add_attdef('CODICE', (0, 9, 1), text='definizione', dxfattribs={'height': 0.25, 'rotation': 80})

label = doc.blocks.new('TARGA', base_point=(0, 0, 0))
label.add_line((0, 0, 0), (1, 0, 0))
label.add_text('nel blocco', dxfattribs={'insert': (0.2, 0.1, 0), 'height': 0.2, 'rotation': 15, 'width': 1.2})
plate = doc.blocks.new('LAPIDE', base_point=(0, 0, 0))
plate.add_text('blocco sul muro', dxfattribs={'insert': (0, 0.5, 0), 'height': 0.3})
msp.add_blockref('TARGA', (-1, 14, 0.5), dxfattribs={'xscale': 2, 'yscale': 1.5, 'zscale': 1, 'rotation': 30})
msp.add_blockref('LAPIDE', (-3, 2, -20), dxfattribs={'extrusion': (0, -1, 0), 'rotation': 5, 'xscale': 0.5,
                                                    'yscale': 0.5, 'zscale': 0.5})
frame = doc.blocks.new('CORNICE', base_point=(0, 0, 0))
frame.add_line((0, 0, 0), (1, 0, 0))
tagged = msp.add_blockref('CORNICE', (2, 16, 0))
tagged.add_attrib('NUMERO', 'attributo', (2, 16.5, 0), dxfattribs={'height': 0.3, 'rotation': 5})

if version != 'R12':
    msp.add_mtext('testo lungo sul pavimento', dxfattribs={'insert': (2, 11, 0), 'char_height': 0.3, 'width': 2.0,
                                                          'rotation': 20})
    msp.add_mtext('nota sul muro', dxfattribs={'insert': (-1, 18, 1), 'char_height': 0.25, 'width': 1.5,
                                               'extrusion': (0, -1, 0), 'text_direction': (1, 0, 1)})
    note = doc.blocks.new('NOTA', base_point=(0, 0, 0))
    note.add_mtext('nota nel blocco', dxfattribs={'insert': (0, 0, 0), 'char_height': 0.2, 'width': 1.0})
    msp.add_blockref('NOTA', (0, 13, 2), dxfattribs={'rotation': 60, 'xscale': 1.5, 'yscale': 1.5, 'zscale': 1.5})
doc.saveas(path)
