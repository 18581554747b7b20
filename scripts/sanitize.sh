#!/usr/bin/env bash
# Builds the native tests with AddressSanitizer and UBSan (the system allocator, so that every
# block is seen) and runs them; any finding fails the run.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$repo/build/sanitize"

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  # Optimised a little for speed, with the scanner's assertions kept (no NDEBUG).
  cmake -S "$repo" -B "$build" -DMSGSCAN_SANITIZE=ON -DMSGSCAN_TESTS=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g"
fi
cmake --build "$build" -j2

# LeakSanitizer cannot run everywhere (under ptrace, in some sandboxes); ask a program that leaks
# on purpose whether it is heard here.
cxx="$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")"
probe="$build/leak-probe"
printf '#include <cstdlib>\nint main() { void* volatile p = std::malloc(32); p = nullptr; }\n' \
  | "$cxx" -x c++ -fsanitize=address -o "$probe" -
probe_output="$(ASAN_OPTIONS=detect_leaks=1 "$probe" 2>&1 || true)"
if grep -q 'detected memory leaks' <<<"$probe_output"; then
  leaks=1
else
  leaks=0
  echo "sanitize.sh: LeakSanitizer does not work here; running without leak checks" >&2
fi

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=$leaks:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
ctest --test-dir "$build" --output-on-failure -j2
