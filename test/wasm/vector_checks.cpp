// Test entry points of build/wasm/checks.wasm (scripts/build-wasm.js): the byte search's back
// ends, the block classifier's and the text conversions over each set of lanes, called from
// test/wasm/simd128.test.js, which holds the SIMD128 ones against plain loops and the scalar lanes
// at every alignment and length; and the native tests' alignment sweeps of the conversions, run
// here over either lanes. `lanes` is 0 for simd::ScalarLanes, 1 for simd::NativeLanes (SIMD128
// here).

#define MSGSCAN_SWEEP_WITHOUT_GTEST 1

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string_view>

#include "../support/alignment_sweep.h"
#include "../support/lane_checks.h"
#include "json/block_classifier.h"
#include "parser/control_bytes.h"
#include "parser/utf16_narrowing.h"
#include "util/byte_search.h"
#include "util/utf16_offsets.h"
#include "util/utf16_to_utf8.h"
#include "util/utf8_to_utf16.h"
#include "util/vector.h"
#include "wasm/export.h"

namespace {

using msgscan::simd::NativeLanes;
using msgscan::simd::ScalarLanes;
static_assert(MSGSCAN_NATIVE_LANES, "checks.wasm is built with SIMD128");

template <class Run>
auto over_lanes(int lanes, Run run) {
  return lanes == 0 ? run(ScalarLanes{}) : run(NativeLanes{});
}

}  // namespace

MSGSCAN_EXPORT("checks_backend_count") int checks_backend_count() noexcept {
  const auto list = msgscan::byte_search::available_backends();
  return static_cast<int>(list.end - list.begin);
}

MSGSCAN_EXPORT("checks_backend_name") const char* checks_backend_name(int backend) noexcept {
  return msgscan::byte_search::available_backends().begin[backend].name;
}

// The offset of the first of two (c < 0) or three needles in [start, end), or -1.
MSGSCAN_EXPORT("checks_find")
long checks_find(int backend, const char* start, const char* end, int a, int b, int c) noexcept {
  const auto& chosen = msgscan::byte_search::available_backends().begin[backend];
  const char* hit = c < 0 ? chosen.find2(start, end, static_cast<char>(a), static_cast<char>(b))
                          : chosen.find3(start, end, static_cast<char>(a), static_cast<char>(b),
                                         static_cast<char>(c));
  return hit == nullptr ? -1 : hit - start;
}

MSGSCAN_EXPORT("checks_is_ascii")
int checks_is_ascii(int lanes, const char* p, std::size_t size) noexcept {
  return over_lanes(lanes, [&](auto l) {
    return msgscan::is_ascii_over<decltype(l)>({p, size}) ? 1 : 0;
  });
}

MSGSCAN_EXPORT("checks_utf8_to_utf16")
std::size_t checks_utf8_to_utf16(int lanes, const char* p, std::size_t size,
                                 char16_t* out) noexcept {
  return over_lanes(lanes, [&](auto l) {
    return msgscan::utf8_to_utf16_over<decltype(l)>({p, size}, out);
  });
}

MSGSCAN_EXPORT("checks_utf16_length")
std::uint64_t checks_utf16_length(int lanes, const char* p, std::size_t size) noexcept {
  return over_lanes(lanes,
                    [&](auto l) { return msgscan::utf16_length_over<decltype(l)>(p, p + size); });
}

// The UTF-8 size, with ascii as bit 32 and replaced as bit 33.
MSGSCAN_EXPORT("checks_utf16_to_utf8")
std::uint64_t checks_utf16_to_utf8(int lanes, const char16_t* p, std::size_t count,
                                   char* out) noexcept {
  return over_lanes(lanes, [&](auto l) {
    const msgscan::Utf8Conversion c = msgscan::utf16_to_utf8_over<decltype(l)>({p, count}, out);
    return static_cast<std::uint64_t>(c.size) | static_cast<std::uint64_t>(c.ascii) << 32 |
           static_cast<std::uint64_t>(c.replaced) << 33;
  });
}

MSGSCAN_EXPORT("checks_utf8_length")
std::uint64_t checks_utf8_length(int lanes, const char16_t* p, std::size_t count) noexcept {
  return over_lanes(lanes, [&](auto l) {
    return msgscan::utf8_length_over<decltype(l)>({p, count});
  });
}

// The control bytes counted, with ascii as bit 40 and lone surrogates as bit 41.
MSGSCAN_EXPORT("checks_narrow")
std::uint64_t checks_narrow(int lanes, const char16_t* p, std::size_t count, char* out) noexcept {
  return over_lanes(lanes, [&](auto l) {
    const msgscan::NarrowedUnits n = msgscan::narrow_utf16_over<decltype(l)>({p, count}, out);
    return n.tally.controls | static_cast<std::uint64_t>(n.tally.ascii) << 40 |
           static_cast<std::uint64_t>(n.lone_surrogates) << 41;
  });
}

// The control bytes counted, with ascii as bit 40.
MSGSCAN_EXPORT("checks_tally")
std::uint64_t checks_tally(int lanes, const char* p, std::size_t size) noexcept {
  return over_lanes(lanes, [&](auto l) {
    msgscan::ByteTally tally;
    msgscan::add_json_bytes_over<decltype(l)>({p, size}, tally);
    return tally.controls | static_cast<std::uint64_t>(tally.ascii) << 40;
  });
}

// The sweep `check` of support/lane_checks.h (0 the conversions, 1 UTF-8 read back, 2 malformed
// UTF-8, 3 the narrowing, 4 the tally) over `lanes`, on the native tests' samples: -1 if the
// lanes agree with the plain loops on every piece, else the first piece where they do not, as its
// start * 65536 + its size.
MSGSCAN_EXPORT("checks_sweep") long checks_sweep(int check, int lanes) noexcept {
  namespace checks = msgscan::lane_checks;
  const auto at = [](const auto& found) {
    return found ? static_cast<long>(found->piece.start * 65536 + found->piece.size) : -1L;
  };
  // A sweep of units over the samples with and without lone surrogates, drawn as the tests draw
  // them.
  const auto both_samples = [&at](unsigned seed, auto sweep) {
    std::mt19937 random(seed);
    for (const bool odd : {false, true}) {
      if (const long found = at(sweep(random, odd)); found != -1) return found;
    }
    return -1L;
  };
  return over_lanes(lanes, [&](auto l) {
    using Lanes = decltype(l);
    switch (check) {
      case 0:
        return both_samples(20261221, checks::conversions_disagreement<Lanes>);
      case 1:
        return both_samples(20261222, checks::widening_disagreement<Lanes>);
      case 2:
        return at(checks::malformed_disagreement<Lanes>());
      case 3:
        return both_samples(20261221, checks::narrowing_disagreement<Lanes>);
      case 4:
        return at(checks::tally_disagreement<Lanes>());
      default:
        return -2L;
    }
  });
}

MSGSCAN_EXPORT("checks_classifier_count") int checks_classifier_count() noexcept {
  const auto list = msgscan::block_classifier::available_backends();
  return static_cast<int>(list.end - list.begin);
}

MSGSCAN_EXPORT("checks_classifier_name") const char* checks_classifier_name(int backend) noexcept {
  return msgscan::block_classifier::available_backends().begin[backend].name;
}

// The native tests' sweep of the block classifier's back end `backend` against the plain loop:
// -1 if they agree on every piece, else the first piece where they do not, as above.
MSGSCAN_EXPORT("checks_classifier_sweep") long checks_classifier_sweep(int backend) noexcept {
  const auto found = msgscan::lane_checks::classifier_disagreement(
      msgscan::block_classifier::available_backends().begin[backend]);
  return found ? static_cast<long>(found->piece.start * 65536 + found->piece.size) : -1L;
}
