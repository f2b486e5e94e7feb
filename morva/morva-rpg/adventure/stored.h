#pragma once
// The stored form of an adventure, one Value under the player's "rpg.adventure" key: a list of
// exactly 11 entries (layout mark 1, save version, spot, facing word, party, bag, coins, flags,
// variables, self switches, inn). Reading refuses the whole value when any entry breaks its
// form; the list readers below give nothing for one item of the wrong form.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "morva/morva-rpg/adventure/adventure.h"
#include "morva/morva-schema/value.h"

namespace morva::rpg {

/// The adventure in its stored form.
schema::Value encode_adventure(const AdventureSave& save);

/// The adventure a stored value holds, or none when it is no adventure.
std::optional<AdventureSave> read_adventure(const schema::Value& value);

/// A list of Str.
std::optional<std::vector<std::string>> read_text_list(const schema::Value& value);
/// A list of [Str, Int] pairs.
std::optional<std::vector<std::pair<std::string, std::int64_t>>> read_text_int_list(
    const schema::Value& value);
/// A list of [Str, Int, Int] triples, the numbers cut to their low 32 bits.
std::optional<std::vector<std::tuple<std::string, std::int32_t, std::int32_t>>>
read_text_int_int_list(const schema::Value& value);
/// One saved member: [Str id, Int level, Int xp, Int hp, Int mp, [Str gear...]], the level
/// limited to 1 ... 99.
std::optional<PartyMember> read_member_entry(const schema::Value& value);
/// A list of saved members.
std::optional<Party> read_member_list(const schema::Value& value);
/// One saved self-switch entry: [Str map id, [Str event ids...]].
std::optional<std::pair<std::string, std::vector<std::string>>> read_switch_entry(
    const schema::Value& value);

/// Each Str value's text, any other value an empty text.
std::vector<std::string> texts_of_values(const schema::ValueList& values);

}  // namespace morva::rpg
