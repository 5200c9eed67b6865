#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test, then runs
# each fuzz target for a short, bounded time.
#
# Needs Debian 12 and root (or sudo) for the package install.
# Environment: CELVAN_FUZZ_SECONDS (default 20; 0 skips fuzzing),
#              CELVAN_JOBS (parallel test jobs, default: number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

jobs="${CELVAN_JOBS:-$(nproc)}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
ctest --test-dir build --output-on-failure -j "$jobs"

fuzz_seconds="${CELVAN_FUZZ_SECONDS:-20}"
if [ "$fuzz_seconds" != 0 ]; then
  bash scripts/fuzz.sh "$fuzz_seconds"
fi
