#pragma once
// The ARB layout: `@@…` members are file settings (`@@locale` the locale), an object `@name`
// holds the metadata of message `name` (its `description`), every other top-level member is a
// message, whose value must be a string. Metadata whose message is not there is
// orphan_metadata. Detection picks it when a top-level name starts with `@@`, or an `@name`
// holds an object while a member `name` exists; before any other layout.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "catalog/layouts/walk.h"
#include "catalog/name_table.h"
#include "util/growable_buffer.h"

namespace msgscan {

class ArbLayout {
 public:
  static constexpr std::string_view name = "arb";
  static constexpr std::uint8_t precedence = 3;
  static constexpr Role root_role = role_root;
  static constexpr Role metadata = 2;  // an `@name` object
  struct Container {
    std::uint32_t description = no_token;
  };

  static std::optional<bool> claims(const TopLevel& top) noexcept {
    GrowableBuffer<std::string_view> metadata_names;
    bool settings = false;
    bool room = true;
    top.each_member([&](std::uint32_t i) {
      const std::string_view member = top.string(i);
      settings = member.starts_with("@@");
      if (!settings && member.starts_with('@') && top.token(i + 1).kind == TokenKind::object) {
        room = metadata_names.try_push_back(member.substr(1));
      }
      return !settings && room;
    });
    if (!room) return std::nullopt;
    if (settings) return true;
    if (metadata_names.empty()) return false;
    NameTable names;
    const auto name_of = [&](std::uint32_t t) { return top.string(t); };
    const bool listed = top.each_member([&](std::uint32_t i) {
      std::uint32_t earlier = no_token;
      return names.insert(0, top.end(), i, name_of(i), name_of, earlier);
    });
    if (!listed) return std::nullopt;
    return std::any_of(metadata_names.begin(), metadata_names.end(), [&](std::string_view name) {
      return names.find(0, top.end(), name, name_of) != no_token;
    });
  }

  [[nodiscard]] bool visit(Walk& walk, Opened<Container>& frame, const Member& m,
                           Role& inner) noexcept {
    const Token& v = walk.token(m.value);
    const bool is_string = v.kind == TokenKind::string;
    if (frame.role == metadata) {
      if (is_string && frame.state.description == no_token &&
          walk.name(m.name_token) == "description") {
        frame.state.description = m.value;
      }
      return true;
    }
    const std::string_view member = walk.name(m.name_token);
    if (member.starts_with("@@")) {
      CatalogScan& out = walk.out();
      if (member == "@@locale" && is_string && out.locale_token == no_token) {
        out.locale_token = m.value;
      }
      return true;
    }
    if (member.starts_with('@') && v.kind == TokenKind::object) {
      inner = metadata;
      return true;
    }
    std::uint32_t earlier = no_token;
    if (!owners_.insert(
            0, walk.token(0).link, m.name_token, member,
            [&](std::uint32_t t) { return walk.name(t); }, earlier)) {
      return false;
    }
    if (is_string) return walk.message(m.path, m.name_token, m.value);
    return walk.find(Problem::not_a_string, m.value, m.path);
  }

  [[nodiscard]] bool close(Walk&, const Opened<Container>& frame) noexcept {
    if (frame.role != metadata) return true;
    return metadata_.try_push_back({frame.path, frame.state.description});
  }

  // A name's message is the top-level message keyed by it, if its value was a string: those are
  // in text order, so it is found by its token.
  [[nodiscard]] bool finish(Walk& walk) noexcept {
    CatalogScan& out = walk.out();
    const auto name_of = [&](std::uint32_t t) { return walk.name(t); };
    for (const Metadata& meta : metadata_) {
      const std::uint32_t name_token = out.paths[meta.path].segment;
      const std::uint32_t owner =
          owners_.find(0, walk.token(0).link, walk.name(name_token).substr(1), name_of);
      if (owner == no_token) {
        if (!walk.find(Problem::orphan_metadata, name_token, meta.path)) return false;
        continue;
      }
      CatalogMessage* const found = std::lower_bound(
          out.messages.begin(), out.messages.end(), owner,
          [](const CatalogMessage& m, std::uint32_t key) { return m.key_token < key; });
      if (found != out.messages.end() && found->key_token == owner) {
        found->description_token = meta.description;
      }
    }
    return true;
  }

 private:
  struct Metadata {
    std::uint32_t path;  // the `@name` member
    std::uint32_t description;
  };
  NameTable owners_;  // the top-level members that may own metadata, by name
  GrowableBuffer<Metadata> metadata_;
};

}  // namespace msgscan
