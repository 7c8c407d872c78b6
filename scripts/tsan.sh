#!/usr/bin/env bash
# The thread tests (curve mode on several threads, tests/run's
# ParallelCurves suite) built with ThreadSanitizer (g++), in build-tsan/:
# thread_tests, a program of those tests alone (QUILMORA_THREAD_TESTS), and
# the libraries it links, nothing else (no desktop, benchmarks or tools).
# Any report fails the run; tests/tsan.supp holds the suppressions of the
# libraries' own code (oneTBB and Embree are not built for it).
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-tsan
jobs=${JOBS:-$(nproc)}
mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" -DCMAKE_C_FLAGS="-fsanitize=thread" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DQUILMORA_BENCH=OFF -DQUILMORA_DESKTOP=OFF \
  -DQUILMORA_UNITY_TESTS=ON -DQUILMORA_THREAD_TESTS=ON \
  > "$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j "$jobs" --target thread_tests
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp:report_signal_unsafe=0"
# Four of the settings (with and without a sink behind the output, hidden
# lines removed and on layers: each worker's filter queries the one
# occluder scene), every model and thread count: the rest adds time, not
# threads.
"$build/bin/thread_tests" --gtest_filter='Settings/ParallelCurvesTest.*/Kind2:Settings/ParallelCurvesTest.*/Kind5GuidesListingPicture:Settings/ParallelCurvesTest.*/Kind2HiddenRemovePicture:Settings/ParallelCurvesTest.*/Kind5HiddenLayerGuidesListing:HiddenLineThreadsTest.*'
