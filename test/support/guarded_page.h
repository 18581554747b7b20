#pragma once
// A page of memory between two unreadable ones, for tests that prove a function reads nothing
// outside its range: a range flush against either edge faults on the first byte too far. And
// the alignment sweep's form of such a test: each of a set of texts copied against either edge.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "support/alignment_sweep.h"

namespace msgscan {

// Three pages, the outer two unreadable. Nothing but the guard pages stands between a read and a
// fault.
class GuardedPage {
 public:
  GuardedPage() {
    void* map =
        mmap(nullptr, 3 * size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) return;
    map_ = static_cast<char*>(map);
    if (mprotect(map_, size_, PROT_NONE) != 0 || mprotect(end(), size_, PROT_NONE) != 0) {
      munmap(map_, 3 * size_);
      map_ = nullptr;
    }
  }
  ~GuardedPage() {
    if (map_ != nullptr) munmap(map_, 3 * size_);
  }
  GuardedPage(const GuardedPage&) = delete;
  GuardedPage& operator=(const GuardedPage&) = delete;

  bool ready() const { return map_ != nullptr; }
  char* begin() const { return map_ + size_; }
  char* end() const { return map_ + 2 * size_; }

 private:
  std::size_t size_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  char* map_ = nullptr;
};

namespace sweep {

// Each of `texts` flush against the start of the page and against its end: the back end is run
// on the copy there, the plain loop on a copy of its own. The first where they differ, as
// first_disagreement's answer, whose piece starts at the copy's place in the page (in units).
template <class Texts, class BackEnd, class PlainLoop>
auto first_disagreement_at_edges(const GuardedPage& page, const Texts& texts, BackEnd&& back_end,
                                 PlainLoop&& plain_loop) {
  using Unit = typename Texts::value_type::value_type;
  using Result = decltype(plain_loop(std::span<Unit>{}));
  std::optional<Disagreement<Result>> found;
  for (const std::basic_string<Unit>& text : texts) {
    const std::size_t bytes = text.size() * sizeof(Unit);
    for (char* at : {page.begin(), page.end() - bytes}) {
      std::memcpy(at, text.data(), bytes);
      std::basic_string<Unit> own = text;
      Result want = plain_loop(std::span<Unit>(own));
      Result got = back_end(std::span<Unit>(reinterpret_cast<Unit*>(at), text.size()));
      if (!(got == want)) {
        const Piece piece{static_cast<std::size_t>(at - page.begin()) / sizeof(Unit), text.size()};
        found = Disagreement<Result>{piece, std::move(got), std::move(want)};
        return found;
      }
    }
  }
  return found;
}

}  // namespace sweep

}  // namespace msgscan
