#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs every test program there, window tests included.
# Undefined behaviour stops the program that shows it (halt_on_error), and
# leaks are reported at its exit, so any report fails the test that made it.
#
# Needs Debian 12 and root (or sudo) for the package install.
# Environment: CELVAN_JOBS (parallel test jobs, default: half the cores,
#              since instrumented programs take about twice the memory).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

jobs="${CELVAN_JOBS:-$(( ($(nproc) + 1) / 2 ))}"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCELVAN_SANITIZE=ON
cmake --build build-asan
# A failed allocation answers null, as outside the sanitizer: the tests that
# run out of memory on purpose check that the frame is refused and said why.
# Leak reports keep 64 frames of each allocation, so a suppression can name
# the test that reads a damaged file on purpose however deep the reading goes.
export ASAN_OPTIONS="allocator_may_return_null=1:malloc_context_size=64"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/app/tests/data/lsan.supp:print_suppressions=0"
ctest --test-dir build-asan --output-on-failure -j "$jobs"
