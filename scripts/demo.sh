#!/usr/bin/env bash
# Projects the two bundled sample models with the batch command and says where
# the results went: the house in the specified mode, the room around the eye
# in curve mode with a picture of the result. Each sample is copied into
# BUILD/demo/ first and the copy is projected: the history file is written
# beside the input, so the models in examples/ are never touched.
#
#   scripts/demo.sh [BUILD_DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
cli=$build/bin/quilmora-cli
[[ -x $cli ]] || { echo "missing $cli: run make build first" >&2; exit 1; }

demo=$build/demo
rm -rf "$demo"
mkdir -p "$demo"
cp "$root/examples/casa.dxf" "$demo/casa.dxf"
cp "$root/examples/stanza.dxf" "$demo/stanza.dxf"

echo "1. The house examples/casa.dxf, kind 9, centre 5,-2,1.6, radius 10, every point moved (the specified mode):"
echo
"$cli" --force --listing --kind 9 --centre 5,-2,1.6 --radius 10 "$demo/casa.dxf" "$demo/casa-proiettata.dxf"
echo
echo "Output model:   $demo/casa-proiettata.dxf"
echo "History file:   $demo/casa.hst"
echo "Parameter file: $demo/casa-proiettata.prp"
echo "Point listing:  $demo/casa-proiettata.cdr"
echo
echo "2. The room examples/stanza.dxf around the eye, kind 5 (the panorama), centre 0,0,1.6, radius 3, in curve mode (--curves):"
echo
"$cli" --force --curves --kind 5 --centre 0,0,1.6 --radius 3 --picture "$demo/stanza-proiettata.png" \
  --picture-frame "$demo/stanza.dxf" "$demo/stanza-proiettata.dxf"
echo
echo "Output model:   $demo/stanza-proiettata.dxf"
echo "History file:   $demo/stanza.hst"
echo "Parameter file: $demo/stanza-proiettata.prp"
echo "Picture:        $demo/stanza-proiettata.png"
echo
echo "Look at the picture: the room's verticals stay straight while its floor lines and beams, straight in the model, come out as waves round the eye, as a panorama unrolls them."
