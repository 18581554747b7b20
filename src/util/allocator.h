#pragma once
// Every allocation of the library goes through here. It calls mimalloc explicitly and never
// replaces the host's malloc; the build switch MSGSCAN_SYSTEM_MALLOC routes the same calls to the
// system allocator so that AddressSanitizer sees every block.

#include <cstddef>
#include <new>

namespace msgscan {

// Never null: exhausted memory ends the process.
void* allocate(std::size_t size) noexcept;
// Null when the memory is not there, for callers that report it themselves.
void* try_allocate(std::size_t size) noexcept;
// Grows or shrinks a block from allocate/try_allocate; null (old block intact) on exhaustion.
void* try_reallocate(void* block, std::size_t size) noexcept;
void deallocate(void* block) noexcept;

// Standard-library allocator over the functions above.
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() noexcept = default;
  template <class U>
  Allocator(const Allocator<U>&) noexcept {}
  // T is a pointer for the bucket arrays of hashed containers; the tidy check takes that for a
  // mistaken sizeof of a pointer.
  T* allocate(std::size_t n) {
    return static_cast<T*>(msgscan::allocate(n * sizeof(T)));  // NOLINT(bugprone-sizeof-expression)
  }
  void deallocate(T* p, std::size_t) noexcept { msgscan::deallocate(p); }
  template <class U>
  bool operator==(const Allocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace msgscan
