#!/usr/bin/env bash
# Curve mode's outputs, byte for byte, against those of an earlier build:
# every curve-mode model the tests and samples hold (tests/run/data,
# tests/fuzz/seeds/curve_mode, examples/, the models the ezdxf helpers of
# tests/run/data write, and a share of LibreCAD's library when installed),
# for kinds 1, 3, 5, 8, 9 and 12, then for kind 5 with --faces grid, mesh
# and outline, --flat, --listing and a PNG and an SVG picture.
#
#   scripts/curve-identity.sh record BUILD_DIR WORK   # keep the outputs
#   scripts/curve-identity.sh compare BUILD_DIR WORK  # compare with them
#
# `record` writes the models (generated once, kept in WORK/models so both
# builds read the same files) and WORK/expected; `compare` writes
# WORK/actual and lists every file that differs (a listing but for its
# date line). JOBS runs at once (default 5). OPTIONS are added to every run
# (e.g. OPTIONS="--threads 3", against a record made with --threads 1);
# HIDDEN=1 adds runs with --hidden-lines (remove, and layer with a PNG) and a
# PDF picture (its creation date left out of the comparison).
set -euo pipefail

mode=$1
build=$(cd "$2" && pwd)
work=$3
here=$(cd "$(dirname "$0")/.." && pwd)
cli=$build/bin/quilmora-cli
jobs=${JOBS:-5}
library=${CORPUS_LIBRARY:-/usr/share/librecad/library}
[[ -x $cli ]] || { echo "No batch command at $cli" >&2; exit 1; }
mkdir -p "$work"
work=$(cd "$work" && pwd)
models=$work/models

case $mode in
  record) target=$work/expected ;;
  compare) target=$work/actual ;;
  *) echo "record or compare" >&2; exit 64 ;;
esac

if [[ $mode == record ]]; then
  rm -rf "$models"
  mkdir -p "$models"
  for f in "$here"/tests/run/data/*.dxf "$here"/tests/fuzz/seeds/curve_mode/* "$here"/examples/*.dxf; do
    cp "$f" "$models/$(basename "${f%.dxf}").dxf"
  done
  data=$here/tests/run/data
  for v in R12 R2000 R2018; do
    /usr/bin/python3 "$data/ezdxf_curve_models.py" "$v" "$models/gen_curve_$v.dxf"
    /usr/bin/python3 "$data/ezdxf_block_models.py" "$v" "$models/gen_block_$v.dxf"
    /usr/bin/python3 "$data/ezdxf_text_models.py" "$v" "$models/gen_text_$v.dxf"
    /usr/bin/python3 "$data/ezdxf_shapes.py" "$v" "$models/gen_shapes_$v.dxf"
  done
  /usr/bin/python3 "$data/ezdxf_face_models.py" "$models/gen_faces.dxf"
  if [[ -d $library ]]; then
    # Every eighth drawing of the library, in a stable order.
    find "$library" -name '*.dxf' -type f | sort | awk 'NR % 8 == 1' | while read -r d; do
      name=lib_$(echo "${d#"$library"/}" | tr '/ ' '__')
      cp "$d" "$models/$name"
    done
  fi
fi

# The eye and radius of a model: S/2 in front of and above the middle of its
# head's extents (S their largest side), radius S/2; 0,0,1.5 and 3 without.
eye() {
  /usr/bin/python3 - "$1" <<'PY'
import sys
lines = open(sys.argv[1], 'rb').read().decode('latin-1').splitlines()
vals = {}
for i in range(len(lines) - 1):
    if lines[i].strip() == '9' and lines[i + 1].strip() in ('$EXTMIN', '$EXTMAX'):
        name, j, v = lines[i + 1].strip(), i + 2, []
        while j + 1 < len(lines) and lines[j].strip() in ('10', '20', '30'):
            try: v.append(float(lines[j + 1]))
            except ValueError: pass
            j += 2
        vals[name] = v
lo, hi = vals.get('$EXTMIN', []), vals.get('$EXTMAX', [])
ok = len(lo) == 3 and len(hi) == 3 and all(abs(x) < 1e12 for x in lo + hi) and all(h > l for h, l in zip(hi[:2], lo[:2]))
if not ok:
    print('0,0,1.5 3'); sys.exit()
s = max(h - l for h, l in zip(hi, lo))
mx, mz = (lo[0] + hi[0]) / 2, (lo[2] + hi[2]) / 2
print('%.6g,%.6g,%.6g %.6g' % (mx, lo[1] - s / 2, mz + s / 2, s / 2))
PY
}

rm -rf "$target"
mkdir -p "$target"
tasks=$work/tasks.txt
: >"$tasks"
for m in "$models"/*.dxf; do
  name=$(basename "$m" .dxf)
  read -r centre radius < <(eye "$m")
  for k in 1 3 5 8 9 12; do echo "$name|$centre|$radius|k$k|-k $k" >>"$tasks"; done
  for f in grid mesh outline; do echo "$name|$centre|$radius|faces-$f|-k 5 --faces $f" >>"$tasks"; done
  echo "$name|$centre|$radius|flat|-k 5 --flat" >>"$tasks"
  echo "$name|$centre|$radius|listing|-k 9 --listing" >>"$tasks"
  echo "$name|$centre|$radius|png|-k 5 --picture pic.png --picture-size 600" >>"$tasks"
  echo "$name|$centre|$radius|svg|-k 3 --picture pic.svg --picture-frame" >>"$tasks"
  if [[ ${HIDDEN:-0} == 1 ]]; then
    echo "$name|$centre|$radius|hidden-remove|-k 2 --hidden-lines remove" >>"$tasks"
    echo "$name|$centre|$radius|hidden-layer|-k 5 --hidden-lines layer --picture pic.png --picture-size 900" >>"$tasks"
    echo "$name|$centre|$radius|pdf|-k 9 --guides --picture pic.pdf" >>"$tasks"
  fi
done

options_all=${OPTIONS:-}
export cli models target options_all
run_one() {
  IFS='|' read -r name centre radius tag options <<<"$1"
  dir=$(mktemp -d)
  cp "$models/$name.dxf" "$dir/in.dxf"
  # shellcheck disable=SC2086
  (cd "$dir" && "$cli" --curves $options $options_all -c "$centre" -r "$radius" in.dxf out.dxf >stdout.txt 2>stderr.txt; echo "$?" >status.txt) || true
  out=$target/$name.$tag
  mkdir -p "$out"
  for f in out.dxf out.prp out.cdr pic.png pic.svg pic.pdf status.txt stdout.txt stderr.txt; do
    [[ -f $dir/$f ]] || continue
    if [[ $f == out.cdr ]]; then
      grep -v '^Data: ' "$dir/$f" >"$out/$f" || true
    elif [[ $f == pic.pdf ]]; then
      /usr/bin/python3 -c 'import re, sys; sys.stdout.buffer.write(re.sub(rb"/CreationDate \(D:[^)]*\)", b"", open(sys.argv[1], "rb").read()))' "$dir/$f" >"$out/$f"
    else
      cp "$dir/$f" "$out/$f"
    fi
  done
  rm -rf "$dir"
}
export -f run_one
started=$EPOCHREALTIME
xargs -a "$tasks" -d '\n' -P "$jobs" -I{} bash -c 'run_one "$@"' _ {}
echo "$(wc -l <"$tasks") runs over $(ls "$models" | wc -l) models in $(echo "$EPOCHREALTIME - $started" | bc) s"

if [[ $mode == compare ]]; then
  if diff -rq "$work/expected" "$work/actual"; then
    echo "All curve-mode outputs identical."
  else
    echo "Curve-mode outputs differ (above)." >&2
    exit 1
  fi
fi
