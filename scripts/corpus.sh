#!/usr/bin/env bash
# Every drawing of LibreCAD's library (Debian's librecad-data, read where it
# is installed) through the batch command in curve mode, for kinds 2 and 5,
# with the eye and radius chosen from each drawing's extents; each output
# loaded and audited in ezdxf, and every circle, arc, ellipse, line,
# polyline, spline and hatch boundary of the drawing, blocks included,
# checked against its exact picture (tests/run/data/ezdxf_corpus_check.py).
# Prints the table of drawings, entities, curves checked, failures by cause
# and time, and the command that reproduces each failure; fails if any.
#
#   scripts/corpus.sh [BUILD_DIR] [DRAWING...]
#
# DRAWINGS relative to the library are taken from it; without any, all of
# them. JOBS drawings at once (default and at most 6), each run given
# 60 s (beyond, a hang); KINDS (default "2 5"). The outputs stay in
# BUILD_DIR/corpus/ (or CORPUS_WORK). Exits 77 when the library or python3
# with ezdxf is not installed, 1 under CI (scripts/needed-tool.sh).
set -euo pipefail

build=${1:-build}
shift || true
library=${CORPUS_LIBRARY:-/usr/share/librecad/library}
jobs=${JOBS:-6}
(( jobs > 6 )) && jobs=6
kinds=${KINDS:-2 5}
work=${CORPUS_WORK:-$build/corpus}
here=$(cd "$(dirname "$0")/.." && pwd)
checker=$here/tests/run/data/ezdxf_corpus_check.py
cli=$build/bin/quilmora-cli

source "$here/scripts/needed-tool.sh"
if [[ ! -d $library ]]; then
  missing "LibreCAD's library is not installed ($library, librecad-data)"
fi
if [[ ! -x $cli ]]; then
  echo "No batch command at $cli: build first (make build)" >&2
  exit 1
fi
if ! /usr/bin/python3 -c 'import ezdxf' 2>/dev/null; then
  missing "python3 with ezdxf is not installed (python3-ezdxf)"
fi

rm -rf "$work"
mkdir -p "$work"
listing=$work/drawings.txt
if [[ $# -gt 0 ]]; then
  for drawing in "$@"; do
    [[ $drawing == /* ]] || drawing=$library/$drawing
    [[ -f $drawing ]] || { echo "No drawing $drawing" >&2; exit 1; }
    echo "$drawing"
  done >"$listing"
else
  find "$library" -name '*.dxf' -type f | sort >"$listing"
fi
count=$(wc -l <"$listing")
echo "$count drawings, kinds $kinds, $jobs at once, outputs in $work"

started=$EPOCHREALTIME
# (the checker limits each run of the command to 60 s; the whole check of
# one drawing to 10 minutes)
tr '\n' '\0' <"$listing" |
  xargs -0 -P "$jobs" -I '{}' timeout 600 /usr/bin/python3 "$checker" "$cli" "$work" '{}' $kinds || true
/usr/bin/python3 "$checker" --summary "$work" "$listing" "$started"
