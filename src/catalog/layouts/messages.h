#pragma once
// The messages layout: each top-level member is an object whose `message` string (or, failing
// that, `defaultMessage`) is the message, with its `description`. A top-level value that is not
// an object, or an object with neither member, is missing_message; a chosen member that is not
// a string is not_a_string. Detection picks it when every top-level value is an object holding a
// string `message` (or every one a string `defaultMessage`).

#include <cstdint>
#include <optional>
#include <string_view>

#include "catalog/layouts/walk.h"

namespace msgscan {

class MessagesLayout {
 public:
  static constexpr std::string_view name = "messages";
  static constexpr std::uint8_t precedence = 1;
  static constexpr Role root_role = role_root;
  static constexpr Role entry = 2;  // a top-level object
  // Of an entry: its members `message`, `defaultMessage`, `description` (value tokens, and the
  // members' paths).
  struct Container {
    std::uint32_t message = no_token;
    std::uint32_t message_path = no_token;
    std::uint32_t default_message = no_token;
    std::uint32_t default_path = no_token;
    std::uint32_t description = no_token;
  };

  static std::optional<bool> claims(const TopLevel& top) noexcept {
    const auto every = [&](std::string_view wanted) {
      return top.each_member([&](std::uint32_t i) {
        return top.token(i + 1).kind == TokenKind::object && top.has_string(i + 1, wanted);
      });
    };
    return every("message") || every("defaultMessage");
  }

  [[nodiscard]] bool visit(Walk& walk, Opened<Container>& frame, const Member& m,
                           Role& inner) noexcept {
    const Token& v = walk.token(m.value);
    if (frame.role == role_root) {
      if (v.kind != TokenKind::object) {
        return walk.find(Problem::missing_message, m.name_token, m.path);
      }
      inner = entry;
      return true;
    }
    Container& c = frame.state;
    const std::string_view member = walk.name(m.name_token);
    if (member == "message" && c.message == no_token) {
      c.message = m.value;
      c.message_path = m.path;
    } else if (member == "defaultMessage" && c.default_message == no_token) {
      c.default_message = m.value;
      c.default_path = m.path;
    } else if (member == "description" && v.kind == TokenKind::string &&
               c.description == no_token) {
      c.description = m.value;
    }
    return true;
  }

  [[nodiscard]] bool close(Walk& walk, const Opened<Container>& frame) noexcept {
    if (frame.role != entry) return true;
    const Container& c = frame.state;
    const bool has_message = c.message != no_token;
    const std::uint32_t chosen = has_message ? c.message : c.default_message;
    const std::uint32_t name_token = frame.container - 1;
    if (chosen == no_token) return walk.find(Problem::missing_message, name_token, frame.path);
    if (walk.token(chosen).kind != TokenKind::string) {
      return walk.find(Problem::not_a_string, chosen,
                       has_message ? c.message_path : c.default_path);
    }
    return walk.message(frame.path, name_token, chosen, c.description);
  }

  [[nodiscard]] bool finish(Walk&) noexcept { return true; }
};

}  // namespace msgscan
