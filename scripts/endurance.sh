#!/usr/bin/env bash
# Endurance run, by hand (not in CI): generates a model of several gigabytes
# with quilmora-make-model (streamed, it never holds the model), projects it
# with quilmora-cli under /usr/bin/time -v while sampling the command's
# resident memory every few seconds, and does the same for a small model.
# It shows that memory stays flat (the large run's peak no higher than the
# small one's, within a little slack, and no growth between samples) and that
# every coordinate group was processed (the command's "Punti elaborati: N"
# equals the generator's count). The models and outputs are deleted at the
# end; the figures are printed. Exit status 1 when a check fails.
#
#   scripts/endurance.sh [BUILD_DIR [SIZE_MB]]     default: build 3072
#
# The disk needs about twice SIZE_MB free under BUILD_DIR/endurance.
set -euo pipefail

build=${1:-build}
size_mb=${2:-3072}
small_mb=64
slack_kib=${SLACK_KIB:-4096}
cli=$build/bin/quilmora-cli
generator=$build/bin/quilmora-make-model
work=$build/endurance

for tool in "$cli" "$generator" /usr/bin/time; do
  [[ -x $tool ]] || { echo "missing $tool: run make build first" >&2; exit 1; }
done
mkdir -p "$work"
trap 'rm -f "$work"/model-*.{dxf,hst} "$work"/out-*.{dxf,prp} "$work"/*.out' EXIT

free_mb=$(df -Pm "$work" | awk 'NR == 2 { print $4 }')
if (( free_mb < 2 * size_mb + 512 )); then
  echo "not enough disk under $work: $free_mb MB free, $(( 2 * size_mb + 512 )) MB needed" >&2
  exit 1
fi

status=0

# Projects model-SIZE.dxf; prints "points peak_kib seconds samples_min_kib samples_max_kib".
project() {
  local size=$1 model=$work/model-$1.dxf out=$work/out-$1.dxf
  /usr/bin/time -v -o "$work/time-$size.out" "$cli" -f -k 9 -c 500,-200,20 -r 100 "$model" "$out" \
    > "$work/cli-$size.out" 2> "$work/cli-err-$size.out" &
  local timer=$! pid="" samples=()
  # The command is the time process's child; sample its resident memory.
  while kill -0 "$timer" 2> /dev/null; do
    [[ -z $pid ]] && pid=$(pgrep -P "$timer" -x quilmora-cli || true)
    if [[ -n $pid ]]; then
      local rss
      rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2> /dev/null || true)
      [[ -n $rss ]] && samples+=("$rss")
    fi
    sleep 2
  done
  if ! wait "$timer"; then
    echo "quilmora-cli failed on the $size MB model:" >&2
    cat "$work/cli-err-$size.out" >&2
    exit 1
  fi
  local points peak seconds low high
  points=$(sed -n 's/^Punti elaborati: //p' "$work/cli-$size.out")
  peak=$(sed -n 's/^\tMaximum resident set size (kbytes): //p' "$work/time-$size.out")
  seconds=$(sed -n 's/^\tElapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time-$size.out")
  if [[ ${#samples[@]} -gt 0 ]]; then
    low=$(printf '%s\n' "${samples[@]}" | sort -n | head -n 1)
    high=$(printf '%s\n' "${samples[@]}" | sort -n | tail -n 1)
  else
    low=$peak high=$peak
  fi
  echo "$points $peak $seconds $low $high ${#samples[@]}"
  rm -f "$out" "$work/out-$size.prp" "$work/model-$size.hst"
}

printf '%-9s %14s %14s %9s %12s %21s\n' size_MB groups "Punti elaborati" peak_MiB elapsed "samples min-max MiB"
declare -A peaks
for size in "$small_mb" "$size_mb"; do
  model=$work/model-$size.dxf
  groups=$("$generator" "$model" "$size")
  read -r points peak seconds low high count <<< "$(project "$size")"
  peaks[$size]=$peak
  awk -v mb="$(( $(stat -c %s "$model") / 1000000 ))" -v groups="$groups" -v points="$points" -v peak="$peak" \
      -v seconds="$seconds" -v low="$low" -v high="$high" -v count="$count" \
      'BEGIN { printf "%-9s %14s %14s %9.1f %12s %10.1f-%.1f (%s)\n", mb, groups, points, peak / 1024, seconds, low / 1024, high / 1024, count }'
  if [[ $points != "$groups" ]]; then
    echo "the command processed $points coordinate groups of $groups" >&2
    status=1
  fi
  if (( high - low > slack_kib )); then
    echo "memory grew during the $size MB run: from $low to $high KiB" >&2
    status=1
  fi
  rm -f "$model"
done
if (( peaks[$size_mb] > peaks[$small_mb] + slack_kib )); then
  echo "the $size_mb MB run peaked at ${peaks[$size_mb]} KiB, the $small_mb MB one at ${peaks[$small_mb]} KiB" >&2
  status=1
fi
[[ $status -eq 0 ]] && echo "memory flat, every coordinate group processed"
exit $status
