#include "catalog/layouts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "catalog/lone_surrogates.h"

namespace msgscan {
namespace {

bool is_container(const Token& token) noexcept {
  return token.kind == TokenKind::object || token.kind == TokenKind::array;
}

// A quick hash of a decoded name, eight bytes at a time; the last word overlaps the one before
// it rather than being assembled byte by byte.
std::uint64_t name_hash(std::string_view name) noexcept {
  constexpr std::uint64_t factor = 0x9E3779B97F4A7C15u;
  const auto mix = [](std::uint64_t hash, std::uint64_t word) {
    hash = (hash ^ word) * factor;
    return hash ^ (hash >> 29);
  };
  const auto load = [&](std::size_t at) {
    std::uint64_t word = 0;
    std::memcpy(&word, name.data() + at, 8);
    return word;
  };
  std::uint64_t hash = name.size() * factor;
  if (name.size() < 8) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
      word |= static_cast<std::uint64_t>(static_cast<unsigned char>(name[i])) << (8 * i);
    }
    return mix(hash, word);
  }
  std::size_t i = 0;
  for (; i + 8 < name.size(); i += 8) hash = mix(hash, load(i));
  return mix(hash, load(name.size() - 8));
}

// Member names by (object, decoded name): those of the objects too large to compare pairwise,
// and the top-level names that ARB metadata is matched to. A slot is eight bytes, the low half of
// the hash and the name's token: the table of a large object is read at random, a cache line a
// name. An earlier name belongs to the same object when its token lies inside the object's.
// Every step that grows the table answers false when the memory is not to be had.
class NameTable {
 public:
  // Room for `members` more names without growing.
  [[nodiscard]] bool reserve(std::size_t members) noexcept {
    while ((used_ + members) * 2 > slots_.size()) {
      if (!grow()) return false;
    }
    return true;
  }

  // Adds `token`, the member of the object [object, object_end) named `name`, unless the object
  // has an earlier member of that name: `earlier` is then that member, else no_token.
  template <class NameOf>
  [[nodiscard]] bool insert(std::uint32_t object, std::uint32_t object_end, std::uint32_t token,
                            std::string_view name, const NameOf& name_of,
                            std::uint32_t& earlier) noexcept {
    if ((used_ + 1) * 2 > slots_.size() && !grow()) return false;
    const std::uint32_t hash = hash_of(object, name);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      Slot& slot = slots_[at];
      if (slot.token == no_token) {
        slot = {hash, token};
        ++used_;
        earlier = no_token;
        return true;
      }
      if (slot.hash == hash && slot.token > object && slot.token < object_end &&
          name_of(slot.token) == name) {
        earlier = slot.token;
        return true;
      }
    }
  }

  // The member of the object [object, object_end) named `name`, or no_token.
  template <class NameOf>
  std::uint32_t find(std::uint32_t object, std::uint32_t object_end, std::string_view name,
                     const NameOf& name_of) const noexcept {
    if (slots_.empty()) return no_token;
    const std::uint32_t hash = hash_of(object, name);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (slot.token == no_token) return no_token;
      if (slot.hash == hash && slot.token > object && slot.token < object_end &&
          name_of(slot.token) == name) {
        return slot.token;
      }
    }
  }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t token = no_token;
  };
  static std::uint32_t hash_of(std::uint32_t object, std::string_view name) noexcept {
    return static_cast<std::uint32_t>(name_hash(name) ^ (object * 0xC2B2AE3D27D4EB4Fu));
  }
  bool grow() noexcept {
    GrowableBuffer<Slot> grown;
    if (!grown.try_resize(std::max<std::size_t>(64, slots_.size() * 2))) return false;
    std::fill(grown.begin(), grown.end(), Slot{});
    const std::size_t mask = grown.size() - 1;
    for (const Slot& slot : slots_) {
      if (slot.token == no_token) continue;
      std::size_t at = slot.hash & mask;
      while (grown[at].token != no_token) at = (at + 1) & mask;
      grown[at] = slot;
    }
    slots_ = std::move(grown);
    return true;
  }
  GrowableBuffer<Slot> slots_;
  std::size_t used_ = 0;
};

// Every path's key hashed without being built, and, for the few paths whose keys another path's
// hash matches, its shape (find_collisions).
class KeyIndex {
 public:
  // False when memory ran out.
  [[nodiscard]] bool measure(const CatalogScan& scan, std::string_view text,
                             std::string_view separator) noexcept {
    const auto& paths = scan.paths;
    if (!hashes_.try_resize(paths.size())) return false;
    // Parents come before their children, so one pass hashes every key.
    std::array<char, 10> digits{};
    for (std::uint32_t i = 0; i < paths.size(); ++i) {
      const PathNode& node = paths[i];
      const std::string_view bytes = segment(scan, text, node, digits);
      const bool top = node.parent == no_token;
      hashes_[i] = add(top ? fnv_offset : add(hashes_[node.parent], separator), bytes);
    }
    return true;
  }

  std::uint64_t hash(std::uint32_t path) const noexcept { return hashes_[path]; }

  // The shape of `path` in `shape`: paths of the same names and indices, segment by segment, have
  // one (the index of the first such path whose shape was asked). Made on demand, ancestors
  // first; false when memory ran out.
  [[nodiscard]] bool shape(const CatalogScan& scan, std::string_view text, std::uint32_t path,
                           std::uint32_t& shape) noexcept {
    const auto& paths = scan.paths;
    if (shapes_.empty()) {
      if (!shapes_.try_resize(paths.size()) ||
          !slots_.try_resize(std::bit_ceil(paths.size() * 2 + 2))) {
        return false;
      }
      std::fill(shapes_.begin(), shapes_.end(), no_token);
      std::fill(slots_.begin(), slots_.end(), no_token);
    }
    chain_.clear();
    for (std::uint32_t at = path; at != no_token && shapes_[at] == no_token;
         at = paths[at].parent) {
      if (!chain_.try_push_back(at)) return false;
    }
    const std::size_t mask = slots_.size() - 1;
    std::array<char, 10> digits{};
    std::array<char, 10> other_digits{};
    for (std::size_t c = chain_.size(); c-- > 0;) {
      const std::uint32_t i = chain_[c];
      const PathNode& node = paths[i];
      const std::string_view bytes = segment(scan, text, node, digits);
      const std::uint32_t parent_shape = node.parent == no_token ? no_token : shapes_[node.parent];
      const std::uint64_t hash = (name_hash(bytes) ^ (parent_shape * 0xC2B2AE3D27D4EB4Fu)) +
                                 (node.is_index ? 0x165667B19E3779F9u : 0);
      for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const std::uint32_t earlier = slots_[at];
        if (earlier == no_token) {
          slots_[at] = i;
          shapes_[i] = i;
          break;
        }
        const PathNode& other = paths[earlier];
        const std::uint32_t other_parent =
            other.parent == no_token ? no_token : shapes_[other.parent];
        if (other_parent == parent_shape && other.is_index == node.is_index &&
            segment(scan, text, other, other_digits) == bytes) {
          shapes_[i] = shapes_[earlier];
          break;
        }
      }
    }
    shape = shapes_[path];
    return true;
  }

  // Whether the paths `a` and `b`, of different shapes (both made, with their ancestors'), have
  // one key: compared below their deepest ancestors of one shape (whose keys are one), so that a
  // long shared prefix is not compared again for each message. False when memory ran out.
  [[nodiscard]] bool same_key(const CatalogScan& scan, std::string_view text,
                              std::string_view separator, std::uint32_t a, std::uint32_t b,
                              bool& same) noexcept {
    same = false;
    const auto& paths = scan.paths;
    std::uint32_t x = a;
    std::uint32_t y = b;
    while (paths[x].depth > paths[y].depth) x = paths[x].parent;
    while (paths[y].depth > paths[x].depth) y = paths[y].parent;
    while (x != no_token && shapes_[x] != shapes_[y]) {
      x = paths[x].parent;
      y = paths[y].parent;
    }
    key_.clear();
    other_.clear();
    if (!append_key(scan, text, a, separator, key_, x) ||
        !append_key(scan, text, b, separator, other_, y)) {
      return false;
    }
    same = std::string_view(key_.data(), key_.size()) ==
           std::string_view(other_.data(), other_.size());
    return true;
  }

 private:
  static constexpr std::uint64_t fnv_offset = 0xCBF29CE484222325u;
  static constexpr std::uint64_t fnv_prime = 0x100000001B3u;
  static std::uint64_t add(std::uint64_t hash, std::string_view bytes) noexcept {
    for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * fnv_prime;
    return hash;
  }
  static std::string_view segment(const CatalogScan& scan, std::string_view text,
                                  const PathNode& node, std::array<char, 10>& digits) noexcept {
    if (!node.is_index) return scan.structure.string(text, node.segment);
    const char* const end = std::to_chars(digits.begin(), digits.end(), node.segment).ptr;
    return {digits.data(), static_cast<std::size_t>(end - digits.data())};
  }

  GrowableBuffer<std::uint64_t> hashes_;
  GrowableBuffer<std::uint32_t> shapes_;  // no_token where not yet made
  GrowableBuffer<std::uint32_t> slots_;   // open addressing over the shapes made, by segment
  GrowableBuffer<std::uint32_t> chain_;
  GrowableBuffer<char> key_;
  GrowableBuffer<char> other_;
};

// Objects with up to this many members are checked for duplicates pairwise.
constexpr std::size_t pairwise_members = 8;

// What the values of an open container are to the layout.
enum class Role : std::uint8_t {
  nested,    // every string is a message (nested)
  root,      // the top-level object (flat, messages, arb)
  entry,     // a top-level object of the messages layout
  metadata,  // an ARB `@name` object
  other,     // nothing below is a message
};

struct Frame {
  std::uint32_t container = 0;
  std::uint32_t link = 0;
  std::uint32_t path = no_token;
  Role role = Role::other;
  bool in_object = true;
  std::uint32_t count = 0;        // members or elements seen
  std::uint32_t names_begin = 0;  // this object's names in Walker::names_, while pairwise
  // Of an entry or metadata object: its members `message`, `defaultMessage`, `description`
  // (value tokens and the members' paths).
  std::uint32_t message = no_token;
  std::uint32_t message_path = no_token;
  std::uint32_t default_message = no_token;
  std::uint32_t default_path = no_token;
  std::uint32_t description = no_token;
};

struct Metadata {
  std::uint32_t path;  // the `@name` member
  std::uint32_t description;
};

class Walker {
 public:
  Walker(std::string_view text, std::string_view separator, bool marked, CatalogScan& out) noexcept
      : text_(text), separator_(separator), out_(out), s_(out.structure), marked_(marked) {}

  // False when memory ran out.
  [[nodiscard]] bool walk() noexcept;

 private:
  std::string_view name(std::uint32_t token) const noexcept { return s_.string(text_, token); }
  const Token& token(std::uint32_t index) const noexcept { return s_.tokens[index]; }

  // Each of these is false when the memory for what it adds is not to be had.
  [[nodiscard]] bool find(Problem reason, std::uint32_t at_token, std::uint32_t path) noexcept {
    return out_.problems.try_push_back({reason, token(at_token).begin, path});
  }
  [[nodiscard]] bool add_path(std::uint32_t parent, std::uint32_t segment, bool is_index,
                              std::uint32_t& path) noexcept {
    const std::uint32_t depth = parent == no_token ? 1 : out_.paths[parent].depth + 1;
    path = static_cast<std::uint32_t>(out_.paths.size());
    return out_.paths.try_push_back({parent, segment, depth, is_index});
  }
  [[nodiscard]] bool message(std::uint32_t path, std::uint32_t key, std::uint32_t value,
                             std::uint32_t description = no_token) noexcept {
    return out_.messages.try_push_back({path, key, value, description});
  }

  [[nodiscard]] bool check_duplicate(Frame& frame, std::uint32_t name_token) noexcept;
  [[nodiscard]] bool check_lone_surrogates(std::uint32_t string, bool is_name,
                                           std::uint32_t path) noexcept;
  [[nodiscard]] bool visit(Frame& frame, std::uint32_t name_token, std::uint32_t value,
                           std::uint32_t path, Role& role) noexcept;
  [[nodiscard]] bool close(const Frame& frame) noexcept;
  [[nodiscard]] bool match_metadata() noexcept;
  [[nodiscard]] bool find_collisions() noexcept;

  std::string_view text_;
  std::string_view separator_;
  CatalogScan& out_;
  const StructureScan& s_;
  GrowableBuffer<Frame> frames_;
  GrowableBuffer<std::uint32_t> names_;  // pairwise objects' names
  NameTable large_objects_;
  bool duplicates_ = false;
  // ARB: the top-level members that may own metadata, by name, and the metadata objects.
  NameTable arb_names_;
  GrowableBuffer<Metadata> metadata_;
  KeyIndex keys_;
  bool marked_;  // the text may hold raw lone surrogates, marked (catalog/lone_surrogates.h)
  bool lone_surrogates_ = marked_ || !s_.lone_surrogates.empty();  // any to look for
};

// Each `\u` escape of a lone surrogate in the string token `string`, at its backslash; and a
// member name holding a raw one, at its opening quote, as the flat scan reports such a key.
bool Walker::check_lone_surrogates(std::uint32_t string, bool is_name,
                                   std::uint32_t path) noexcept {
  const Token& t = token(string);
  if (t.lone_surrogate) {
    const auto& escapes = s_.lone_surrogates;
    for (const std::uint32_t* at = std::lower_bound(escapes.begin(), escapes.end(), t.begin);
         at != escapes.end() && *at < t.end; ++at) {
      if (!out_.problems.try_push_back({Problem::lone_surrogate, *at, path})) return false;
    }
  }
  if (marked_ && is_name &&
      holds_marked_surrogate(text_.substr(t.begin + 1, t.end - t.begin - 2))) {
    return find(Problem::lone_surrogate, string, path);
  }
  return true;
}

bool Walker::check_duplicate(Frame& frame, std::uint32_t name_token) noexcept {
  const std::string_view this_name = name(name_token);
  std::uint32_t earlier = no_token;
  if (frame.count <= pairwise_members) {
    for (std::size_t i = frame.names_begin; i < names_.size(); ++i) {
      const std::uint32_t other = names_[i];
      // Undecoded names with no escape differ when their lengths do.
      if (!token(other).escaped && !token(name_token).escaped &&
          token(other).end - token(other).begin != token(name_token).end - token(name_token).begin)
        continue;
      if (name(other) == this_name) {
        earlier = other;
        break;
      }
    }
    if (!names_.try_push_back(name_token)) return false;
    if (frame.count == pairwise_members) {
      // From here on this object's names are looked up in the table, sized at once for as many
      // members as its tokens can hold.
      if (!large_objects_.reserve((frame.link - frame.container) / 2)) return false;
      const auto by_name = [&](std::uint32_t t) { return name(t); };
      for (std::size_t i = frame.names_begin; i < names_.size(); ++i) {
        std::uint32_t same = no_token;
        if (!large_objects_.insert(frame.container, frame.link, names_[i], name(names_[i]), by_name,
                                   same)) {
          return false;
        }
      }
      names_.truncate(frame.names_begin);
    }
  } else if (!large_objects_.insert(
                 frame.container, frame.link, name_token, this_name,
                 [&](std::uint32_t t) { return name(t); }, earlier)) {
    return false;
  }
  if (earlier == no_token) return true;
  duplicates_ = true;
  return find(Problem::duplicate_key, name_token,
              static_cast<std::uint32_t>(out_.paths.size() - 1));
}

// The value at `value` of a member named `name_token` (no_token in an array), whose path is
// `path`: a message, a problem or nothing; `role` is set to the role of what it holds.
bool Walker::visit(Frame& frame, std::uint32_t name_token, std::uint32_t value, std::uint32_t path,
                   Role& role) noexcept {
  const Token& v = token(value);
  const bool is_string = v.kind == TokenKind::string;
  role = Role::other;
  switch (frame.role) {
    case Role::nested:
      role = Role::nested;
      if (is_string) return message(path, name_token != no_token ? name_token : value, value);
      if (v.kind == TokenKind::scalar) return find(Problem::not_a_string, value, path);
      return true;
    case Role::root:
      break;
    case Role::entry: {
      const std::string_view member = name(name_token);
      if (member == "message" && frame.message == no_token) {
        frame.message = value;
        frame.message_path = path;
      } else if (member == "defaultMessage" && frame.default_message == no_token) {
        frame.default_message = value;
        frame.default_path = path;
      } else if (member == "description" && is_string && frame.description == no_token) {
        frame.description = value;
      }
      return true;
    }
    case Role::metadata:
      if (is_string && frame.description == no_token && name(name_token) == "description") {
        frame.description = value;
      }
      return true;
    case Role::other:
      return true;
  }
  // A top-level member.
  switch (out_.layout) {
    case Layout::messages:
      if (v.kind == TokenKind::object) {
        role = Role::entry;
        return true;
      }
      return find(Problem::missing_message, name_token, path);
    case Layout::arb: {
      const std::string_view member = name(name_token);
      if (member.starts_with("@@")) {
        if (member == "@@locale" && is_string && out_.locale_token == no_token) {
          out_.locale_token = value;
        }
        return true;
      }
      if (member.starts_with('@') && v.kind == TokenKind::object) {
        role = Role::metadata;
        return true;
      }
      std::uint32_t earlier = no_token;
      if (!arb_names_.insert(
              0, token(0).link, name_token, member, [&](std::uint32_t t) { return name(t); },
              earlier)) {
        return false;
      }
      break;
    }
    case Layout::flat:
    case Layout::nested:
      break;
  }
  if (is_string) return message(path, name_token, value);
  return find(Problem::not_a_string, value, path);
}

bool Walker::close(const Frame& frame) noexcept {
  if (frame.role == Role::metadata) return metadata_.try_push_back({frame.path, frame.description});
  if (frame.role != Role::entry) return true;
  const bool has_message = frame.message != no_token;
  const std::uint32_t chosen = has_message ? frame.message : frame.default_message;
  const std::uint32_t name_token = frame.container - 1;
  if (chosen == no_token) return find(Problem::missing_message, name_token, frame.path);
  if (token(chosen).kind != TokenKind::string) {
    return find(Problem::not_a_string, chosen,
                has_message ? frame.message_path : frame.default_path);
  }
  return message(frame.path, name_token, chosen, frame.description);
}

bool Walker::walk() noexcept {
  const auto& tokens = s_.tokens;
  if (tokens.empty()) return true;
  // Enough for a catalogue of objects; only arrays of short elements grow them.
  if (!out_.paths.try_reserve(tokens.size() / 2 + 1) ||
      !out_.messages.try_reserve(tokens.size() / 2 + 1) ||
      !frames_.try_push_back({0, tokens[0].link, no_token,
                              out_.layout == Layout::nested ? Role::nested : Role::root})) {
    return false;
  }
  std::uint32_t i = 1;
  while (!frames_.empty()) {
    Frame& frame = frames_.back();
    if (i >= frame.link) {
      if (!close(frame)) return false;
      if (frame.in_object) names_.truncate(frame.names_begin);
      i = frame.link;
      frames_.pop_back();
      continue;
    }
    std::uint32_t name_token = no_token;
    std::uint32_t value = i;
    std::uint32_t path = 0;
    if (frame.in_object) {
      name_token = i;
      value = i + 1;
      if (value >= frame.link) {  // the reading ended after this name
        if (lone_surrogates_ && !check_lone_surrogates(name_token, true, no_token)) return false;
        i = frame.link;
        continue;
      }
      if (!add_path(frame.path, name_token, false, path)) return false;
      ++frame.count;
      if (!check_duplicate(frame, name_token)) return false;
    } else if (!add_path(frame.path, frame.count++, true, path)) {
      return false;
    }
    Role role = Role::other;
    if (!visit(frame, name_token, value, path, role)) return false;
    const Token& v = tokens[value];
    if (lone_surrogates_) [[unlikely]] {
      if (name_token != no_token && !check_lone_surrogates(name_token, true, path)) return false;
      if (v.kind == TokenKind::string && !check_lone_surrogates(value, false, path)) return false;
    }
    if (is_container(v)) {
      if (out_.paths[path].depth >= max_path_depth && v.link > value + 1) {
        if (!find(Problem::too_deep, value, path)) return false;
        i = v.link;
        continue;
      }
      Frame inner{value, v.link, path, role, v.kind == TokenKind::object};
      inner.names_begin = static_cast<std::uint32_t>(names_.size());
      if (!frames_.try_push_back(inner)) return false;
    }
    i = value + 1;
  }
  if (out_.layout == Layout::arb) return match_metadata();
  if (out_.layout == Layout::nested) return find_collisions();
  return true;
}

// A name's message is the top-level message keyed by it, if its value was a string: those are
// in text order, so it is found by its token.
bool Walker::match_metadata() noexcept {
  for (const Metadata& meta : metadata_) {
    const std::uint32_t name_token = out_.paths[meta.path].segment;
    const std::uint32_t owner = arb_names_.find(0, token(0).link, name(name_token).substr(1),
                                                [&](std::uint32_t t) { return name(t); });
    if (owner == no_token) {
      if (!find(Problem::orphan_metadata, name_token, meta.path)) return false;
      continue;
    }
    CatalogMessage* const found = std::lower_bound(
        out_.messages.begin(), out_.messages.end(), owner,
        [](const CatalogMessage& m, std::uint32_t key) { return m.key_token < key; });
    if (found != out_.messages.end() && found->key_token == owner) {
      found->description_token = meta.description;
    }
  }
  return true;
}

// Keys of different paths can be equal only where a name holds the separator (or the separator
// is empty), or where an object has a member twice (an array and an object under one name give
// `a.0` twice); texts with neither, nearly all, are not looked at again. Otherwise each path gets,
// in one pass (parents come before their children), the hash and the length of its key, as the
// bytes of the joined key would give them, and its shape: paths of the same names and indices,
// segment by segment, share one shape (the index of the first such path), so that one path
// reached twice (through a duplicate member) is told from another path to the same key without
// comparing a name again. Messages are grouped by key; a message collides when its group holds
// an earlier message of another shape, whichever message of the group came first.
bool Walker::find_collisions() noexcept {
  bool possible = separator_.empty() || duplicates_;
  for (std::size_t i = 0; i < out_.paths.size() && !possible; ++i) {
    const PathNode& node = out_.paths[i];
    if (!node.is_index && name(node.segment).find(separator_) != std::string_view::npos) {
      possible = true;
    }
  }
  if (!possible) return true;
  if (!keys_.measure(out_, text_, separator_)) return false;
  // Open addressing over the key groups by key hash; each slot holds a group's index.
  struct KeyGroup {
    std::uint32_t path;   // its first message's
    std::uint32_t shape;  // that path's, once a second message's hash has matched it
    bool mixed;           // an earlier message of the group has another shape
  };
  GrowableBuffer<KeyGroup> groups;
  GrowableBuffer<std::uint32_t> slots;
  if (!groups.try_reserve(out_.messages.size()) ||
      !slots.try_resize(std::bit_ceil(out_.messages.size() * 2 + 2))) {
    return false;
  }
  std::fill(slots.begin(), slots.end(), no_token);
  const std::size_t mask = slots.size() - 1;
  for (const CatalogMessage& message : out_.messages) {
    const std::uint64_t hash = keys_.hash(message.path);
    std::uint32_t shape = no_token;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      if (slots[at] == no_token) {
        slots[at] = static_cast<std::uint32_t>(groups.size());
        if (!groups.try_push_back({message.path, no_token, false})) return false;
        break;
      }
      KeyGroup& group = groups[slots[at]];
      if (keys_.hash(group.path) != hash) continue;
      if ((group.shape == no_token && !keys_.shape(out_, text_, group.path, group.shape)) ||
          (shape == no_token && !keys_.shape(out_, text_, message.path, shape))) {
        return false;
      }
      bool same = group.shape == shape;
      if (!same && !keys_.same_key(out_, text_, separator_, group.path, message.path, same)) {
        return false;
      }
      if (!same) continue;
      const bool collides = group.shape != shape || group.mixed;
      group.mixed = collides;
      if (collides && !find(Problem::key_collision, message.key_token, message.path)) {
        return false;
      }
      break;
    }
  }
  return true;
}

// The lone surrogates of the string that the reading ended in, before the place where it ended:
// that string is no token, so the walk saw none of them. False when memory ran out.
bool report_unfinished_lone_surrogates(CatalogScan& scan, std::string_view text,
                                       bool marked) noexcept {
  const StructureScan& s = scan.structure;
  const std::size_t stop = s.fault ? s.fault->offset : SIZE_MAX;
  if (marked && s.unfinished_name && *s.unfinished_name < stop &&
      holds_marked_surrogate(text.substr(*s.unfinished_name, stop - *s.unfinished_name)) &&
      !scan.problems.try_push_back({Problem::lone_surrogate, *s.unfinished_name, no_token})) {
    return false;
  }
  for (const std::uint32_t offset : s.lone_surrogates) {
    if (offset >= stop) break;
    const Token* const after =
        std::upper_bound(s.tokens.begin(), s.tokens.end(), offset,
                         [](std::uint32_t at, const Token& token) { return at < token.begin; });
    const bool in_token = after != s.tokens.begin() && (after - 1)->kind == TokenKind::string &&
                          (after - 1)->end > offset;
    if (!in_token && !scan.problems.try_push_back({Problem::lone_surrogate, offset, no_token})) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<Layout> detect_layout(const StructureScan& structure,
                                    std::string_view text) noexcept {
  const auto& tokens = structure.tokens;
  if (tokens.empty()) return Layout::flat;
  bool all_strings = true;
  bool all_messages = true;
  bool all_default_messages = true;
  GrowableBuffer<std::string_view> metadata_names;
  NameTable names;
  // Whether the object at `object` has a string member `wanted`.
  const auto has_string = [&](std::uint32_t object, std::string_view wanted) {
    for (std::uint32_t i = object + 1; i + 1 < tokens[object].link; i = structure.next(i + 1)) {
      if (tokens[i + 1].kind == TokenKind::string && structure.string(text, i) == wanted) {
        return true;
      }
    }
    return false;
  };
  for (std::uint32_t i = 1; i + 1 < tokens[0].link; i = structure.next(i + 1)) {
    const std::string_view name = structure.string(text, i);
    const Token& value = tokens[i + 1];
    if (name.starts_with("@@")) return Layout::arb;
    if (name.starts_with('@') && value.kind == TokenKind::object) {
      if (!metadata_names.try_push_back(name.substr(1))) return std::nullopt;
    }
    all_strings = all_strings && value.kind == TokenKind::string;
    const bool object = value.kind == TokenKind::object;
    all_messages = all_messages && object && has_string(i + 1, "message");
    all_default_messages = all_default_messages && object && has_string(i + 1, "defaultMessage");
  }
  if (!metadata_names.empty()) {
    const auto name_of = [&](std::uint32_t t) { return structure.string(text, t); };
    for (std::uint32_t i = 1; i + 1 < tokens[0].link; i = structure.next(i + 1)) {
      std::uint32_t earlier = no_token;
      if (!names.insert(0, tokens[0].link, i, name_of(i), name_of, earlier)) return std::nullopt;
    }
    for (const std::string_view name : metadata_names) {
      if (names.find(0, tokens[0].link, name, name_of) != no_token) return Layout::arb;
    }
  }
  if (all_strings) return Layout::flat;
  if (all_messages || all_default_messages) return Layout::messages;
  return Layout::nested;
}

std::optional<CatalogScan> scan_catalog(std::string_view text, LayoutChoice choice,
                                        std::string_view separator, bool marked) noexcept {
  std::optional<StructureScan> structure = scan_structure(text);
  if (!structure) return std::nullopt;
  CatalogScan out;
  out.structure = std::move(*structure);
  switch (choice) {
    case LayoutChoice::automatic: {
      const std::optional<Layout> detected = detect_layout(out.structure, text);
      if (!detected) return std::nullopt;
      out.layout = *detected;
      break;
    }
    case LayoutChoice::flat:
      out.layout = Layout::flat;
      break;
    case LayoutChoice::nested:
      out.layout = Layout::nested;
      break;
    case LayoutChoice::messages:
      out.layout = Layout::messages;
      break;
    case LayoutChoice::arb:
      out.layout = Layout::arb;
      break;
  }
  if (!Walker(text, separator, marked, out).walk()) return std::nullopt;
  if (!report_unfinished_lone_surrogates(out, text, marked)) return std::nullopt;
  // Names have been compared: from here on every text reads U+FFFD for a lone surrogate.
  if (marked || !out.structure.lone_surrogates.empty()) {
    unmark_lone_surrogates(
        {out.structure.decoded_bytes.data(), out.structure.decoded_bytes.size()});
  }
  if (out.structure.fault) {
    const SyntaxFault& fault = *out.structure.fault;
    if (!out.problems.try_push_back(
            {fault.reason, static_cast<std::uint32_t>(fault.offset), no_token})) {
      return std::nullopt;
    }
  }
  // Stable sorting takes its scratch from the nothrow operator new and merges in place without.
  std::stable_sort(
      out.problems.begin(), out.problems.end(),
      [](const CatalogFinding& a, const CatalogFinding& b) { return a.offset < b.offset; });
  return out;
}

// Measured first, then written from its last segment back: no list of the segments is kept.
bool append_key(const CatalogScan& scan, std::string_view text, std::uint32_t path,
                std::string_view separator, GrowableBuffer<char>& out,
                std::uint32_t stop) noexcept {
  if (path == stop) return true;
  const auto segment = [&](const PathNode& node, std::array<char, 10>& digits) {
    if (!node.is_index) return scan.structure.string(text, node.segment);
    const char* const end = std::to_chars(digits.begin(), digits.end(), node.segment).ptr;
    return std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data()));
  };
  std::array<char, 10> digits{};
  std::size_t length = 0;
  for (std::uint32_t at = path; at != stop; at = scan.paths[at].parent) {
    const PathNode& node = scan.paths[at];
    length += segment(node, digits).size() + (node.parent != stop ? separator.size() : 0);
  }
  const std::size_t start = out.size();
  if (!out.try_resize(start + length)) return false;
  char* end = out.data() + start + length;
  for (std::uint32_t at = path; at != stop; at = scan.paths[at].parent) {
    const PathNode& node = scan.paths[at];
    const std::string_view bytes = segment(node, digits);
    end -= bytes.size();
    if (!bytes.empty()) std::memcpy(end, bytes.data(), bytes.size());
    if (node.parent == stop) break;
    end -= separator.size();
    if (!separator.empty()) std::memcpy(end, separator.data(), separator.size());
  }
  return true;
}

std::uint32_t shared_depth(const CatalogScan& scan, std::uint32_t a, std::uint32_t b) noexcept {
  if (a == no_token || b == no_token) return 0;
  const auto depth = [&](std::uint32_t n) { return scan.paths[n].depth; };
  while (depth(a) > depth(b)) a = scan.paths[a].parent;
  while (depth(b) > depth(a)) b = scan.paths[b].parent;
  while (a != b) {
    a = scan.paths[a].parent;
    b = scan.paths[b].parent;
    if (a == no_token || b == no_token) return 0;
  }
  return depth(a);
}

}  // namespace msgscan
