#pragma once
// Member names by (object, decoded name), for the objects too large to compare pairwise and for
// the lookups of a layout (ARB metadata matched to its message, detection). A slot is eight
// bytes, the low half of the hash and the name's token: the table of a large object is read at
// random, a cache line a name. An earlier name belongs to the same object when its token lies
// inside the object's. Every step that grows the table answers false when the memory is not to
// be had.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "catalog/layouts.h"
#include "util/growable_buffer.h"

namespace msgscan {

// A quick hash of a decoded name, eight bytes at a time; the last word overlaps the one before
// it rather than being assembled byte by byte.
inline std::uint64_t name_hash(std::string_view name) noexcept {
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

}  // namespace msgscan
