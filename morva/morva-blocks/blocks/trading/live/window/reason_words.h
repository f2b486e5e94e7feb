#pragma once
// The words a player reads for each of the trading block's 34 reason codes, about the player
// the reason concerns: the subject's own words when the reader is the subject, the words for
// others otherwise, with the subject's name, the coins' name and the settings filled in.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The reason codes in code order.
std::span<const std::string_view> trade_reason_codes();

/// The `currency` setting with its first character upper-cased by the full Unicode mapping
/// ("ß" gives "SS"), the rest unchanged; "Coins" for an empty setting.
std::string capitalized_currency(std::string_view currency);

/// The words `viewer` reads for the reason about `subject`; none for a text that is no code.
std::optional<std::string> reason_words(const world::World& world, ScriptId viewer,
                                        std::string_view reason, ScriptId subject);

}  // namespace morva::blocks
