#pragma once
// Immutable UTF-8 bytes shared by a reference count.
//
// One allocation holds a plain (non-atomic) count followed by the bytes; the holder keeps the
// pointer and the byte length. A text starts with a count of 1, never changes afterwards, and is
// freed when the last holder goes. The count is not atomic: a text and all its holders stay on the
// thread that made it. A moved-from holder is empty (length 0, no block).

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <utility>

namespace msgscan {

class SharedText {
 public:
  SharedText() noexcept = default;
  static SharedText copy_of(std::string_view bytes) noexcept;

  // Inline: a record's texts are moved and released once per entry, and a call per move cost
  // more than the move itself.
  SharedText(const SharedText& other) noexcept : block_(other.block_), size_(other.size_) {
    if (block_ != nullptr) ++block_->count;
  }
  SharedText(SharedText&& other) noexcept : block_(other.block_), size_(other.size_) {
    other.block_ = nullptr;
    other.size_ = 0;
  }
  SharedText& operator=(SharedText other) noexcept {
    std::swap(block_, other.block_);
    std::swap(size_, other.size_);
    return *this;
  }
  ~SharedText() {
    if (block_ != nullptr && --block_->count == 0) release(block_);
  }

  const char* data() const noexcept { return block_ ? bytes_of(block_) : ""; }
  std::size_t size() const noexcept { return size_; }
  std::string_view view() const noexcept { return {data(), size_}; }
  // Holders of this text, for tests; 0 for an empty holder.
  std::uint32_t use_count() const noexcept;

 private:
  friend class SharedTextBuilder;
  struct Header {
    std::uint32_t count;
  };
  static char* bytes_of(Header* h) noexcept { return reinterpret_cast<char*>(h + 1); }
  static void release(Header* block) noexcept;
  SharedText(Header* block, std::size_t size) noexcept : block_(block), size_(size) {}

  Header* block_ = nullptr;
  std::size_t size_ = 0;
};

// Writes a text in place, into a block of fixed capacity; finish() hands it over as a
// SharedText without a second copy. Appending beyond the capacity is an internal fault.
class SharedTextBuilder {
 public:
  // Exhausted memory ends the process.
  explicit SharedTextBuilder(std::size_t capacity) noexcept;
  // For callers that report exhausted memory themselves: without its block (has_block() false)
  // when the block is not to be had; such a builder is only to be dropped.
  SharedTextBuilder(std::size_t capacity, std::nothrow_t) noexcept;
  SharedTextBuilder(const SharedTextBuilder&) = delete;
  SharedTextBuilder& operator=(const SharedTextBuilder&) = delete;
  ~SharedTextBuilder();

  void append(std::string_view bytes) noexcept;
  void push_back(char byte) noexcept;
  std::size_t size() const noexcept { return size_; }
  bool has_block() const noexcept { return block_ != nullptr; }
  SharedText finish() && noexcept;

 private:
  SharedText::Header* block_;
  std::size_t capacity_;
  std::size_t size_ = 0;
};

}  // namespace msgscan
