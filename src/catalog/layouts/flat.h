#pragma once
// The flat layout: each top-level member whose value is a string is a message; any other value
// is not_a_string. Detection picks it when every top-level value is a string (an empty object
// too).

#include <cstdint>
#include <optional>
#include <string_view>

#include "catalog/layouts/walk.h"

namespace msgscan {

class FlatLayout {
 public:
  static constexpr std::string_view name = "flat";
  static constexpr std::uint8_t precedence = 2;
  static constexpr Role root_role = role_root;
  struct Container {};

  static std::optional<bool> claims(const TopLevel& top) noexcept {
    return top.each_member(
        [&](std::uint32_t i) { return top.token(i + 1).kind == TokenKind::string; });
  }

  [[nodiscard]] bool visit(Walk& walk, const Opened<Container>&, const Member& m, Role&) noexcept {
    if (walk.token(m.value).kind == TokenKind::string) {
      return walk.message(m.path, m.name_token, m.value);
    }
    return walk.find(Problem::not_a_string, m.value, m.path);
  }
  [[nodiscard]] bool close(Walk&, const Opened<Container>&) noexcept { return true; }
  [[nodiscard]] bool finish(Walk&) noexcept { return true; }
};

}  // namespace msgscan
