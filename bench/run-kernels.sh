#!/usr/bin/env bash
# Builds bench_kernels (Release) and runs it; extra arguments go to Google Benchmark,
# e.g. --benchmark_filter=CMYK.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TINTARA_BENCH_BUILD:-$root/build-bench}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTINTARA_TESTS=OFF
fi
cmake --build "$build" --target bench_kernels
exec "$build/bin/bench_kernels" --benchmark_min_time=0.2 "$@"
