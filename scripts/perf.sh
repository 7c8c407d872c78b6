#!/usr/bin/env bash
# The end-to-end benchmark: generates the synthetic model at each size, times
# the batch command on it against `cat` of the same file in the same run, and
# prints MB/s, points per second, the ratio to cat and the peak resident
# memory. When the build has the desktop program, its run of the same model
# (TransformDxf on the Qt platform, offscreen) is timed too, and its output
# must equal the command's. Medians of RUNS runs (default 5), with the kind,
# centre and radius of KIND, CENTRE and RADIUS (default 9, 500,-200,20, 100).
# Then curve mode (--curves, the default tolerance) on the same models with
# the eye inside the model (CURVE_CENTRE, default 500,500,20): input MB/s,
# the output's size and MB/s, the peak resident memory; CURVES=0 leaves it
# out.
#
#   scripts/perf.sh [BUILD_DIR] [SIZES_MB...]      e.g. scripts/perf.sh build 20 200
set -euo pipefail

build=${1:-build}
shift || true
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(20 200)
runs=${RUNS:-5}
kind=${KIND:-9}
centre=${CENTRE:-500,-200,20}
radius=${RADIUS:-100}
cli=$build/bin/quilmora-cli
generator=$build/bin/quilmora-make-model
desktop=$build/bin/quilmora-desktop-timing
work=$build/perf
mkdir -p "$work"

for tool in "$cli" "$generator" /usr/bin/time; do
  [[ -x $tool ]] || { echo "missing $tool: run make build first" >&2; exit 1; }
done
[[ -x $desktop ]] || desktop=

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Elapsed seconds and peak resident KiB of one command, as "seconds kib". A
# command that fails ends the benchmark: its time would mean nothing.
measure() {
  local start end
  start=$(date +%s%N)
  if ! /usr/bin/time -f '%M' -o "$work/time.out" "$@" >/dev/null 2>"$work/stderr.out"; then
    echo "failed: $*" >&2
    cat "$work/stderr.out" >&2
    return 1
  fi
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000 ))e-6 $(tail -n 1 "$work/time.out")"
}

# Each timed run writes a new file: the previous run's copy is removed and
# written back first, or truncating it (while the kernel may still be writing
# it out) would be timed as well. The same for cat and for the command;
# OVERWRITE=1 keeps the old files, so that the truncation is timed too.
fresh() { [[ ${OVERWRITE:-0} == 1 ]] || { rm -f "$@"; sync; }; }

# AIM: the direction of view's options for the default mode's runs (e.g.
# AIM="--yaw 30 --pitch 10 --roll 5"); the desktop's run, which has no
# aim to compare with, is then left out.
read -r -a aim <<< "${AIM:-}"
[[ ${#aim[@]} -gt 0 ]] && desktop=
cli_run() { measure "$cli" -f -k "$kind" -c "$centre" -r "$radius" "${aim[@]}" "$1" "$2"; }

printf '%-8s %10s %12s %12s %10s %9s %12s %12s\n' size_MB cli_MB/s points/s cat_MB/s ratio peak_MiB cat_peak_MiB \
  desktop_MB/s
for size in "${sizes[@]}"; do
  model=$work/model-$size.dxf
  points_file=$work/model-$size.points
  if [[ ! -s $model || ! -s $points_file ]]; then
    "$generator" "$model" "$size" > "$points_file"
  fi
  points=$(cat "$points_file")
  bytes=$(stat -L -c %s "$model")
  cat "$model" > /dev/null  # warm the page cache
  cli_times=() cat_times=() desktop_times=() cli_peak=0 cat_peak=0
  for ((run = 0; run < runs; run++)); do
    # cat writes its copy to a file beside the model, as the command does
    fresh "$work/cat-copy.dxf"
    line=$(measure sh -c 'cat "$1" > "$2"' sh "$model" "$work/cat-copy.dxf")
    read -r seconds kib <<< "$line"
    cat_times+=("$seconds"); (( kib > cat_peak )) && cat_peak=$kib
    fresh "$work/out-$size.dxf"
    line=$(cli_run "$model" "$work/out-$size.dxf")
    read -r seconds kib <<< "$line"
    cli_times+=("$seconds"); (( kib > cli_peak )) && cli_peak=$kib
    if [[ -n $desktop ]]; then
      # The driver prints the seconds of the run itself, without Qt's start.
      fresh "$work/desktop-$size.dxf"
      desktop_times+=("$("$desktop" "$model" "$work/desktop-$size.dxf" "$kind" "$centre" "$radius" 2>/dev/null)")
    fi
  done
  if [[ -n $desktop ]] && ! cmp -s "$work/out-$size.dxf" "$work/desktop-$size.dxf"; then
    echo "the desktop run's output differs from the command's" >&2
    exit 1
  fi
  cli_s=$(printf '%s\n' "${cli_times[@]}" | median)
  cat_s=$(printf '%s\n' "${cat_times[@]}" | median)
  desktop_s=0
  [[ -n $desktop ]] && desktop_s=$(printf '%s\n' "${desktop_times[@]}" | median)
  awk -v size="$size" -v bytes="$bytes" -v points="$points" -v cli="$cli_s" -v cat="$cat_s" \
      -v peak="$cli_peak" -v catpeak="$cat_peak" -v desktop="$desktop_s" 'BEGIN {
    cli = (cli > 0) ? cli : 0.005; cat = (cat > 0) ? cat : 0.005
    shown = (desktop > 0) ? sprintf("%12.0f", bytes / desktop / 1e6) : sprintf("%12s", "-")
    printf "%-8s %10.0f %12.0f %12.0f %10.2f %9.2f %12.2f %s\n", size, bytes / cli / 1e6, points / cli, bytes / cat / 1e6, cli / cat, peak / 1024, catpeak / 1024, shown
  }'
  rm -f "$work/cat-copy.dxf" "$work"/out-"$size".{dxf,prp,cdr} "$work"/desktop-"$size".{dxf,prp,cdr} \
    "$work"/model-"$size".hst
done
# The picture of each run (--picture), PNG of 2000 pixels and SVG of an A4
# page: the command's seconds with it, the seconds it adds to the run, and
# the peak resident memory. PICTURE=0 leaves this table out.
if [[ ${PICTURE:-1} == 1 ]]; then
  printf '\n%-8s %10s %10s %10s %10s %10s %11s %11s\n' size_MB run_s png_s png_add_s svg_s svg_add_s png_peak_MiB \
    svg_peak_MiB
  for size in "${sizes[@]}"; do
    model=$work/model-$size.dxf
    run_times=() png_times=() svg_times=() png_peak=0 svg_peak=0
    for ((run = 0; run < runs; run++)); do
      fresh "$work/out-$size.dxf"
      read -r seconds kib <<< "$(cli_run "$model" "$work/out-$size.dxf")"
      run_times+=("$seconds")
      fresh "$work/out-$size.dxf" "$work/picture-$size.png"
      read -r seconds kib <<< "$(measure "$cli" -f -k "$kind" -c "$centre" -r "$radius" --picture \
        "$work/picture-$size.png" "$model" "$work/out-$size.dxf")"
      png_times+=("$seconds"); (( kib > png_peak )) && png_peak=$kib
      fresh "$work/out-$size.dxf" "$work/picture-$size.svg"
      read -r seconds kib <<< "$(measure "$cli" -f -k "$kind" -c "$centre" -r "$radius" --picture \
        "$work/picture-$size.svg" "$model" "$work/out-$size.dxf")"
      svg_times+=("$seconds"); (( kib > svg_peak )) && svg_peak=$kib
    done
    run_s=$(printf '%s\n' "${run_times[@]}" | median)
    png_s=$(printf '%s\n' "${png_times[@]}" | median)
    svg_s=$(printf '%s\n' "${svg_times[@]}" | median)
    awk -v size="$size" -v run="$run_s" -v png="$png_s" -v svg="$svg_s" -v pp="$png_peak" -v sp="$svg_peak" 'BEGIN {
      printf "%-8s %10.2f %10.2f %10.2f %10.2f %10.2f %11.1f %11.1f\n", size, run, png, png - run, svg, svg - run, pp / 1024, sp / 1024
    }'
    rm -f "$work"/out-"$size".{dxf,prp} "$work"/picture-"$size".{png,svg} "$work"/model-"$size".hst
  done
fi

# Curve mode with each thread count of CURVE_THREADS (default 1 2 4 8):
# the speed, the output, the peak memory and the speed over one thread's.
# A run of at most 8 threads over CURVE_PEAK_MIB MiB (default 64) fails.
# CPUS, when set, pins the runs to those cores (taskset -c CPUS); CPUS=each
# pins a run of N threads to the first N cores (0 to N - 1), so that each
# count has as many cores as threads whatever else the machine runs.
if [[ ${CURVES:-1} != 0 ]]; then
  curve_centre=${CURVE_CENTRE:-500,500,20}
  read -r -a curve_threads <<< "${CURVE_THREADS:-1 2 4 8}"
  echo
  echo "curve mode: -k $kind -c $curve_centre -r $radius --curves (machine: $(nproc) cores)"
  printf '%-8s %8s %10s %10s %10s %9s %12s %9s\n' size_MB threads in_MB/s out_MB out_MB/s peak_MiB vertices speedup
  for size in "${sizes[@]}"; do
    model=$work/model-$size.dxf
    bytes=$(stat -L -c %s "$model")
    cat "$model" > /dev/null
    one_s=0
    for threads in "${curve_threads[@]}"; do
      times=() peak=0 pin=()
      if [[ ${CPUS:-} == each ]]; then
        pin=(taskset -c "0-$((threads - 1))")
      elif [[ -n ${CPUS:-} ]]; then
        pin=(taskset -c "$CPUS")
      fi
      for ((run = 0; run < runs; run++)); do
        fresh "$work/curves-$size.dxf"
        line=$(measure "${pin[@]}" "$cli" -f --curves --threads "$threads" -k "$kind" -c "$curve_centre" -r "$radius" \
          "$model" "$work/curves-$size.dxf")
        read -r seconds kib <<< "$line"
        times+=("$seconds"); (( kib > peak )) && peak=$kib
      done
      out_bytes=$(stat -L -c %s "$work/curves-$size.dxf")
      if [[ $threads == "${curve_threads[0]}" ]]; then
        mv "$work/curves-$size.dxf" "$work/curves-first-$size.dxf"
        vertices=$("$cli" -f --curves --threads "$threads" -k "$kind" -c "$curve_centre" -r "$radius" "$model" \
                   "$work/curves-$size.dxf" | sed -n 's/^Vertici scritti: //p')
      elif ! cmp -s "$work/curves-first-$size.dxf" "$work/curves-$size.dxf"; then
        echo "curve mode with $threads threads writes another file than with ${curve_threads[0]}" >&2
        exit 1
      fi
      seconds=$(printf '%s\n' "${times[@]}" | median)
      [[ $threads == "${curve_threads[0]}" ]] && one_s=$seconds
      # Up to 8 threads the peak stays within CURVE_PEAK_MIB (default 64).
      if (( threads <= 8 && peak > ${CURVE_PEAK_MIB:-64} * 1024 )); then
        echo "curve mode with $threads threads took $((peak / 1024)) MiB, over ${CURVE_PEAK_MIB:-64} MiB" >&2
        exit 1
      fi
      awk -v size="$size" -v t="$threads" -v bytes="$bytes" -v out="$out_bytes" -v s="$seconds" -v peak="$peak" \
          -v vertices="$vertices" -v one="$one_s" 'BEGIN {
        s = (s > 0) ? s : 0.005
        printf "%-8s %8s %10.0f %10.0f %10.0f %9.2f %12d %9.2f\n", size, t, bytes / s / 1e6, out / 1e6, out / s / 1e6, peak / 1024, vertices, one / s
      }'
    done
    rm -f "$work"/curves-"$size".{dxf,prp} "$work"/curves-first-"$size".dxf "$work"/model-"$size".hst
  done
fi

# Curve mode on a model of INSERTs of a few blocks against the same model
# exploded by ezdxf (bench/make_block_model.py; BLOCK_INSERTS of them,
# default 20000): the seconds of each, the share of the exploded model's
# speed, and the entities written by each (the same picture). BLOCKS=0
# leaves this table out; it needs /usr/bin/python3 with ezdxf.
if [[ ${BLOCKS:-1} == 1 ]] && /usr/bin/python3 -c 'import ezdxf' 2> /dev/null; then
  inserts=${BLOCK_INSERTS:-20000}
  /usr/bin/python3 bench/make_block_model.py "$inserts" "$work/blocks.dxf" "$work/exploded.dxf"
  echo
  echo "blocks in curve mode: -k $kind -c ${CURVE_CENTRE:-500,500,20} -r $radius --curves, $inserts entities"
  printf '%-10s %10s %10s %9s %14s\n' model in_MB seconds peak_MiB entities_out
  declare -A block_seconds
  for model in blocks exploded; do
    times=() peak=0
    for ((run = 0; run < runs; run++)); do
      fresh "$work/$model-out.dxf"
      read -r seconds kib <<< "$(measure "$cli" -f --curves -k "$kind" -c "${CURVE_CENTRE:-500,500,20}" -r "$radius" \
        "$work/$model.dxf" "$work/$model-out.dxf")"
      times+=("$seconds"); (( kib > peak )) && peak=$kib
    done
    written=$("$cli" -f --curves -k "$kind" -c "${CURVE_CENTRE:-500,500,20}" -r "$radius" "$work/$model.dxf" \
      "$work/$model-out.dxf" | sed -n 's/^Entità scritte: //p')
    block_seconds[$model]=$(printf '%s\n' "${times[@]}" | median)
    awk -v m="$model" -v b="$(stat -L -c %s "$work/$model.dxf")" -v s="${block_seconds[$model]}" -v p="$peak" \
      -v w="$written" 'BEGIN { printf "%-10s %10.1f %10.2f %9.2f %14d\n", m, b / 1e6, s, p / 1024, w }'
  done
  awk -v b="${block_seconds[blocks]}" -v e="${block_seconds[exploded]}" \
    'BEGIN { printf "the blocks model runs at %.0f%% of the exploded model'"'"'s speed\n", (b > 0 ? e / b : 1) * 100 }'
  rm -f "$work"/{blocks,exploded}{,-out}.dxf "$work"/{blocks,exploded}-out.prp "$work"/{blocks,exploded}.hst
fi
rm -f "$work/time.out" "$work/stderr.out"
