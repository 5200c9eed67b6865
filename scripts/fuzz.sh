#!/usr/bin/env bash
# Builds the fuzz targets with clang-14 (libFuzzer, ASan, UBSan) and runs
# each for a bounded time from its code-written seed corpus.
#
#   scripts/fuzz.sh [seconds per target]     (default 30)
#
# Findings are left in build-fuzz/findings/<target>/ and make the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
build=build-fuzz

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCELVAN_FUZZ=ON -DBUILD_TESTING=OFF -DCELVAN_BENCH=OFF >/dev/null
cmake --build "$build"

# LeakSanitizer would still report at exit without this. The image
# library's reader process, started by the image target and built with the
# sanitizers, goes without its usual memory limit (the sanitizers reserve
# more address space than any limit allows): it is held to 3 GB here. Built
# with them, readers are each started on their own, never copied from the
# template as in the shipped build: the reader-kill trials of the test
# command cover those copies, in release builds.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:hard_rss_limit_mb=3072}"

seeds="$build/fuzz-seeds"
rm -rf "$seeds"
"$build/bin/make_seeds" "$seeds"

status=0
for target in "$build"/bin/fuzz_*; do
  name=$(basename "$target")
  corpus_name=${name#fuzz_}
  corpus="$build/corpus/$corpus_name"
  findings="$build/findings/$name"
  mkdir -p "$corpus" "$findings"
  echo "fuzz: $name for ${seconds}s"
  # Leak checks are off: an object that a damaged stream places only where
  # nothing owns it cannot be freed safely (live objects may point at it).
  # Memory faults, undefined behaviour, hangs and outsized allocations are
  # still findings.
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -detect_leaks=0 \
      -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" "$seeds/$corpus_name" \
      > "$build/$name.log" 2>&1; then
    echo "fuzz: $name found a problem; see $build/$name.log and $findings/" >&2
    tail -n 40 "$build/$name.log" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units' "$build/$name.log" || true
  fi
done
exit $status
