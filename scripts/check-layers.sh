#!/usr/bin/env bash
# Checks that the libraries lean one way, by what each folder of src/
# includes: the parameters know no platform and no shell; the windowing
# platform (its Qt implementation too) knows no picture, no run, no
# parameters and no DXF; the run, the job, the picture, the batch command and the
# layers below them know no platform and no shell; nothing in src/ reaches
# into the tests' support. Prints every include that leans the wrong way.
#
#   scripts/check-layers.sh [SOURCE_DIR]
set -euo pipefail

root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root/src"

# folder, then the folders of src/ (and tests/support) it must not include.
rules=(
  "params:platform app cli run job picture support"
  "platform:picture run params dxf curves entities app cli support"
  "run:platform app cli job support"
  "job:platform app cli support"
  "picture:platform app cli job run support"
  "cli:platform app support"
  "geometry textio dxf curves entities:platform app cli job support"
  "entities:run picture params"
  "visibility:textio dxf curves entities params run job picture platform app cli support"
  "app:support"
)

status=0
for rule in "${rules[@]}"; do
  folders=${rule%%:*}
  forbidden=${rule#*:}
  pattern="#include \"($(tr ' ' '|' <<<"$forbidden"))/"
  for folder in $folders; do
    [[ -d $folder ]] || continue
    if found=$(grep -rnE "$pattern" "$folder" --include='*.h' --include='*.cpp'); then
      echo "src/$folder leans the wrong way:" >&2
      sed 's/^/  src\//' <<<"$found" >&2
      status=1
    fi
  done
done
[[ $status == 0 ]] && echo "the libraries lean one way"
exit "$status"
