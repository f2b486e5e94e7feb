#pragma once
// The menu limits that every opened or updated menu passes before it enters the menu book, and
// the percent text of a chance. Menu texts and ids count bytes.

#include <optional>
#include <string>
#include <string_view>

#include "morva/morva-gameui/records.h"

namespace morva::gameui {

/// Longest text of one menu field (bytes).
inline constexpr std::size_t menu_text_limit = 2048;
/// Most text in one whole menu (bytes).
inline constexpr std::size_t menu_total_limit = 49152;
/// Longest menu id (bytes).
inline constexpr std::size_t menu_id_limit = 64;

/// None when the menu passes, else the refusal text of the first rule it breaks, walking the
/// title and then the kind's fields in their fixed order.
std::optional<std::string> check_menu(std::string_view title, const MenuSpec& spec);

/// A chance (percent) with two decimals, trailing zeros and point removed, then "%"; a chance
/// above 0 that rounds to 0 reads "<0.01%".
std::string format_chance(float chance);

}  // namespace morva::gameui
