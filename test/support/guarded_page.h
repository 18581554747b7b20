#pragma once
// A page of memory between two unreadable ones, for tests that prove a function reads nothing
// outside its range: a range flush against either edge faults on the first byte too far.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>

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

}  // namespace msgscan
