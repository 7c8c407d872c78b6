#!/usr/bin/env bash
# Projects the bundled sample model with the batch command and says where the
# results went. The sample is copied into BUILD/demo/ first and the copy is
# projected: the history file is written beside the input, so the model in
# examples/ is never touched.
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

echo "Projecting the sample model examples/casa.dxf (kind 9, centre 5,-2,1.6, radius 10) in $demo/"
echo
"$cli" --force --listing --kind 9 --centre 5,-2,1.6 --radius 10 "$demo/casa.dxf" "$demo/casa-proiettata.dxf"
echo
echo "Output model:   $demo/casa-proiettata.dxf"
echo "History file:   $demo/casa.hst"
echo "Parameter file: $demo/casa-proiettata.prp"
echo "Point listing:  $demo/casa-proiettata.cdr"
