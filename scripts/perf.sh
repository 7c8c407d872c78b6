#!/usr/bin/env bash
# The end-to-end benchmark: generates the synthetic model at two sizes, times
# the batch command on each against `cat` of the same file in the same run,
# and prints MB/s, points per second, the ratio to cat and the peak resident
# memory. Medians of RUNS runs (default 5).
#
#   scripts/perf.sh [BUILD_DIR] [SIZES_MB...]      e.g. scripts/perf.sh build 20 200
set -euo pipefail

build=${1:-build}
shift || true
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(20 200)
runs=${RUNS:-5}
cli=$build/bin/quilmora-cli
generator=$build/bin/quilmora-make-model
work=$build/perf
mkdir -p "$work"

for tool in "$cli" "$generator" /usr/bin/time; do
  [[ -x $tool ]] || { echo "missing $tool: run make build first" >&2; exit 1; }
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Elapsed seconds and peak resident KiB of one command, as "seconds kib".
measure() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$work/time.out" "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000 ))e-6 $(tail -n 1 "$work/time.out")"
}

printf '%-8s %10s %12s %12s %10s %9s %12s\n' size_MB cli_MB/s points/s cat_MB/s ratio peak_MiB cat_peak_MiB
for size in "${sizes[@]}"; do
  model=$work/model-$size.dxf
  points_file=$work/model-$size.points
  if [[ ! -s $model || ! -s $points_file ]]; then
    "$generator" "$model" "$size" > "$points_file"
  fi
  points=$(cat "$points_file")
  bytes=$(stat -c %s "$model")
  cat "$model" > /dev/null  # warm the page cache
  cli_times=() cat_times=() cli_peak=0 cat_peak=0
  for ((run = 0; run < runs; run++)); do
    # cat writes its copy to a file beside the model, as the command does
    read -r seconds kib < <(measure sh -c 'cat "$1" > "$2"' sh "$model" "$work/cat-copy.dxf")
    cat_times+=("$seconds"); (( kib > cat_peak )) && cat_peak=$kib
    read -r seconds kib < <(measure "$cli" -f -k 9 -c 500,-200,20 -r 100 "$model" "$work/out-$size.dxf")
    cli_times+=("$seconds"); (( kib > cli_peak )) && cli_peak=$kib
  done
  cli_s=$(printf '%s\n' "${cli_times[@]}" | median)
  cat_s=$(printf '%s\n' "${cat_times[@]}" | median)
  awk -v size="$size" -v bytes="$bytes" -v points="$points" -v cli="$cli_s" -v cat="$cat_s" \
      -v peak="$cli_peak" -v catpeak="$cat_peak" 'BEGIN {
    cli = (cli > 0) ? cli : 0.005; cat = (cat > 0) ? cat : 0.005
    printf "%-8s %10.0f %12.0f %12.0f %10.2f %9.2f %12.2f\n", size, bytes / cli / 1e6, points / cli, bytes / cat / 1e6, cli / cat, peak / 1024, catpeak / 1024
  }'
  rm -f "$work/cat-copy.dxf" "$work/out-$size.dxf" "$work"/out-"$size".{prp,cdr} "$work"/model-"$size".hst
done
