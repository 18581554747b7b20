#pragma once
// The messages of a catalogue, read from the tape of its strict scan (json/reader.h) by the
// layout that it has or that the caller names. Each layout is a file of catalog/layouts/ with a
// line in its registry (registry.h); the walk they share (layouts/walk.h) makes the paths and
// finds the duplicates, lone surrogates and containers too deep.
//
//   flat      each top-level member whose value is a string is a message;
//   nested    every string reached through objects and arrays is a message;
//   messages  each top-level member is an object whose `message` string (or, failing that,
//             `defaultMessage`) is the message, with its `description`;
//   arb       `@@…` members are file settings, an object `@name` holds the metadata of message
//             `name` (its `description`), every other top-level member is a message.
//
// Automatic detection looks at the top-level members only: arb when a name starts with `@@`, or
// an `@name` holds an object while a member `name` exists; else flat when every value is a
// string (an empty object too); else messages when every value is an object holding a string
// `message` (or every one a string `defaultMessage`); else nested.
//
// Besides the text's own syntax fault, every problem of the catalogue is found: values that are
// not strings where a message belongs, duplicate member names in any object (compared decoded),
// keys that collide once joined with the separator through different paths (each message whose
// key an earlier message of another path has), entries without a message and ARB metadata
// without its message. A container whose members' paths would have more than max_path_depth
// segments is a problem of its own, and nothing inside it is read. Problems come in text order.
//
// Memory that is not to be had gives no scan (nullopt, false): every block here is a
// GrowableBuffer, so that the caller can report it.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "json/reader.h"
#include "problems/problem.h"
#include "util/growable_buffer.h"

namespace msgscan {

// A layout: its index in layout_registry (catalog/layouts/registry.h), in the order of the
// public layout names (layout_names there).
enum class Layout : std::uint8_t {};
// Automatic detection (0), or a layout's index + 1: the numbers the bindings take. The first
// registry lines are named here for callers; a layout added after them has its choice from
// choice_named (registry.h).
enum class LayoutChoice : std::uint8_t { automatic, flat, nested, messages, arb };

// The catalogue scan's problems under their earlier name.
using CatalogProblem = Problem;

inline constexpr std::uint32_t no_token = UINT32_MAX;

// The most segments a message's path has: deeper containers are reported as too_deep and not
// read, so that the messages' paths (an array each for JavaScript) stay within a bound of the
// text's size.
inline constexpr std::uint32_t max_path_depth = 64;

// One segment of a key path: a member (its name's token) or an array element (its index).
struct PathNode {
  std::uint32_t parent = no_token;  // no_token for a top-level member
  std::uint32_t segment = 0;
  std::uint32_t depth = 1;  // segments up to and including this one
  bool is_index = false;
};

struct CatalogMessage {
  std::uint32_t path = 0;       // its last segment, in CatalogScan::paths
  std::uint32_t key_token = 0;  // the last member name, or an array element's own token
  std::uint32_t value_token = 0;
  std::uint32_t description_token = no_token;
};

struct CatalogFinding {
  Problem reason = Problem::skipped_text;
  std::uint32_t offset = 0;       // bytes into the text
  std::uint32_t path = no_token;  // the key the problem is about, if any
};

struct CatalogScan {
  StructureScan structure;
  Layout layout{};
  std::uint32_t locale_token = no_token;  // an ARB file's `@@locale` string
  GrowableBuffer<PathNode> paths;
  GrowableBuffer<CatalogMessage> messages;
  GrowableBuffer<CatalogFinding> problems;
};

// `text`: UTF-8, shorter than 4 GiB. `separator` joins a path into a key (for key collisions).
// `marked`: the text is a UTF-16 string's, whose lone surrogates mark_lone_surrogates wrote in
// their generalized form (json/lone_surrogates.h): member names that hold one are reported,
// and two different ones are different names. The caller unmarks the text before it reads keys
// out of it; the scan's decoded texts hold U+FFFD for every lone surrogate.
std::optional<CatalogScan> scan_catalog(std::string_view text, LayoutChoice choice,
                                        std::string_view separator, bool marked = false) noexcept;

// The layout that automatic detection picks for a scanned text.
std::optional<Layout> detect_layout(const StructureScan& structure, std::string_view text) noexcept;

// The decoded key of `path`, its names and indices joined with `separator`, appended to `out`;
// false (`out` as it was) when the room for it is not to be had. With `stop`, an ancestor of
// `path`: only the segments below it.
[[nodiscard]] bool append_key(const CatalogScan& scan, std::string_view text, std::uint32_t path,
                              std::string_view separator, GrowableBuffer<char>& out,
                              std::uint32_t stop = no_token) noexcept;

// How many leading segments the paths `a` and `b` have in common (either may be no_token).
std::uint32_t shared_depth(const CatalogScan& scan, std::uint32_t a, std::uint32_t b) noexcept;

}  // namespace msgscan
