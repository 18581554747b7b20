#pragma once
// The walk of a scanned catalogue's tape that every layout shares, and the small interface by
// which a layout says what the values are. The walk makes each member's path, finds duplicate
// member names in every object, lone surrogates, and containers too deep to read; the layout,
// called for each member of a container it cares about, says whether the value is a message, a
// problem, or a container to descend into with a role of its own.
//
// A layout is a class L (one file here, and one line of registry.h) with:
//
//   static constexpr std::string_view name;      its public name
//   static constexpr std::uint8_t precedence;    detection asks the layouts from the highest
//   static std::optional<bool> claims(const TopLevel&) noexcept;
//                                                 whether automatic detection picks it, from the
//                                                 top-level members (nullopt: out of memory)
//   static constexpr Role root_role;              the role of the top-level object
//   struct Container { ... };                     its state for each open container
//   bool visit(Walk&, const Opened<Container>&, const Member&, Role& inner) noexcept;
//                                                 a member (or element) of a container whose role
//                                                 is not role_other; `inner` is the role of what
//                                                 the value holds, if it is a container
//   bool close(Walk&, const Opened<Container>&) noexcept;
//                                                 a container of its roles, once read
//   bool finish(Walk&) noexcept;                  checks once the whole tape is read
//
// Each is false only when memory ran out. walk_with<L> is instantiated once per layout, so the
// calls into the layout are direct and inlined: no dispatch per member.

#include <cstdint>
#include <optional>
#include <string_view>

#include "catalog/layouts.h"
#include "catalog/name_table.h"
#include "json/reader.h"
#include "util/growable_buffer.h"

namespace msgscan {

// What an open container is to its layout. Roles other than these two are the layouts' own.
using Role = std::uint8_t;
inline constexpr Role role_other = 0;  // nothing below is the layout's concern
inline constexpr Role role_root = 1;   // the top-level object

// A member of an object (name_token its name) or an element of an array (name_token no_token).
struct Member {
  std::uint32_t name_token = no_token;
  std::uint32_t value = 0;  // its value's token
  std::uint32_t path = 0;   // in CatalogScan::paths
};

// What the walk keeps of an open container.
struct OpenContainer {
  std::uint32_t container = 0;  // its token
  std::uint32_t link = 0;       // the token after it
  std::uint32_t path = no_token;
  Role role = role_other;
  bool in_object = true;
  std::uint32_t count = 0;        // members or elements seen
  std::uint32_t names_begin = 0;  // this object's names in Walk's pairwise list
};

template <class State>
struct Opened : OpenContainer {
  State state{};
};

// The top-level members of a scanned text, as detection sees them.
struct TopLevel {
  const StructureScan& structure;
  std::string_view text;

  std::string_view string(std::uint32_t token) const noexcept {
    return structure.string(text, token);
  }
  const Token& token(std::uint32_t index) const noexcept { return structure.tokens[index]; }
  // The token after the top-level object (0 when there is none).
  std::uint32_t end() const noexcept {
    return structure.tokens.empty() ? 0 : structure.tokens[0].link;
  }
  // Calls `each(name_token)` for each top-level member whose value was read (at name_token + 1),
  // in text order, while it answers true; false when one answered false.
  template <class Each>
  bool each_member(const Each& each) const noexcept {
    for (std::uint32_t i = 1; i + 1 < end(); i = structure.next(i + 1)) {
      if (!each(i)) return false;
    }
    return true;
  }
  // Whether the object at `object` has a member `wanted` whose value is a string.
  bool has_string(std::uint32_t object, std::string_view wanted) const noexcept {
    for (std::uint32_t i = object + 1; i + 1 < token(object).link; i = structure.next(i + 1)) {
      if (token(i + 1).kind == TokenKind::string && string(i) == wanted) return true;
    }
    return false;
  }
};

// The state of one walk and what layouts may do in it. Each [[nodiscard]] bool is false when the
// memory for what it adds is not to be had.
class Walk {
 public:
  Walk(std::string_view text, std::string_view separator, bool marked, CatalogScan& out) noexcept
      : text_(text), separator_(separator), out_(out), s_(out.structure), marked_(marked) {}

  CatalogScan& out() noexcept { return out_; }
  std::string_view name(std::uint32_t token) const noexcept { return s_.string(text_, token); }
  const Token& token(std::uint32_t index) const noexcept { return s_.tokens[index]; }

  [[nodiscard]] bool find(Problem reason, std::uint32_t at_token, std::uint32_t path) noexcept {
    return out_.problems.try_push_back({reason, token(at_token).begin, path});
  }
  [[nodiscard]] bool message(std::uint32_t path, std::uint32_t key, std::uint32_t value,
                             std::uint32_t description = no_token) noexcept {
    return out_.messages.try_push_back({path, key, value, description});
  }
  // Each message whose key an earlier message of another path has, as key_collision: for layouts
  // whose keys join several names.
  [[nodiscard]] bool find_collisions() noexcept;

  // The generic steps of walk_with.
  [[nodiscard]] bool begin() noexcept;
  [[nodiscard]] bool add_path(std::uint32_t parent, std::uint32_t segment, bool is_index,
                              std::uint32_t& path) noexcept {
    const std::uint32_t depth = parent == no_token ? 1 : out_.paths[parent].depth + 1;
    path = static_cast<std::uint32_t>(out_.paths.size());
    return out_.paths.try_push_back({parent, segment, depth, is_index});
  }
  [[nodiscard]] bool check_duplicate(OpenContainer& frame, std::uint32_t name_token) noexcept;
  [[nodiscard]] bool check_lone_surrogates(std::uint32_t string, bool is_name,
                                           std::uint32_t path) noexcept;
  void closed(const OpenContainer& frame) noexcept {
    if (frame.in_object) names_.truncate(frame.names_begin);
  }
  std::uint32_t names_mark() const noexcept { return static_cast<std::uint32_t>(names_.size()); }
  bool lone_surrogates() const noexcept { return lone_surrogates_; }

 private:
  std::string_view text_;
  std::string_view separator_;
  CatalogScan& out_;
  const StructureScan& s_;
  GrowableBuffer<std::uint32_t> names_;  // pairwise objects' names
  NameTable large_objects_;
  bool duplicates_ = false;
  bool marked_;  // the text may hold raw lone surrogates, marked (json/lone_surrogates.h)
  bool lone_surrogates_ = marked_ || !s_.lone_surrogates.empty();  // any to look for
};

// The walk of `out`'s tape by the layout L: every message and problem of the catalogue but the
// text's own syntax fault. False when memory ran out.
template <class L>
bool walk_with(std::string_view text, std::string_view separator, bool marked,
               CatalogScan& out) noexcept {
  using Frame = Opened<typename L::Container>;
  const auto& tokens = out.structure.tokens;
  if (tokens.empty()) return true;
  Walk walk(text, separator, marked, out);
  L layout;
  GrowableBuffer<Frame> frames;
  Frame root;
  root.link = tokens[0].link;
  root.role = L::root_role;
  if (!walk.begin() || !frames.try_push_back(root)) return false;
  std::uint32_t i = 1;
  while (!frames.empty()) {
    Frame& frame = frames.back();
    if (i >= frame.link) {
      if (frame.role != role_other && !layout.close(walk, frame)) return false;
      walk.closed(frame);
      i = frame.link;
      frames.pop_back();
      continue;
    }
    Member member{no_token, i, 0};
    if (frame.in_object) {
      member.name_token = i;
      member.value = i + 1;
      if (member.value >= frame.link) {  // the reading ended after this name
        if (walk.lone_surrogates() && !walk.check_lone_surrogates(i, true, no_token)) return false;
        i = frame.link;
        continue;
      }
      if (!walk.add_path(frame.path, member.name_token, false, member.path)) return false;
      ++frame.count;
      if (!walk.check_duplicate(frame, member.name_token)) return false;
    } else if (!walk.add_path(frame.path, frame.count++, true, member.path)) {
      return false;
    }
    Role inner = role_other;
    if (frame.role != role_other && !layout.visit(walk, frame, member, inner)) return false;
    const Token& v = tokens[member.value];
    if (walk.lone_surrogates()) [[unlikely]] {
      if (member.name_token != no_token &&
          !walk.check_lone_surrogates(member.name_token, true, member.path)) {
        return false;
      }
      if (v.kind == TokenKind::string &&
          !walk.check_lone_surrogates(member.value, false, member.path)) {
        return false;
      }
    }
    if (v.kind == TokenKind::object || v.kind == TokenKind::array) {
      if (out.paths[member.path].depth >= max_path_depth && v.link > member.value + 1) {
        if (!walk.find(Problem::too_deep, member.value, member.path)) return false;
        i = v.link;
        continue;
      }
      Frame opened;
      opened.container = member.value;
      opened.link = v.link;
      opened.path = member.path;
      opened.role = inner;
      opened.in_object = v.kind == TokenKind::object;
      opened.names_begin = walk.names_mark();
      if (!frames.try_push_back(opened)) return false;
    }
    i = member.value + 1;
  }
  return layout.finish(walk);
}

}  // namespace msgscan
