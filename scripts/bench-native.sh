#!/usr/bin/env bash
# Builds the native benchmark in Release mode (once), makes the ~40 MB generated catalogue (once),
# then runs the benchmark, passing on every argument (e.g. --benchmark_format=json).
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$repo/build/bench"
catalogue="$build/generated-40mb.json"

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMSGSCAN_BENCH=ON -DMSGSCAN_TESTS=OFF \
    >&2
fi
cmake --build "$build" --target native_bench -j2 >&2

if [[ ! -f "$catalogue" ]]; then
  node "$repo/test/support/generate.js" --bytes 40000000 --out "$catalogue.tmp"
  mv "$catalogue.tmp" "$catalogue"
fi

exec "$build/bench/native/native_bench" --generated="$catalogue" --corpus="$repo/../shared/corpus" "$@"
