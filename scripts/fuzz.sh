#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UBSan) and runs each one for SECONDS
# from a seed corpus: the hand-made seeds in fuzz/seeds and the real catalogues of ../shared/corpus
# cut into small catalogues. Exits non-zero on any finding; crash inputs go to build/fuzz/artifacts.
# With --replay, runs every target's checks once over the inputs given instead (packs and
# --prefixes FILE, as fuzz/replay_main.cpp reads them).
#
#   scripts/fuzz.sh SECONDS
#   scripts/fuzz.sh --replay PACK... [--prefixes FILE]...
set -euo pipefail

usage="usage: scripts/fuzz.sh SECONDS | --replay INPUT..."
seconds="${1:?$usage}"
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
shared="$repo/../shared"
build="$repo/build/fuzz"
targets=(fuzz_document fuzz_decode fuzz_byte_search fuzz_spans fuzz_catalog fuzz_usage fuzz_blocks)

export CC=clang CXX=clang++
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  # Release speed, but with the scanner's assertions kept (no NDEBUG).
  cmake -S "$repo" -B "$build" -DMSGSCAN_FUZZ=ON -DMSGSCAN_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -g"
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

if [[ "$seconds" == --replay ]]; then
  shift
  (($# > 0)) || { echo "$usage" >&2; exit 2; }
  cmake --build "$build" -j2 --target "${targets[@]/%/_replay}"
  for target in "${targets[@]}"; do "$build/fuzz/${target}_replay" "$@"; done
  exit 0
fi
cmake --build "$build" -j2 --target "${targets[@]}"

# Seeds are copied into the build tree, so that nothing is ever written beside them. The real
# catalogues are cut into catalogues of 40 entry lines: small inputs fuzz faster, and every
# awkward key stays in some seed.
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds/document" "$seeds/decode" "$seeds/catalog" "$seeds/usage" "$seeds/corpus" "$build/artifacts" "$build/logs"
cp "$repo/fuzz/seeds/document/"* "$seeds/document/"
cp "$repo/fuzz/seeds/catalog/"* "$seeds/catalog/"
cp "$repo/fuzz/seeds/decode/"* "$seeds/decode/"
cp "$repo/fuzz/seeds/usage/"* "$seeds/usage/"
if [[ -d "$shared/corpus" ]]; then
  find "$shared/corpus" -name '*.json' -type f | sort | while read -r file; do
    name="$(basename "$(dirname "$file")")-$(basename "$file" .json)"
    awk -v out="$seeds/corpus/$name" '
      NR > 1 { chunk = chunk $0 "\n"; if (++lines == 40) { flush() } }
      function flush() { if (lines) { printf "{\n%s}\n", chunk > (out "-" ++n ".json"); close(out "-" n ".json") } chunk = ""; lines = 0 }
      END { flush() }' "$file"
  done
else
  echo "fuzz.sh: no corpus at $shared/corpus; using the hand-made seeds only" >&2
fi

seed_dirs() {
  case "$1" in
    fuzz_decode) echo "$seeds/decode $seeds/document" ;;
    fuzz_catalog) echo "$seeds/catalog $seeds/document $seeds/corpus" ;;
    fuzz_usage) echo "$seeds/usage" ;;
    *) echo "$seeds/document $seeds/corpus" ;;
  esac
}

status=0
summary=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"  # the corpus each run grows, kept between runs
  log="$build/logs/$target.log"
  mkdir -p "$corpus"
  # shellcheck disable=SC2046  # the seed directories are separate arguments
  if "$build/fuzz/$target" -max_total_time="$seconds" -max_len=16384 -timeout=10 \
      -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
      "$corpus" $(seed_dirs "$target") >"$log" 2>&1; then
    result="clean"
  else
    status=1
    result="FINDING: see $log and $build/artifacts"
    tail -n 60 "$log" >&2
  fi
  runs="$(awk '/stat::number_of_executed_units/ { print $2 }' "$log")"
  summary+=("$target: ${runs:-?} executions in ${seconds} s, $result")
done

printf '%s\n' "${summary[@]}"
exit "$status"
