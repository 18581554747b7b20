#!/usr/bin/env bash
# The native tests of the linux-arm64 build (the scanner's NEON back end among them): cross-compiled
# with Debian's g++-aarch64-linux-gnu and run under qemu-aarch64 (qemu-user). Skips, saying so,
# where either is missing.
#
#   scripts/test-arm64.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

for tool in aarch64-linux-gnu-g++ qemu-aarch64; do
  if ! command -v "$tool" >/dev/null; then
    echo "test-arm64: $tool is not installed; skipped"
    exit 0
  fi
done
build=build/arm64-tests
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DMSGSCAN_TESTS=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
