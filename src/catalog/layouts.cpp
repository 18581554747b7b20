#include "catalog/layouts.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>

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

// The member names of the objects too large to compare pairwise, by (object, decoded name).
// A slot is eight bytes, the low half of the hash and the name's token: the table of a large
// object is read at random, a cache line a name. An earlier name belongs to the same object when
// its token lies inside the object's.
class NameTable {
 public:
  // Room for `members` more names without growing.
  void reserve(std::size_t members) {
    while ((used_ + members) * 2 > slots_.size()) grow();
  }

  // The earlier member of the object [object, object_end) with the same name as `token`, or
  // no_token after adding it.
  template <class NameOf>
  std::uint32_t insert(std::uint32_t object, std::uint32_t object_end, std::uint32_t token,
                       std::string_view name, const NameOf& name_of) {
    if ((used_ + 1) * 2 > slots_.size()) grow();
    const auto hash = static_cast<std::uint32_t>(name_hash(name) ^ (object * 0xC2B2AE3D27D4EB4Fu));
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      Slot& slot = slots_[at];
      if (slot.token == no_token) {
        slot = {hash, token};
        ++used_;
        return no_token;
      }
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
  void grow() {
    std::vector<Slot, Allocator<Slot>> old(std::max<std::size_t>(64, slots_.size() * 2));
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.token == no_token) continue;
      std::size_t at = slot.hash & mask;
      while (slots_[at].token != no_token) at = (at + 1) & mask;
      slots_[at] = slot;
    }
  }
  std::vector<Slot, Allocator<Slot>> slots_;
  std::size_t used_ = 0;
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

using NameIndex = std::unordered_map<std::string_view, std::uint32_t, std::hash<std::string_view>,
                                     std::equal_to<>,
                                     Allocator<std::pair<const std::string_view, std::uint32_t>>>;

class Walker {
 public:
  Walker(std::string_view text, std::string_view separator, CatalogScan& out) noexcept
      : text_(text), separator_(separator), out_(out), s_(out.structure) {}

  void walk();

 private:
  std::string_view name(std::uint32_t token) const noexcept { return s_.string(text_, token); }
  const Token& token(std::uint32_t index) const noexcept { return s_.tokens[index]; }

  void find(CatalogProblem reason, std::uint32_t at_token, std::uint32_t path) {
    out_.problems.push_back({reason, token(at_token).begin, path});
  }
  std::uint32_t add_path(std::uint32_t parent, std::uint32_t segment, bool is_index) {
    const std::uint32_t depth = parent == no_token ? 1 : out_.paths[parent].depth + 1;
    out_.paths.push_back({parent, segment, depth, is_index});
    return static_cast<std::uint32_t>(out_.paths.size() - 1);
  }
  void message(std::uint32_t path, std::uint32_t key, std::uint32_t value,
               std::uint32_t description = no_token) {
    out_.messages.push_back({path, key, value, description});
  }

  void check_duplicate(Frame& frame, std::uint32_t name_token);
  Role visit(Frame& frame, std::uint32_t name_token, std::uint32_t value, std::uint32_t path);
  void close(const Frame& frame);
  void match_metadata();
  void find_collisions();
  bool same_path(std::uint32_t a, std::uint32_t b) const noexcept;

  std::string_view text_;
  std::string_view separator_;
  CatalogScan& out_;
  const StructureScan& s_;
  std::vector<Frame, Allocator<Frame>> frames_;
  std::vector<std::uint32_t, Allocator<std::uint32_t>> names_;  // pairwise objects' names
  NameTable large_objects_;
  bool duplicates_ = false;
  // ARB: the top-level members that may own metadata, by name (their message, or no_token), and
  // the metadata objects.
  NameIndex arb_names_;
  std::vector<Metadata, Allocator<Metadata>> metadata_;
};

void Walker::check_duplicate(Frame& frame, std::uint32_t name_token) {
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
    names_.push_back(name_token);
    if (frame.count == pairwise_members) {
      // From here on this object's names are looked up in the table, sized at once for as many
      // members as its tokens can hold.
      large_objects_.reserve((frame.link - frame.container) / 2);
      const auto by_name = [&](std::uint32_t t) { return name(t); };
      for (std::size_t i = frame.names_begin; i < names_.size(); ++i) {
        large_objects_.insert(frame.container, frame.link, names_[i], name(names_[i]), by_name);
      }
      names_.resize(frame.names_begin);
    }
  } else {
    earlier = large_objects_.insert(frame.container, frame.link, name_token, this_name,
                                    [&](std::uint32_t t) { return name(t); });
  }
  if (earlier != no_token) {
    duplicates_ = true;
    find(CatalogProblem::duplicate_key, name_token,
         static_cast<std::uint32_t>(out_.paths.size() - 1));
  }
}

// The value at `value` of a member named `name_token` (no_token in an array), whose path is
// `path`: a message, a problem or nothing; returns the role of what it holds.
Role Walker::visit(Frame& frame, std::uint32_t name_token, std::uint32_t value,
                   std::uint32_t path) {
  const Token& v = token(value);
  const bool is_string = v.kind == TokenKind::string;
  switch (frame.role) {
    case Role::nested:
      if (is_string) {
        message(path, name_token != no_token ? name_token : value, value);
      } else if (v.kind == TokenKind::scalar) {
        find(CatalogProblem::not_a_string, value, path);
      }
      return Role::nested;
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
      return Role::other;
    }
    case Role::metadata:
      if (is_string && frame.description == no_token && name(name_token) == "description") {
        frame.description = value;
      }
      return Role::other;
    case Role::other:
      return Role::other;
  }
  // A top-level member.
  switch (out_.layout) {
    case Layout::messages:
      if (v.kind == TokenKind::object) return Role::entry;
      find(CatalogProblem::missing_message, name_token, path);
      return Role::other;
    case Layout::arb: {
      const std::string_view member = name(name_token);
      if (member.starts_with("@@")) {
        if (member == "@@locale" && is_string && out_.locale_token == no_token) {
          out_.locale_token = value;
        }
        return Role::other;
      }
      if (member.starts_with('@') && v.kind == TokenKind::object) return Role::metadata;
      arb_names_.try_emplace(
          member, is_string ? static_cast<std::uint32_t>(out_.messages.size()) : no_token);
      break;
    }
    case Layout::flat:
    case Layout::nested:
      break;
  }
  if (is_string) {
    message(path, name_token, value);
  } else {
    find(CatalogProblem::not_a_string, value, path);
  }
  return Role::other;
}

void Walker::close(const Frame& frame) {
  if (frame.role == Role::metadata) {
    metadata_.push_back({frame.path, frame.description});
    return;
  }
  if (frame.role != Role::entry) return;
  const bool has_message = frame.message != no_token;
  const std::uint32_t chosen = has_message ? frame.message : frame.default_message;
  const std::uint32_t name_token = frame.container - 1;
  if (chosen == no_token) {
    find(CatalogProblem::missing_message, name_token, frame.path);
  } else if (token(chosen).kind != TokenKind::string) {
    find(CatalogProblem::not_a_string, chosen,
         has_message ? frame.message_path : frame.default_path);
  } else {
    message(frame.path, name_token, chosen, frame.description);
  }
}

void Walker::walk() {
  const auto& tokens = s_.tokens;
  if (tokens.empty()) return;
  out_.paths.reserve(tokens.size() / 2 + 1);
  out_.messages.reserve(tokens.size() / 2 + 1);
  frames_.push_back(
      {0, tokens[0].link, no_token, out_.layout == Layout::nested ? Role::nested : Role::root});
  std::uint32_t i = 1;
  while (!frames_.empty()) {
    Frame& frame = frames_.back();
    if (i >= frame.link) {
      close(frame);
      if (frame.in_object) names_.resize(std::min<std::size_t>(names_.size(), frame.names_begin));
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
        i = frame.link;
        continue;
      }
      path = add_path(frame.path, name_token, false);
      ++frame.count;
      check_duplicate(frame, name_token);
    } else {
      path = add_path(frame.path, frame.count++, true);
    }
    const Role role = visit(frame, name_token, value, path);
    const Token& v = tokens[value];
    if (is_container(v)) {
      Frame inner{value, v.link, path, role, v.kind == TokenKind::object};
      inner.names_begin = static_cast<std::uint32_t>(names_.size());
      frames_.push_back(inner);
      i = value + 1;
    } else {
      i = value + 1;
    }
  }
  if (out_.layout == Layout::arb) match_metadata();
  if (out_.layout == Layout::nested) find_collisions();
}

void Walker::match_metadata() {
  for (const Metadata& meta : metadata_) {
    const std::uint32_t name_token = out_.paths[meta.path].segment;
    const auto found = arb_names_.find(name(name_token).substr(1));
    if (found == arb_names_.end()) {
      find(CatalogProblem::orphan_metadata, name_token, meta.path);
    } else if (found->second != no_token) {
      out_.messages[found->second].description_token = meta.description;
    }
  }
}

bool Walker::same_path(std::uint32_t a, std::uint32_t b) const noexcept {
  while (a != no_token && b != no_token) {
    if (a == b) return true;
    const PathNode& x = out_.paths[a];
    const PathNode& y = out_.paths[b];
    if (x.depth != y.depth || x.is_index != y.is_index) return false;
    if (x.is_index ? x.segment != y.segment : name(x.segment) != name(y.segment)) return false;
    a = x.parent;
    b = y.parent;
  }
  return a == b;
}

// Keys of different paths can be equal only where a name holds the separator (or the separator
// is empty), or where an object has a member twice (an array and an object under one name give
// `a.0` twice); texts with neither, nearly all, are not looked at again. Otherwise every path's
// key is hashed from its parent's, as the bytes of the joined key would be, and only keys of
// equal hashes are built and compared.
void Walker::find_collisions() {
  bool possible = separator_.empty() || duplicates_;
  for (std::size_t i = 0; i < out_.paths.size() && !possible; ++i) {
    const PathNode& node = out_.paths[i];
    if (!node.is_index && name(node.segment).find(separator_) != std::string_view::npos) {
      possible = true;
    }
  }
  if (!possible) return;
  constexpr std::uint64_t fnv_offset = 0xCBF29CE484222325u;
  constexpr std::uint64_t fnv_prime = 0x100000001B3u;
  const auto add = [](std::uint64_t hash, std::string_view bytes) {
    for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * fnv_prime;
    return hash;
  };
  // Parents come before their children, so one pass hashes every key.
  std::vector<std::uint64_t, Allocator<std::uint64_t>> hashes(out_.paths.size());
  std::string digits;
  for (std::size_t i = 0; i < out_.paths.size(); ++i) {
    const PathNode& node = out_.paths[i];
    std::uint64_t hash =
        node.parent == no_token ? fnv_offset : add(hashes[node.parent], separator_);
    if (node.is_index) {
      digits = std::to_string(node.segment);
      hash = add(hash, digits);
    } else {
      hash = add(hash, name(node.segment));
    }
    hashes[i] = hash;
  }
  // Open addressing over the messages by key hash; each slot holds a message index.
  std::vector<std::uint32_t, Allocator<std::uint32_t>> slots(
      std::bit_ceil(out_.messages.size() * 2 + 2), no_token);
  const std::size_t mask = slots.size() - 1;
  std::string key;
  std::string other;
  for (std::uint32_t m = 0; m < out_.messages.size(); ++m) {
    const CatalogMessage& message = out_.messages[m];
    const std::uint64_t hash = hashes[message.path];
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const std::uint32_t earlier = slots[at];
      if (earlier == no_token) {
        slots[at] = m;
        break;
      }
      const std::uint32_t earlier_path = out_.messages[earlier].path;
      if (hashes[earlier_path] != hash) continue;
      key.clear();
      other.clear();
      append_key(out_, text_, message.path, separator_, key);
      append_key(out_, text_, earlier_path, separator_, other);
      if (key != other) continue;
      if (!same_path(earlier_path, message.path)) {
        find(CatalogProblem::key_collision, message.key_token, message.path);
      }
      break;
    }
  }
}

}  // namespace

Layout detect_layout(const StructureScan& structure, std::string_view text) {
  const auto& tokens = structure.tokens;
  if (tokens.empty()) return Layout::flat;
  bool all_strings = true;
  bool all_messages = true;
  bool all_default_messages = true;
  std::vector<std::string_view, Allocator<std::string_view>> metadata_names;
  NameIndex names;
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
      metadata_names.push_back(name.substr(1));
    }
    all_strings = all_strings && value.kind == TokenKind::string;
    const bool object = value.kind == TokenKind::object;
    all_messages = all_messages && object && has_string(i + 1, "message");
    all_default_messages = all_default_messages && object && has_string(i + 1, "defaultMessage");
  }
  if (!metadata_names.empty()) {
    for (std::uint32_t i = 1; i + 1 < tokens[0].link; i = structure.next(i + 1)) {
      names.try_emplace(structure.string(text, i), 0);
    }
    for (const std::string_view name : metadata_names) {
      if (names.contains(name)) return Layout::arb;
    }
  }
  if (all_strings) return Layout::flat;
  if (all_messages || all_default_messages) return Layout::messages;
  return Layout::nested;
}

CatalogScan scan_catalog(std::string_view text, LayoutChoice choice, std::string_view separator) {
  CatalogScan out;
  out.structure = scan_structure(text);
  switch (choice) {
    case LayoutChoice::automatic:
      out.layout = detect_layout(out.structure, text);
      break;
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
  Walker(text, separator, out).walk();
  if (out.structure.fault) {
    const SyntaxFault& fault = *out.structure.fault;
    out.problems.push_back({fault.reason, static_cast<std::uint32_t>(fault.offset), no_token});
  }
  std::stable_sort(
      out.problems.begin(), out.problems.end(),
      [](const CatalogFinding& a, const CatalogFinding& b) { return a.offset < b.offset; });
  return out;
}

void append_key(const CatalogScan& scan, std::string_view text, std::uint32_t path,
                std::string_view separator, std::string& out) {
  if (path == no_token) return;
  std::vector<std::uint32_t, Allocator<std::uint32_t>> chain;
  for (std::uint32_t at = path; at != no_token; at = scan.paths[at].parent) chain.push_back(at);
  for (std::size_t i = chain.size(); i-- > 0;) {
    const PathNode& node = scan.paths[chain[i]];
    if (i + 1 != chain.size()) out.append(separator);
    if (node.is_index) {
      out.append(std::to_string(node.segment));
    } else {
      out.append(scan.structure.string(text, node.segment));
    }
  }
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
