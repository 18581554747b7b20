/*
 * Makes counted text blocks, a Header followed directly by the bytes, either by copying a finished
 * text or by filling a builder. Each block starts with a count of 1, which stands for the first
 * SharedText that will hold it. Until finish() passes the block on, the builder owns it and frees
 * it if dropped.
 */
#include "util/shared_text.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "util/allocator.h"
#include "util/fatal.h"

namespace msgscan {

namespace {

// Copies n bytes, reading and writing only [from, from + n) and [to, to + n). Keys and values are
// mostly short: two overlapping fixed-size copies serve up to 32 bytes without a library call.
void copy_bytes(char* to, const char* from, std::size_t n) noexcept {
  // Both ends are loaded before either is stored. For n = 20 and w = 16 they cover bytes 0 to 15
  // and 4 to 19; w <= n <= 2 * w leaves no gap.
  const auto two = [&](auto width) {
    constexpr std::size_t w = decltype(width)::value;
    char head[w];
    char tail[w];
    std::memcpy(head, from, w);
    std::memcpy(tail, from + n - w, w);
    std::memcpy(to, head, w);
    std::memcpy(to + n - w, tail, w);
  };
  if (n >= 16) {
    if (n > 32) {
      std::memcpy(to, from, n);
    } else {
      two(std::integral_constant<std::size_t, 16>{});
    }
  } else if (n >= 8) {
    two(std::integral_constant<std::size_t, 8>{});
  } else if (n >= 4) {
    two(std::integral_constant<std::size_t, 4>{});
  } else if (n != 0) {
    // First, middle and last cover 1 to 3 bytes: n = 2 writes indexes 0, 1, 1.
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

}  // namespace

SharedText SharedText::copy_of(std::string_view bytes) noexcept {
  auto* block = static_cast<Header*>(allocate(sizeof(Header) + bytes.size()));
  block->count = 1;
  copy_bytes(bytes_of(block), bytes.data(), bytes.size());
  return {block, bytes.size()};
}

void SharedText::release(Header* block) noexcept {
  deallocate(block);
}

std::uint32_t SharedText::use_count() const noexcept {
  return block_ ? block_->count : 0;
}

SharedTextBuilder::SharedTextBuilder(std::size_t capacity) noexcept
    : block_(static_cast<SharedText::Header*>(allocate(sizeof(SharedText::Header) + capacity))),
      capacity_(capacity) {
  block_->count = 1;
}

// The size is checked before the header is added, since a wrapped sum would ask for too small a
// block. Without a block the capacity is 0, so a non-empty append ends in fatal().
SharedTextBuilder::SharedTextBuilder(std::size_t capacity, std::nothrow_t) noexcept
    : block_(capacity > SIZE_MAX - sizeof(SharedText::Header)
                 ? nullptr
                 : static_cast<SharedText::Header*>(
                       try_allocate(sizeof(SharedText::Header) + capacity))),
      capacity_(block_ != nullptr ? capacity : 0) {
  if (block_ != nullptr) block_->count = 1;
}

SharedTextBuilder::~SharedTextBuilder() {
  if (block_ != nullptr) deallocate(block_);
}

void SharedTextBuilder::append(std::string_view bytes) noexcept {
  // size_ never exceeds capacity_, so this subtraction cannot wrap, as size_ + bytes.size() could.
  if (bytes.size() > capacity_ - size_) fatal("shared text written beyond its capacity");
  if (!bytes.empty()) std::memcpy(SharedText::bytes_of(block_) + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
}

void SharedTextBuilder::push_back(char byte) noexcept {
  if (size_ == capacity_) fatal("shared text written beyond its capacity");
  SharedText::bytes_of(block_)[size_++] = byte;
}

SharedText SharedTextBuilder::finish() && noexcept {
  // Nulling block_ keeps the destructor from freeing what the SharedText now owns; the length is
  // the bytes written, not the capacity.
  return {std::exchange(block_, nullptr), size_};
}

}  // namespace msgscan
