#include "catalog/layouts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "catalog/layouts/registry.h"
#include "catalog/layouts/walk.h"
#include "catalog/name_table.h"
#include "json/lone_surrogates.h"

namespace msgscan {
namespace {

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

}  // namespace

// Enough for a catalogue of objects; only arrays of short elements grow them.
bool Walk::begin() noexcept {
  const std::size_t tokens = s_.tokens.size();
  return out_.paths.try_reserve(tokens / 2 + 1) && out_.messages.try_reserve(tokens / 2 + 1);
}

// Each `\u` escape of a lone surrogate in the string token `string`, at its backslash; and a
// member name holding a raw one, at its opening quote, as the flat scan reports such a key.
bool Walk::check_lone_surrogates(std::uint32_t string, bool is_name, std::uint32_t path) noexcept {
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

bool Walk::check_duplicate(OpenContainer& frame, std::uint32_t name_token) noexcept {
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
// Keys of different paths can be equal only where a name holds the separator (or the separator
// is empty), or where an object has a member twice (an array and an object under one name give
// `a.0` twice); texts with neither, nearly all, are not looked at again. Otherwise each path gets,
// in one pass (parents come before their children), the hash and the length of its key, as the
// bytes of the joined key would give them, and its shape: paths of the same names and indices,
// segment by segment, share one shape (the index of the first such path), so that one path
// reached twice (through a duplicate member) is told from another path to the same key without
// comparing a name again. Messages are grouped by key; a message collides when its group holds
// an earlier message of another shape, whichever message of the group came first.
bool Walk::find_collisions() noexcept {
  KeyIndex keys;
  bool possible = separator_.empty() || duplicates_;
  for (std::size_t i = 0; i < out_.paths.size() && !possible; ++i) {
    const PathNode& node = out_.paths[i];
    if (!node.is_index && name(node.segment).find(separator_) != std::string_view::npos) {
      possible = true;
    }
  }
  if (!possible) return true;
  if (!keys.measure(out_, text_, separator_)) return false;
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
    const std::uint64_t hash = keys.hash(message.path);
    std::uint32_t shape = no_token;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      if (slots[at] == no_token) {
        slots[at] = static_cast<std::uint32_t>(groups.size());
        if (!groups.try_push_back({message.path, no_token, false})) return false;
        break;
      }
      KeyGroup& group = groups[slots[at]];
      if (keys.hash(group.path) != hash) continue;
      if ((group.shape == no_token && !keys.shape(out_, text_, group.path, group.shape)) ||
          (shape == no_token && !keys.shape(out_, text_, message.path, shape))) {
        return false;
      }
      bool same = group.shape == shape;
      if (!same && !keys.same_key(out_, text_, separator_, group.path, message.path, same)) {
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

namespace {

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

// The layouts are asked in detection_order; the last one asked is the fallback.
std::optional<Layout> detect_layout(const StructureScan& structure,
                                    std::string_view text) noexcept {
  const TopLevel top{structure, text};
  for (const std::uint8_t index : detection_order) {
    if (index == detection_order.back()) break;
    const std::optional<bool> claimed = layout_registry[index].claims(top);
    if (!claimed) return std::nullopt;
    if (*claimed) return static_cast<Layout>(index);
  }
  return static_cast<Layout>(detection_order.back());
}

std::optional<CatalogScan> scan_catalog(std::string_view text, LayoutChoice choice,
                                        std::string_view separator, bool marked) noexcept {
  std::optional<StructureScan> structure = scan_structure(text);
  if (!structure) return std::nullopt;
  CatalogScan out;
  out.structure = std::move(*structure);
  if (choice == LayoutChoice::automatic) {
    const std::optional<Layout> detected = detect_layout(out.structure, text);
    if (!detected) return std::nullopt;
    out.layout = *detected;
  } else {
    out.layout = static_cast<Layout>(static_cast<std::uint8_t>(choice) - 1);
  }
  const LayoutEntry& layout = layout_registry[static_cast<std::size_t>(out.layout)];
  if (!layout.walk(text, separator, marked, out)) return std::nullopt;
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
