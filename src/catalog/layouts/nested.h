#pragma once
// The nested layout: every string reached through objects and arrays is a message, keyed by its
// path joined with the separator; a number or literal is not_a_string. Keys that two different
// paths join to are key collisions. Detection falls back to it when no other layout claims the
// text.

#include <cstdint>
#include <optional>
#include <string_view>

#include "catalog/layouts/walk.h"

namespace msgscan {

class NestedLayout {
 public:
  static constexpr std::string_view name = "nested";
  static constexpr std::uint8_t precedence = 0;
  static constexpr Role nested = 2;  // every string below is a message
  static constexpr Role root_role = nested;
  struct Container {};

  static std::optional<bool> claims(const TopLevel&) noexcept { return true; }

  [[nodiscard]] bool visit(Walk& walk, const Opened<Container>&, const Member& m,
                           Role& inner) noexcept {
    inner = nested;
    const TokenKind kind = walk.token(m.value).kind;
    if (kind == TokenKind::string) {
      return walk.message(m.path, m.name_token != no_token ? m.name_token : m.value, m.value);
    }
    if (kind == TokenKind::scalar) return walk.find(Problem::not_a_string, m.value, m.path);
    return true;
  }
  [[nodiscard]] bool close(Walk&, const Opened<Container>&) noexcept { return true; }
  [[nodiscard]] bool finish(Walk& walk) noexcept { return walk.find_collisions(); }
};

}  // namespace msgscan
