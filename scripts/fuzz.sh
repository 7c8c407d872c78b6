#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (AddressSanitizer + UBSan) and
# runs each for SECONDS seconds (default 30), seeded from the test fixtures.
# A finding is kept in build-fuzz/findings/ and fails the script.
#
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
build=build-fuzz
jobs=$(nproc)
scripts/install-deps.sh fuzz
mkdir -p "$build"
log=$build/build.log

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILMORA_FUZZ=ON -DQUILMORA_DESKTOP=OFF -DQUILMORA_TESTS=OFF -DQUILMORA_BENCH=OFF > "$log" 2>&1 \
  || { cat "$log"; exit 1; }
cmake --build "$build" -j "$jobs" >> "$log" 2>&1 || { cat "$log"; exit 1; }

declare -A seeds=(
  [parse_real]="tests/fuzz/seeds/parse_real"
  [text_reader]="tests/textio/data tests/run/data"
  [transform_dxf]="tests/run/data examples"
  [parameter_file]="tests/params/data"
)

mkdir -p "$build/findings"
status=0
for name in parse_real text_reader transform_dxf parameter_file; do
  corpus=$build/corpus/$name
  mkdir -p "$corpus"
  for dir in ${seeds[$name]}; do
    [[ -d $dir ]] && find "$dir" -maxdepth 1 -type f -size -1M -exec cp -n {} "$corpus"/ \;
  done
  dict=()
  [[ $name == transform_dxf || $name == text_reader ]] && dict=(-dict=tests/fuzz/dxf.dict)
  echo "fuzz: $name for ${seconds}s"
  if ! "$build/bin/${name}_fuzz" "$corpus" "${dict[@]}" -max_total_time="$seconds" -timeout=10 \
       -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
       -artifact_prefix="$build/findings/${name}-" > "$build/$name.log" 2>&1; then
    echo "fuzz: $name FOUND A FAULT; see $build/$name.log and $build/findings/" >&2
    tail -n 40 "$build/$name.log" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$build/$name.log" | tail -n 2 || true
  fi
done
exit $status
