#!/usr/bin/env bash
# Builds the module and its test addon with AddressSanitizer and UBSan (the system allocator, so
# that every block is seen) into one directory and runs the JavaScript tests against them in node
# (MSGSCAN_ADDON_DIR names that directory), the sanitizer runtime preloaded, then the worker and
# hostile-input drills, smaller. Fails on any sanitizer error and on any leak whose stack passes
# through the module; leaks of node and V8 themselves (they free little at exit) are counted, not
# judged.
#
#   drills/sanitize-node.sh
set -euo pipefail
shopt -s nullglob

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$repo/build/sanitize-node"
logs="$build/logs"
cd "$repo"

headers="$(node -p "require('node-api-headers').include_dir")"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$repo" -B "$build" -DMSGSCAN_SANITIZE=ON -DMSGSCAN_ADDON=ON -DMSGSCAN_TEST_ADDON=ON \
    -DMSGSCAN_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g" \
    "-DNODE_API_HEADERS_DIR=$headers" "-DMSGSCAN_ADDON_OUTPUT_DIR=$build"
fi
cmake --build "$build" -j2 --target msgscan msgscan_test
# The module beside the test addon, which the build writes to its own directory.
[[ -f "$build/msgscan.node" && -f "$build/msgscan_test.node" ]] || {
  echo "sanitize-node.sh: the sanitizer build did not write msgscan.node and msgscan_test.node to $build" >&2
  exit 2
}
# The addon that plays a foreign module in the hostile-call tests is the ordinary build's.
[[ -f build/test-addon/foreign_addon.node ]] || {
  echo "sanitize-node.sh: run npm test first (it builds the test addons)" >&2
  exit 2
}

cxx="$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")"
runtime="$("$cxx" -print-file-name=libasan.so)"
[[ -f "$runtime" ]] || { echo "sanitize-node.sh: no AddressSanitizer runtime at $runtime" >&2; exit 2; }

# Reports go to files, one per process, so that they reach neither the tests' output nor their
# exit status; errors still stop the process (abort), leaks are judged below. exitcode=0 keeps
# the leaks of processes the tests start (sh, cat, node itself) from failing those tests.
rm -rf "$logs"
mkdir -p "$logs"
export MSGSCAN_ADDON_DIR="$build"
# allocator_may_return_null: a test asks for a block larger than any memory and expects the
# module's "out of memory", as the system allocator gives it.
export ASAN_OPTIONS="detect_leaks=1:exitcode=0:abort_on_error=1:halt_on_error=1:allocator_may_return_null=1:strict_string_checks=1:log_path=$logs/asan"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1:log_path=$logs/ubsan"

# A leak report block (from "Direct/Indirect leak" to the blank line) is the module's when one of
# its frames is: its libraries, its sources or its namespace. One such leak is by design: each
# environment's constructor reference, made by registration and kept for the life of the process
# (the module sets no clean-up hook), 40 bytes of node's per environment. Those are counted apart
# (KEPT=file) and everything else is printed; the exit status says whether anything was.
module_leaks() {
  awk -v kept_file="${KEPT:-/dev/null}" '
    function judge() {
      if (!ours) return
      if (block ~ /#1 0x[0-9a-f]+ in napi_create_reference/ && block ~ /register_class/) { kept++; return }
      printf "%s\n", block; found++
    }
    /^(Direct|Indirect) leak of/ { if (inside) judge(); block = $0 "\n"; inside = 1; ours = 0; next }
    inside && /^$/ { judge(); inside = 0; next }
    inside { block = block $0 "\n"; if ($0 ~ /msgscan/) ours = 1 }
    END { if (inside) judge(); print kept + 0 > kept_file; exit found > 0 }' "$@"
}

# First a probe: a library that leaks one block from a msgscan-named function, preloaded into a
# bare node. Its leak must be reported, and judged the module's, or the check below proves nothing.
probe="$build/libmsgscan-leak-probe.so"
printf '%s\n' '#include <stdlib.h>' \
  '__attribute__((constructor)) void msgscan_leak_probe(void) { void* volatile p = malloc(48); p = 0; (void)p; }' \
  | "$cxx" -x c -fsanitize=address -fno-omit-frame-pointer -g -shared -fPIC -o "$probe" -
LD_PRELOAD="$runtime $probe" node -e 0
if module_leaks "$logs"/asan.* /dev/null >/dev/null; then
  echo "sanitize-node.sh: LeakSanitizer is not heard in node here; running without leak checks" >&2
  leak_checks=0
else
  leak_checks=1
fi
rm -f "$logs"/*

# The sanitizer build is the one the tests get.
LD_PRELOAD="$runtime" node -e "
  require('.');
  require('./test/support/common.js').loadTestAddon();
  const maps = require('fs').readFileSync('/proc/self/maps', 'utf8');
  for (const lib of ['$build/msgscan.node', '$build/msgscan_test.node'])
    if (!maps.includes(lib)) { console.error('not loaded from the sanitizer build: ' + lib); process.exit(1); }"

# The JavaScript tests of the module, leaks checked, then those of the command line without leak
# checks: on a closed pipe it ends its process while its worker threads still run, and
# LeakSanitizer's tracer crashes when threads vanish under it. (The package test builds its own
# module from a packed tarball: nothing of it would be sanitized.)
mapfile -t module_tests < <(find test/napi test/api -name '*.test.js' -o -name '*.test.mjs' | sort)
mapfile -t cli_tests < <(find test/cli -name '*.test.js' -o -name '*.test.mjs' | sort)
status=0
started=$SECONDS
LD_PRELOAD="$runtime" node --test "${module_tests[@]}" || status=1
ASAN_OPTIONS="${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}" LD_PRELOAD="$runtime" \
  node --test "${cli_tests[@]}" || status=1
echo "sanitize-node.sh: $((${#module_tests[@]} + ${#cli_tests[@]})) test files in $((SECONDS - started)) s under AddressSanitizer + UBSan"

# Two of the drills as well, smaller: workers registering, parsing and terminated mid-parse, and
# hostile texts through the JavaScript API.
started=$SECONDS
LD_PRELOAD="$runtime" node drills/stress-workers.js --rounds 50 --terminations 20 || status=1
LD_PRELOAD="$runtime" node drills/hostile-input.js --count 60000 --no-native || status=1
echo "sanitize-node.sh: drills in $((SECONDS - started)) s under AddressSanitizer + UBSan"

reports=("$logs"/*)
errors="$(grep -l -E 'ERROR: AddressSanitizer|runtime error:|LeakSanitizer has encountered a fatal error' "${reports[@]}" /dev/null || true)"
if [[ -n "$errors" ]]; then
  grep -h -v -E '^$' $errors | grep -v -E '^(Direct|Indirect) leak' | head -n 80 >&2 || true
  echo "sanitize-node.sh: sanitizer errors in: $errors" >&2
  status=1
fi
if ((leak_checks)); then
  if ! KEPT="$logs/kept-count" module_leaks "${reports[@]}" /dev/null >"$logs/module-leaks.txt"; then
    head -n 80 "$logs/module-leaks.txt" >&2
    echo "sanitize-node.sh: leaks through the module (all: $logs/module-leaks.txt)" >&2
    status=1
  else
    others="$(cat "${reports[@]}" /dev/null | grep -c -E '^(Direct|Indirect) leak of' || true)"
    echo "sanitize-node.sh: no leak through the module; leak reports: $(cat "$logs/kept-count") kept constructor references (one per environment that loaded the module), $((others - $(cat "$logs/kept-count"))) others (node, V8, the tools the tests start), from ${#reports[@]} processes"
  fi
fi
exit "$status"
