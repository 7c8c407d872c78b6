#!/usr/bin/env bash
# Regenerates the gallery (docs/gallery/, and those of its pictures the
# Italian guide shows): the room of examples/stanza.dxf
# projected with each of the twelve kinds in curve mode, and once aimed at a
# corner; the room and the house of examples/casa.dxf seen from outside with
# their hidden lines removed, kinds 2 and 5; each picture made by
# the batch command itself. The projections are written in a scratch folder
# (their history file beside a copy of the room); only the pictures are kept.
#
#   scripts/gallery.sh [BUILD_DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
cli=$build/bin/quilmora-cli
[[ -x $cli ]] || { echo "missing $cli: run make build first" >&2; exit 1; }
centre=${CENTRE:-0,0,1.6}
radius=${RADIUS:-3}
width=${WIDTH:-900}

gallery=$root/docs/gallery
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$gallery"
cp "$root/examples/stanza.dxf" "$scratch/stanza.dxf"
for kind in $(seq 1 12); do
  name=$(printf 'tipo-%02d' "$kind")
  "$cli" --force --curves --kind "$kind" --centre "$centre" --radius "$radius" \
    --picture "$gallery/$name.png" --picture-size "$width" --picture-frame \
    "$scratch/stanza.dxf" "$scratch/$name.dxf" >/dev/null
  echo "$gallery/$name.png"
done
# An aimed view: from the room's middle, looking at its far upper corner
# (kind 2); in the gallery, the README and the guide.
"$cli" --force --curves --kind 2 --centre "$centre" --radius "$radius" --look-at 5,8,3.2 \
  --picture "$gallery/mira-angolo.png" --picture-size "$width" --picture-frame \
  "$scratch/stanza.dxf" "$scratch/mira-angolo.dxf" >/dev/null
echo "$gallery/mira-angolo.png"
cp "$gallery/mira-angolo.png" "$root/docs/help/figure/mira-angolo.png"
echo "$root/docs/help/figure/mira-angolo.png"
# The perspective guides over the room, in kind 2, every 15 degrees.
"$cli" --force --curves --guides --guides-step 15 --kind 2 --centre "$centre" --radius "$radius" \
  --picture "$gallery/guide-02.png" --picture-size "$width" \
  "$scratch/stanza.dxf" "$scratch/guide-02.dxf" >/dev/null
echo "$gallery/guide-02.png"
# Hidden lines removed (--hidden-lines remove), kinds 2 and 5: the room from
# its usual eye, and the house from outside, above its roof's ridge and off
# its front left corner, looking at its middle.
cp "$root/examples/casa.dxf" "$scratch/casa.dxf"
for kind in 2 5; do
  name=$(printf 'nascoste-stanza-%02d' "$kind")
  "$cli" --force --curves --kind "$kind" --centre "$centre" --radius "$radius" --hidden-lines remove \
    --picture "$gallery/$name.png" --picture-size "$width" --picture-frame \
    "$scratch/stanza.dxf" "$scratch/$name.dxf" >/dev/null
  echo "$gallery/$name.png"
  name=$(printf 'nascoste-casa-%02d' "$kind")
  "$cli" --force --curves --kind "$kind" --centre -1,1,10 --radius 6 --look-at 5,10,3 --hidden-lines remove \
    --picture "$gallery/$name.png" --picture-size "$width" --picture-frame \
    "$scratch/casa.dxf" "$scratch/$name.dxf" >/dev/null
  echo "$gallery/$name.png"
done
cp "$gallery/nascoste-casa-05.png" "$root/docs/help/figure/linee-nascoste.png"
echo "$root/docs/help/figure/linee-nascoste.png"
# Two of them also illustrate curve mode in the program's own guide.
for kind in 05 09; do
  cp "$gallery/tipo-$kind.png" "$root/docs/help/figure/modo-curve-$kind.png"
  echo "$root/docs/help/figure/modo-curve-$kind.png"
done
