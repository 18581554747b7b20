#pragma once
// The one sweep of the tests that hold a vector back end against a plain loop: the back end and
// the plain loop are run on every piece of a sample that starts at each of its first places
// (every alignment a vector load can meet) and has each size from none to the end, and the
// first piece on which their results differ is the answer, with both results, so that a test
// reports one case of thousands. The pieces are writable, for back ends that are run on bytes a
// test arranges around each piece.
//
// The sweep needs neither GoogleTest nor system calls, so that the WebAssembly checks can run it
// too (with MSGSCAN_SWEEP_WITHOUT_GTEST); EXPECT_AGREE reports its answer in a test. The sweep
// against unreadable pages is guarded_page.h's.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <utility>

namespace msgscan::sweep {

// A piece of the sample (or of a page): where it starts, in units, and its size.
struct Piece {
  std::size_t start = 0;
  std::size_t size = 0;
  bool operator==(const Piece&) const = default;
};

template <class Result>
struct Disagreement {
  Piece piece;
  Result got;   // the back end's
  Result want;  // the plain loop's
};

// Which pieces: those starting at 0 to starts - 1, of every size up to dense, then every step-th
// size, none longer than longest.
struct Pieces {
  std::size_t starts = 17;
  std::size_t dense = SIZE_MAX;
  std::size_t step = 1;
  std::size_t longest = SIZE_MAX;
};

template <class Unit, class BackEnd, class PlainLoop>
auto first_disagreement(std::span<Unit> whole, Pieces pieces, BackEnd&& back_end,
                        PlainLoop&& plain_loop)
    -> std::optional<Disagreement<decltype(plain_loop(whole))>> {
  for (std::size_t start = 0; start < pieces.starts && start <= whole.size(); ++start) {
    for (std::size_t size = 0; start + size <= whole.size() && size <= pieces.longest;
         size += size < pieces.dense ? 1 : pieces.step) {
      const std::span<Unit> part = whole.subspan(start, size);
      auto want = plain_loop(part);
      auto got = back_end(part);
      if (!(got == want)) {
        return Disagreement<decltype(want)>{{start, size}, std::move(got), std::move(want)};
      }
    }
  }
  return std::nullopt;
}

inline std::ostream& operator<<(std::ostream& out, const Piece& piece) {
  return out << "the piece at " << piece.start << " of size " << piece.size;
}

}  // namespace msgscan::sweep

#ifndef MSGSCAN_SWEEP_WITHOUT_GTEST
#include <gtest/gtest.h>

#include <string>

namespace msgscan::sweep {

// What a test reports of the sweep's answer: nothing, or the piece and both results.
template <class Found>
std::string describe(const Found& found) {
  if (!found) return "";
  return testing::PrintToString(found->piece) + ": the back end gives " +
         testing::PrintToString(found->got) + ", the plain loop " +
         testing::PrintToString(found->want);
}

}  // namespace msgscan::sweep

// EXPECT_AGREE(sweep::first_disagreement(...)): fails with the first piece where they differ.
#define EXPECT_AGREE(found)                                                     \
  do {                                                                          \
    const auto msgscan_found_ = (found);                                        \
    EXPECT_FALSE(msgscan_found_) << ::msgscan::sweep::describe(msgscan_found_); \
  } while (false)
#endif
