#!/usr/bin/env bash
# Takes the screenshot of the main window kept in docs/ (and named by the
# desktop metadata): the desktop program on an X display of its own (Xvfb
# with a window manager, scripts/run-on-x.sh), the sample room projected,
# the whole screen saved. The projection is made in a scratch folder.
#
#   scripts/screenshot.sh [BUILD_DIR] [OUTPUT.png]   (default docs/finestra-principale.png)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
output=${2:-$root/docs/finestra-principale.png}
tool=$build/bin/quilmora-desktop-screenshot
[[ -x $tool ]] || { echo "missing $tool: run make build first" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$root/examples/stanza.dxf" "$scratch/stanza.dxf"
status=0
tool=$(realpath "$tool")
output=$(realpath -m "$output")
# From inside the scratch folder, so that the status lines show the models'
# own names.
(cd "$scratch" && "$root/scripts/run-on-x.sh" "$tool" stanza.dxf stanza-proiettata.dxf 5 0,0,1.6 3 "$output" --curves) ||
  status=$?
[[ $status == 77 ]] && { echo "no X server could be started: scripts/install-deps.sh test installs one" >&2; exit 1; }
[[ $status == 0 ]] || exit "$status"
echo "$output"
