#!/usr/bin/env bash
# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# (g++), in build-asan/. Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-asan
jobs=${JOBS:-$(nproc)}
scripts/install-deps.sh test
mkdir -p "$build"
# -O1 with line tables only: the reports keep their file and line, and the
# build takes less than half the time of -O2 -g. The test programs are
# compiled a batch of sources at a time (QUILMORA_UNITY_TESTS), and their own
# sources at -O0 (QUILMORA_TEST_COMPILE_OPTIONS; the same sanitizers): the
# libraries and the batch command they test stay at -O1.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DQUILMORA_SANITIZE=ON -DQUILMORA_BENCH=OFF -DQUILMORA_UNITY_TESTS=ON -DQUILMORA_TEST_COMPILE_OPTIONS=-O0 \
  > "$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
# Only what the suites run (the test programs and the batch command), not
# the desktop program and the tools, which no test runs in this build.
cmake --build "$build" -j "$jobs" --target quilmora_test_programs
# intercept_tls_get_addr=0: this libsanitizer misreads glibc's dynamic TLS
# blocks (the ones of the libraries the hidden lines load) and its leak
# checker then crashes at the exit of every program that started their
# threads ("Tracer caught signal 11"); without that interception it does not
# take those blocks as roots, which can only add reports, never hide one.
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0
cd "$build" && ctest --output-on-failure --timeout 300 -j "$jobs"
