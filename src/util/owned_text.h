#pragma once
// UTF-8 bytes owned by the module: one block from util/allocator.h, the bytes followed by a zero
// byte (so a path can go to the operating system as it is). Move-only; the block is freed with
// its last owner. An empty default text owns nothing.

#include <cstddef>
#include <string_view>
#include <utility>

#include "util/allocator.h"

namespace msgscan {

class OwnedText {
 public:
  OwnedText() noexcept = default;
  // Takes over `block`, which holds `size` bytes and a zero byte after them.
  OwnedText(char* block, std::size_t size) noexcept : block_(block), size_(size) {}
  OwnedText(OwnedText&& other) noexcept
      : block_(std::exchange(other.block_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  OwnedText& operator=(OwnedText&& other) noexcept {
    std::swap(block_, other.block_);
    std::swap(size_, other.size_);
    return *this;
  }
  ~OwnedText() {
    if (block_ != nullptr) deallocate(block_);
  }

  const char* c_str() const noexcept { return block_ != nullptr ? block_ : ""; }
  std::size_t size() const noexcept { return size_; }
  std::string_view view() const noexcept { return {c_str(), size_}; }

 private:
  char* block_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace msgscan
