#pragma once
// A number written in decimal, without allocating, for error messages.

#include <array>
#include <charconv>
#include <concepts>
#include <string_view>

namespace msgscan {

class Decimal {
 public:
  explicit Decimal(std::integral auto number) noexcept {
    const char* const end =
        std::to_chars(digits_.data(), digits_.data() + digits_.size(), number).ptr;
    size_ = static_cast<std::size_t>(end - digits_.data());
  }
  std::string_view view() const noexcept { return {digits_.data(), size_}; }

 private:
  std::array<char, 24> digits_{};
  std::size_t size_ = 0;
};

}  // namespace msgscan
