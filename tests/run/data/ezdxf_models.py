# ezdxf_models.py VERSION FORM OUTPUT
# Writes a model the way a CAD program does, with ezdxf: VERSION is an ezdxf
# DXF version (R12, R2000, R2018...), FORM how its lines are then written:
#   lf               as ezdxf writes them (LF line ends, codes right-aligned)
#   crlf, cr         with CR LF or CR-only line ends
#   bare_codes       group codes without leading blanks, CR LF
#   trailing_blanks  blanks after every group code and every coordinate
#                    value, LF
import sys
import ezdxf


def add_meshes(msp):
    """A polygon mesh of 3 by 4 vertices and a polyface of two faces."""
    mesh = msp.add_polymesh(size=(3, 4))
    for m in range(3):
        for n in range(4):
            mesh.set_mesh_vertex((m, n), (m * 2.0 - 3, 10 + n, (m * n) % 3 - 0.5))
    face = msp.add_polyface()
    face.append_face([(0, 4, 0), (1, 4, 0), (1, 5, 1)])
    face.append_face([(1, 4, 0), (1, 5, 1), (0, 5, 1), (-0.5, 4.5, 0.5)])


def build(version):
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    door = doc.blocks.new(name='PORTA')
    door.add_line((0, 0, 0), (0.9, 0, 2.1))
    door.add_attdef('NUMERO', (0.1, 0, 1.0), dxfattribs={'height': 0.2})
    msp.add_3dface([(0, 6, 0), (10, 6, 0), (10, 6, 6), (0, 6, 6)])
    msp.add_line((1, 8, 0.5), (9, 12, 4.25))
    msp.add_point((2.5, 20, -1))
    msp.add_polyline3d([(0, 5, 0), (2, 7, 1), (4, 9, 3)])
    add_meshes(msp)
    door_ref = msp.add_blockref('PORTA', (3, 8, 0))
    door_ref.add_auto_attribs({'NUMERO': '12'})
    # A text line longer than 255 characters, with letters of the Western
    # code page (R12 and R2000) or of UTF-8 (R2007 and later).
    msp.add_text('Facciata nord, città vecchia: ' + 'perché più lunga ' * 20,
                 dxfattribs={'layer': '12', 'insert': (1, 10, 2), 'height': 0.3})
    if version != 'R12':
        msp.add_lwpolyline([(1, 7), (3, 7.5, 0, 0, 0.5), (5, 9)], dxfattribs={'elevation': 1.5})
        msp.add_mtext('Pianta del piano terra\\P' + 'àèéìòù ΑΒΓ 建筑 ' * 40,
                      dxfattribs={'insert': (-2, 15, 3), 'char_height': 0.25})
    return doc


def rewrite(lines, form):
    """The model's lines in another form; lines pair as group code, value."""
    codes = lines[0::2]
    values = lines[1::2]
    if form == 'bare_codes':
        codes = [c.lstrip(' ') for c in codes]
    if form == 'trailing_blanks':
        for i, code in enumerate(codes):
            number = int(code)
            if 10 <= number < 40:
                values[i] += '   '
        codes = [c + '  ' for c in codes]
    out = []
    for code, value in zip(codes, values):
        out += [code, value]
    end = {'lf': '\n', 'crlf': '\r\n', 'cr': '\r', 'bare_codes': '\r\n', 'trailing_blanks': '\n'}[form]
    return end.join(out) + end


if __name__ == '__main__':
    version, form, output = sys.argv[1:4]
    build(version).saveas(output)
    if form != 'lf':
        with open(output, 'rb') as f:
            lines = f.read().decode('latin-1').split('\n')
        if lines[-1] == '':
            lines.pop()
        with open(output, 'wb') as f:
            f.write(rewrite(lines, form).encode('latin-1'))
