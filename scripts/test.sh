#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test (the fuzz
# targets' entry points run over their seed corpora as ordinary tests).
#
# Needs Debian 12 and root (or sudo) for the package install.
# Environment: CELVAN_FUZZ_SECONDS (when set above 0, also builds the fuzz
#              targets with clang and runs each that many seconds),
#              CELVAN_JOBS (parallel test jobs, default: number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

jobs="${CELVAN_JOBS:-$(nproc)}"
# The benchmarks are no tests: they are left out here to keep the command
# short; -DCELVAN_BENCH=ON builds them (README, "Build and test").
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCELVAN_BENCH=OFF
cmake --build build
ctest --test-dir build --output-on-failure -j "$jobs"

fuzz_seconds="${CELVAN_FUZZ_SECONDS:-0}"
if [ "$fuzz_seconds" != 0 ]; then
  bash scripts/fuzz.sh "$fuzz_seconds"
fi
