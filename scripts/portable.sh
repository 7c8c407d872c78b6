#!/usr/bin/env bash
# The number and text suites (textio, and the DXF layer's tag stream, which
# scans with the same byte classes) built with QUILMORA_PORTABLE, so that the
# portable branches of the byte scans and of the word reader, which a build
# for a processor with SSE2 never takes, are built and tested too. Release,
# in build-portable/; only those two suites are built.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-portable
jobs=${JOBS:-$(nproc)}
scripts/install-deps.sh test
mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUILMORA_PORTABLE=ON -DQUILMORA_DESKTOP=OFF \
  -DQUILMORA_BENCH=OFF -DQUILMORA_UNITY_TESTS=ON > "$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j "$jobs" --target textio_tests dxf_tests
for suite in textio dxf; do
  echo "== ${suite}_tests (portable branches)"
  "$build/bin/${suite}_tests" --gtest_brief=1
done
