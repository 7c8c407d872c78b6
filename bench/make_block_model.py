# make_block_model.py INSERTS BLOCKS.dxf EXPLODED.dxf
# The curve-mode benchmark of blocks: a model whose entities are mostly
# INSERTs of three blocks (lines, faces, a closed LWPOLYLINE, a circle, a
# line on layer 0 in BYBLOCK colour), scattered in front of the eye at
# (500, 500, 20) with their own rotations and scales, a few plain lines
# among them; and the same model exploded by ezdxf, the same geometry as
# plain entities.
import random, sys
import ezdxf

count, blocks_path, exploded_path = int(sys.argv[1]), sys.argv[2], sys.argv[3]
random.seed(7)
doc = ezdxf.new('R2000')
doc.layers.new('MURI', dxfattribs={'color': 3})
for name, size in (('SEDIA', 0.5), ('TAVOLO', 1.5), ('ARMADIO', 1)):
    block = doc.blocks.new(name, base_point=(0, 0, 0))
    for i in range(6):
        block.add_line((0, 0, i * size / 6), (size, 0, i * size / 6), dxfattribs={'layer': '0', 'color': 0})
    block.add_3dface([(0, 0, 0), (size, 0, 0), (size, size, 0), (0, size, 0)], dxfattribs={'layer': 'MURI'})
    block.add_3dface([(0, 0, size), (size, 0, size), (size, size, size), (0, size, size)], dxfattribs={'layer': '0'})
    block.add_lwpolyline([(0, 0), (size, 0), (size, size), (0, size)], close=True, dxfattribs={'layer': '0'})
    block.add_circle((size / 2, size / 2), size / 3, dxfattribs={'layer': '0'})
msp = doc.modelspace()
names = ['SEDIA', 'TAVOLO', 'ARMADIO']
for i in range(count):
    x, y = random.uniform(0, 1000), random.uniform(520, 1500)
    if i % 20 == 0:
        msp.add_line((x, y, 0), (x + 5, y + 1, 2), dxfattribs={'layer': 'MURI'})
        continue
    s = random.uniform(0.5, 2)
    msp.add_blockref(random.choice(names), (x, y, random.uniform(0, 10)),
                     dxfattribs={'layer': 'MURI', 'color': 1 + i % 7, 'rotation': random.uniform(0, 360),
                                 'xscale': s, 'yscale': s, 'zscale': s})
doc.saveas(blocks_path)
for insert in list(msp.query('INSERT')):
    insert.explode()
doc.saveas(exploded_path)
