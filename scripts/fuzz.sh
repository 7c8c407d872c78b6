#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (AddressSanitizer + UBSan) and
# runs each for SECONDS seconds (default 30), seeded from the test fixtures
# and the small seeds in tests/fuzz/seeds/. With FORKS above 1 each harness
# runs in that many worker processes at once (libFuzzer's -fork), for long
# runs on a machine with cores to spare. A finding is kept in
# build-fuzz/findings/ and fails the script.
#
#   scripts/fuzz.sh [SECONDS [FORKS]]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
forks=${2:-1}
build=build-fuzz
jobs=${JOBS:-$(nproc)}
scripts/install-deps.sh fuzz
mkdir -p "$build"
log=$build/build.log

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILMORA_FUZZ=ON -DQUILMORA_DESKTOP=OFF -DQUILMORA_TESTS=OFF -DQUILMORA_BENCH=OFF > "$log" 2>&1 \
  || { cat "$log"; exit 1; }
cmake --build "$build" -j "$jobs" >> "$log" 2>&1 || { cat "$log"; exit 1; }

declare -A seeds=(
  [parse_real]="tests/fuzz/seeds/parse_real"
  [text_reader]="tests/run/data tests/fuzz/seeds/transform_dxf"
  [transform_dxf]="tests/run/data tests/fuzz/seeds/transform_dxf examples"
  [parameter_file]="tests/fuzz/seeds/parameter_file"
)

fork_options=()
[[ $forks -gt 1 ]] && fork_options=(-fork="$forks")

mkdir -p "$build/findings"
status=0
for name in parse_real text_reader transform_dxf parameter_file; do
  corpus=$build/corpus/$name
  mkdir -p "$corpus"
  for dir in ${seeds[$name]}; do
    [[ -d $dir ]] && find "$dir" -maxdepth 1 -type f ! -name '.*' -size -1M -exec cp -n {} "$corpus"/ \;
  done
  dict=()
  [[ $name == transform_dxf || $name == text_reader ]] && dict=(-dict=tests/fuzz/dxf.dict)
  echo "fuzz: $name for ${seconds}s"
  if ! "$build/bin/${name}_fuzz" "$corpus" "${dict[@]}" "${fork_options[@]}" -max_total_time="$seconds" \
       -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
       -artifact_prefix="$build/findings/${name}-" > "$build/$name.log" 2>&1; then
    echo "fuzz: $name FOUND A FAULT; see $build/$name.log and $build/findings/" >&2
    tail -n 40 "$build/$name.log" >&2
    status=1
  else
    # The inputs tried: the last progress line ("#N: ..." in fork mode, "#N DONE" otherwise).
    grep -E '^#[0-9]+' "$build/$name.log" | tail -n 1 || true
  fi
done
exit $status
