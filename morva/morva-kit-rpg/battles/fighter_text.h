#pragma once
// A fighter of a battle as scripts and event payloads write it: "hero:<slot>" or
// "enemy:<slot>", slots counting from 0.

#include <cstddef>
#include <expected>
#include <span>
#include <string>

#include "morva/morva-rpg/battle/battle.h"
#include "morva/morva-schema/value.h"

namespace morva::kit_rpg {

/// The fighter named by the argument at `index` (a missing or non-text argument reads as the
/// empty text), or ""{}" is not a fighter like "enemy:0"" with the whole text. The slot is not
/// checked against a battle: the rules ignore a fighter that does not exist. A slot beyond
/// 32 bits becomes the largest slot, which no battle has.
std::expected<rpg::FighterRef, std::string> parse_fighter(std::span<const schema::Value> args,
                                                          std::size_t index);

/// "hero:{}" or "enemy:{}" with the slot.
std::string fighter_text(rpg::FighterRef ref);

}  // namespace morva::kit_rpg
