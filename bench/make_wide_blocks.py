# make_wide_blocks.py MEGABYTES OUT.dxf
# A model whose BLOCKS section is about MEGABYTES long (blocks of lines,
# 3DFACEs and a POLYLINE with its vertices) and whose entity section inserts
# a few of them once: the memory curve mode holds for the blocks it reads.
import random, sys

megabytes, path = float(sys.argv[1]), sys.argv[2]
random.seed(11)
out = []
def tag(code, value):
    out.append('%3d\n%s\n' % (code, value))
def coord(v):
    return '%.6f' % v
tag(0, 'SECTION'); tag(2, 'HEADER'); tag(9, '$ACADVER'); tag(1, 'AC1009'); tag(0, 'ENDSEC')
tag(0, 'SECTION'); tag(2, 'BLOCKS')
size = 0
target = megabytes * 1e6
n = 0
while size < target:
    start = len(out)
    tag(0, 'BLOCK'); tag(8, '0'); tag(2, 'B%d' % n); tag(70, 0)
    tag(10, '0.0'); tag(20, '0.0'); tag(30, '0.0')
    for i in range(40):
        tag(0, 'LINE'); tag(8, '0'); tag(62, 0)
        for c in (10, 20, 30, 11, 21, 31):
            tag(c, coord(random.uniform(0, 10)))
    for i in range(10):
        tag(0, '3DFACE'); tag(8, 'MURI')
        for c in range(10, 14):
            tag(c, coord(random.uniform(0, 10))); tag(c + 10, coord(random.uniform(0, 10))); tag(c + 20, coord(0))
    tag(0, 'POLYLINE'); tag(8, '0'); tag(66, 1); tag(10, '0.0'); tag(20, '0.0'); tag(30, '0.0'); tag(70, 8)
    for i in range(20):
        tag(0, 'VERTEX'); tag(8, '0')
        for c in (10, 20, 30):
            tag(c, coord(random.uniform(0, 10)))
        tag(70, 32)
    tag(0, 'SEQEND'); tag(8, '0')
    tag(0, 'ENDBLK'); tag(8, '0')
    size += sum(len(t) for t in out[start:])
    n += 1
tag(0, 'ENDSEC')
tag(0, 'SECTION'); tag(2, 'ENTITIES')
for i in range(min(n, 20)):
    tag(0, 'INSERT'); tag(8, '0'); tag(2, 'B%d' % (i * max(1, n // 20))); tag(10, coord(500 + i)); tag(20, '600.0'); tag(30, '0.0')
tag(0, 'ENDSEC'); tag(0, 'EOF')
with open(path, 'w', newline='\n') as f:
    f.write(''.join(out))
