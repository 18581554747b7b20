#pragma once
// GrowableBuffer<T>: a growable array of trivially copyable T whose growth can fail. Every step
// that needs memory answers whether it got it; on false the buffer is as it was, so that a caller
// passes exhausted memory up instead of ending the process (std::vector over Allocator ends it).
// Move-only; the block (util/allocator.h) is freed with its owner. Elements past the size are
// uninitialised; a resize leaves the new ones so.
//
// Appending within the capacity is a compare and a copy: a caller that reserves up front pays
// nothing more per element than a vector would.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <span>
#include <type_traits>
#include <utility>

#include "util/allocator.h"

namespace msgscan {

template <class T>
requires std::is_trivially_copyable_v<T>
class GrowableBuffer {
 public:
  GrowableBuffer() noexcept = default;
  GrowableBuffer(GrowableBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  GrowableBuffer& operator=(GrowableBuffer&& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    return *this;
  }
  ~GrowableBuffer() {
    if (data_ != nullptr) deallocate(data_);
  }

  T* data() noexcept { return data_; }
  const T* data() const noexcept { return data_; }
  std::size_t size() const noexcept { return size_; }
  std::size_t capacity() const noexcept { return capacity_; }
  std::span<const T> view() const noexcept { return {data_, size_}; }
  bool empty() const noexcept { return size_ == 0; }
  T& operator[](std::size_t index) noexcept { return data_[index]; }
  const T& operator[](std::size_t index) const noexcept { return data_[index]; }
  T* begin() noexcept { return data_; }
  T* end() noexcept { return data_ + size_; }
  const T* begin() const noexcept { return data_; }
  const T* end() const noexcept { return data_ + size_; }
  T& back() noexcept { return data_[size_ - 1]; }
  const T& back() const noexcept { return data_[size_ - 1]; }

  // Room for at least `capacity` elements, exactly that much when it grows.
  [[nodiscard]] bool try_reserve(std::size_t capacity) noexcept {
    if (capacity <= capacity_) return true;
    if (capacity > std::numeric_limits<std::size_t>::max() / sizeof(T)) return false;
    void* grown = try_reallocate(data_, capacity * sizeof(T));
    if (grown == nullptr) return false;
    data_ = static_cast<T*>(grown);
    capacity_ = capacity;
    return true;
  }

  // `size` elements, the first ones kept.
  [[nodiscard]] bool try_resize(std::size_t size) noexcept {
    if (!room_for(size)) return false;
    size_ = size;
    return true;
  }

  [[nodiscard]] bool try_append(std::span<const T> items) noexcept {
    if (items.size() > capacity_ - size_) [[unlikely]] {
      if (items.size() > std::numeric_limits<std::size_t>::max() - size_) return false;
      if (!room_for(size_ + items.size())) return false;
    }
    // A non-empty capacity always has its block, which the analyzer cannot see.
    // NOLINTNEXTLINE(clang-analyzer-core.NonNullParamChecker)
    if (!items.empty()) std::memcpy(data_ + size_, items.data(), items.size_bytes());
    size_ += items.size();
    return true;
  }

  // `item` may be one of the buffer's own elements, which growing moves.
  [[nodiscard]] bool try_push_back(const T& item) noexcept {
    const T copy = item;
    return try_append({&copy, 1});
  }

  // The first `size` elements kept, no more than there are.
  void truncate(std::size_t size) noexcept { size_ = std::min(size, size_); }
  void pop_back() noexcept { --size_; }
  void clear() noexcept { size_ = 0; }

 private:
  // Grows geometrically, so that appends one at a time copy each element a bounded number of
  // times; falls back to exactly `needed` when the doubled block is not to be had.
  bool room_for(std::size_t needed) noexcept {
    if (needed <= capacity_) return true;
    const std::size_t doubled = capacity_ > std::numeric_limits<std::size_t>::max() / 2
                                    ? needed
                                    : std::max(needed, capacity_ * 2);
    return try_reserve(doubled) || (doubled != needed && try_reserve(needed));
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace msgscan
