#include "util/shared_text.h"

#include <cstring>
#include <utility>

#include "util/allocator.h"
#include "util/fatal.h"

namespace msgscan {

SharedText SharedText::copy_of(std::string_view bytes) noexcept {
  SharedTextBuilder builder(bytes.size());
  builder.append(bytes);
  return std::move(builder).finish();
}

SharedText::SharedText(const SharedText& other) noexcept
    : block_(other.block_), size_(other.size_) {
  if (block_ != nullptr) ++block_->count;
}

SharedText::SharedText(SharedText&& other) noexcept
    : block_(std::exchange(other.block_, nullptr)), size_(std::exchange(other.size_, 0)) {}

SharedText& SharedText::operator=(SharedText other) noexcept {
  std::swap(block_, other.block_);
  std::swap(size_, other.size_);
  return *this;
}

SharedText::~SharedText() {
  if (block_ != nullptr && --block_->count == 0) deallocate(block_);
}

std::uint32_t SharedText::use_count() const noexcept {
  return block_ ? block_->count : 0;
}

SharedTextBuilder::SharedTextBuilder(std::size_t capacity) noexcept
    : block_(static_cast<SharedText::Header*>(allocate(sizeof(SharedText::Header) + capacity))),
      capacity_(capacity) {
  block_->count = 1;
}

SharedTextBuilder::~SharedTextBuilder() {
  if (block_ != nullptr) deallocate(block_);
}

void SharedTextBuilder::append(std::string_view bytes) noexcept {
  if (bytes.size() > capacity_ - size_) fatal("shared text written beyond its capacity");
  if (!bytes.empty()) std::memcpy(SharedText::bytes_of(block_) + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
}

void SharedTextBuilder::push_back(char byte) noexcept {
  if (size_ == capacity_) fatal("shared text written beyond its capacity");
  SharedText::bytes_of(block_)[size_++] = byte;
}

SharedText SharedTextBuilder::finish() && noexcept {
  return {std::exchange(block_, nullptr), size_};
}

}  // namespace msgscan
