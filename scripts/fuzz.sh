#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (AddressSanitizer + UBSan) and
# runs each for SECONDS seconds (default 30), seeded from every model the
# tests, the samples and the seeds hold (docs/robustness.md says which
# harness drives what). With FORKS above 1 each harness runs in that many
# worker processes at once (libFuzzer's -fork), for long campaigns on a
# machine with cores to spare; NAMES picks harnesses (default: all of them).
# The corpora grow in build-fuzz/corpus/NAME from one run to the next. A
# finding is kept in build-fuzz/findings/ and fails the script.
#
#   scripts/fuzz.sh [SECONDS [FORKS [NAMES...]]]
#   scripts/fuzz.sh 3600 6 curve_mode     # an hour of curve mode on 6 cores
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
forks=${2:-1}
shift $(( $# < 2 ? $# : 2 ))
all=(parse_real text_reader transform_dxf parameter_file curve_mode picture_file preview)
names=("$@")
[[ ${#names[@]} -eq 0 ]] && names=("${all[@]}")
for name in "${names[@]}"; do
  [[ " ${all[*]} " == *" $name "* ]] || { echo "fuzz: no harness $name (${all[*]})" >&2; exit 2; }
done
build=build-fuzz
jobs=${JOBS:-$(nproc)}
scripts/install-deps.sh fuzz
mkdir -p "$build"
log=$build/build.log

# -O2 with line tables only (-g1): a finding's stack keeps its files and
# lines, and the build spends less time on debug information.
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DQUILMORA_FUZZ=ON -DQUILMORA_DESKTOP=OFF -DQUILMORA_TESTS=OFF -DQUILMORA_BENCH=OFF > "$log" 2>&1 \
  || { cat "$log"; exit 1; }
cmake --build "$build" -j "$jobs" --target "${names[@]/%/_fuzz}" >> "$log" 2>&1 || { cat "$log"; exit 1; }

# Every model: the run fixtures, the samples, the seeds, and any other
# .dxf the tests keep (fixtures and reproducers alike).
models() {
  for dir in tests/run/data examples tests/fuzz/seeds/transform_dxf tests/fuzz/seeds/curve_mode; do
    [[ -d $dir ]] && find "$dir" -maxdepth 1 -type f ! -name '.*' ! -name '*.py'
  done
  find tests -type f -iname '*.dxf'
}

declare -A seeds=(
  [parse_real]="tests/fuzz/seeds/parse_real"
  [parameter_file]="tests/fuzz/seeds/parameter_file"
)
# The harnesses that read their choices from the input's first bytes: each
# model is seeded behind several such prefixes (octal escapes for printf),
# so that the seeds meet several kinds, formats and budgets.
declare -A prefixes=(
  [curve_mode]='\001\000 \002\002 \003\004 \004\006 \005\010 \006\012 \007\001 \010\003 \011\005 \012\007 \013\011 \014\013 \035\000 \052\004 \005\040 \023\100 \011\102'
  [picture_file]='\000\004 \003\206 \101\007 \105\210 \103\005 \004\001 \104\011 \101\004 \001\003 \105\014'
  [preview]='\000 \001 \012 \027'
)

# At most 1 MiB a seed (GNU find counts -size -1024k in KiB; -1M would
# round every file up to a whole MiB and take only empty ones), and no more
# of it than each harness reads.
seed_corpus() {
  local name=$1 corpus=$2 file
  if [[ -n ${seeds[$name]:-} ]]; then
    find ${seeds[$name]} -maxdepth 1 -type f ! -name '.*' -size -1024k -exec cp -n {} "$corpus"/ \;
    return
  fi
  while IFS= read -r file; do
    [[ $(find "$file" -size -1024k) ]] || continue
    local leaf=${file//\//_}
    if [[ -z ${prefixes[$name]:-} ]]; then
      cp -n "$file" "$corpus/$leaf"
      continue
    fi
    local prefix n=0
    for prefix in ${prefixes[$name]}; do
      [[ -e $corpus/$n-$leaf ]] || { printf "$prefix"; cat "$file"; } > "$corpus/$n-$leaf"
      n=$((n + 1))
    done
  done < <(models | sort -u)
}

declare -A max_len=([curve_mode]=16384 [picture_file]=16384)

fork_options=()
[[ $forks -gt 1 ]] && fork_options=(-fork="$forks")

mkdir -p "$build/findings"

# As in scripts/sanitize.sh: this sanitizer runtime misreads glibc's dynamic
# TLS blocks (those of the thread library curve mode's workers start), and
# its leak checker then crashes at the harness's exit ("Tracer caught signal
# 11"); without that interception those blocks are no roots, which can only
# add leak reports, never hide one.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0

# One harness for `seconds`, its log in $build/NAME.log; its status is the
# harness's.
run_one() {
  local name=$1 corpus=$build/corpus/$1
  local dict=()
  [[ $name != parse_real && $name != parameter_file ]] && dict=(-dict=tests/fuzz/dxf.dict)
  "$build/bin/${name}_fuzz" "$corpus" "${dict[@]}" "${fork_options[@]}" -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=2048 -max_len="${max_len[$name]:-65536}" -print_final_stats=1 \
    -artifact_prefix="$build/findings/${name}-" > "$build/$name.log" 2>&1
}

# The corpora seeded first; then the harnesses run as many at a time as
# there are jobs (each is one process, so the same work takes less time on
# more cores), and are told in their order.
for name in "${names[@]}"; do
  mkdir -p "$build/corpus/$name"
  seed_corpus "$name" "$build/corpus/$name"
done
at_once=$(( jobs / forks ))
(( at_once < 1 )) && at_once=1
status=0
for (( first = 0; first < ${#names[@]}; first += at_once )); do
  batch=("${names[@]:first:at_once}")
  declare -A pid=()
  for name in "${batch[@]}"; do
    echo "fuzz: $name for ${seconds}s from $(find "$build/corpus/$name" -type f | wc -l) inputs"
    run_one "$name" &
    pid[$name]=$!
  done
  for name in "${batch[@]}"; do
    if ! wait "${pid[$name]}"; then
      echo "fuzz: $name FOUND A FAULT; see $build/$name.log and $build/findings/" >&2
      tail -n 40 "$build/$name.log" >&2
      status=1
    else
      # The inputs tried: the last progress line ("#N: ..." in fork mode, "#N DONE" otherwise).
      grep -E '^#[0-9]+' "$build/$name.log" | tail -n 1 || true
    fi
  done
  unset pid
done
exit $status
