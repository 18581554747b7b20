#pragma once
// The catalogue layouts, in the order of their public names (lib/layouts.js numbers them so):
// a new layout is its file here and one line of layout_registry.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "catalog/layouts.h"
#include "catalog/layouts/arb.h"
#include "catalog/layouts/flat.h"
#include "catalog/layouts/messages.h"
#include "catalog/layouts/nested.h"

namespace msgscan {

struct LayoutEntry {
  std::string_view name;
  std::uint8_t precedence;
  std::optional<bool> (*claims)(const TopLevel&) noexcept;
  bool (*walk)(std::string_view text, std::string_view separator, bool marked,
               CatalogScan& out) noexcept;
};

template <class L>
constexpr LayoutEntry entry_for() noexcept {
  return {L::name, L::precedence, &L::claims, &walk_with<L>};
}

inline constexpr std::array layout_registry{
    entry_for<FlatLayout>(),
    entry_for<NestedLayout>(),
    entry_for<MessagesLayout>(),
    entry_for<ArbLayout>(),
};

namespace layout_detail {
constexpr auto names() noexcept {
  std::array<std::string_view, layout_registry.size()> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = layout_registry[i].name;
  return out;
}
// The layouts' indices by precedence, highest first: the order detection asks them in.
constexpr auto by_precedence() noexcept {
  std::array<std::uint8_t, layout_registry.size()> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(i);
  for (std::size_t i = 1; i < out.size(); ++i) {
    for (std::size_t j = i;
         j > 0 && layout_registry[out[j - 1]].precedence < layout_registry[out[j]].precedence;
         --j) {
      const std::uint8_t held = out[j];
      out[j] = out[j - 1];
      out[j - 1] = held;
    }
  }
  return out;
}
constexpr bool precedences_differ() noexcept {
  for (std::size_t i = 0; i < layout_registry.size(); ++i) {
    for (std::size_t j = i + 1; j < layout_registry.size(); ++j) {
      if (layout_registry[i].precedence == layout_registry[j].precedence) return false;
    }
  }
  return true;
}
}  // namespace layout_detail

inline constexpr auto layout_names = layout_detail::names();
inline constexpr auto detection_order = layout_detail::by_precedence();
static_assert(layout_detail::precedences_differ(), "detection asks the layouts in one order");

constexpr std::size_t layout_count = layout_registry.size();

static_assert(layout_names[static_cast<std::size_t>(LayoutChoice::flat) - 1] == "flat" &&
                  layout_names[static_cast<std::size_t>(LayoutChoice::nested) - 1] == "nested" &&
                  layout_names[static_cast<std::size_t>(LayoutChoice::messages) - 1] ==
                      "messages" &&
                  layout_names[static_cast<std::size_t>(LayoutChoice::arb) - 1] == "arb",
              "the named choices are the registry's");

// The choice of the layout named `name`, or nullopt.
constexpr std::optional<LayoutChoice> choice_named(std::string_view name) noexcept {
  for (std::size_t i = 0; i < layout_count; ++i) {
    if (layout_names[i] == name) return static_cast<LayoutChoice>(i + 1);
  }
  return std::nullopt;
}

}  // namespace msgscan
