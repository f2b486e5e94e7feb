#pragma once
// The party and its heroes' stats: joining and leaving, derived stats from base, growth,
// level and gear (saturating, never wrapping), experience with level-ups and the skills learned
// on the way, equipping and the full heal. Plain functions over values the caller owns.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-rpg/database/rows.h"

namespace morva::rpg {

/// One hero of a party.
struct PartyMember {
    std::string id;
    std::string weapon, armor, accessory;
    /// Experience total on the hero's curve.
    std::int64_t xp = 0;
    /// Current HP; 0 or less means down.
    std::int64_t hp = 0;
    std::int64_t mp = 0;
    /// 1 to 99.
    std::uint32_t level = 1;
    bool operator==(const PartyMember&) const = default;
};

/// The heroes in joining order.
using Party = std::vector<PartyMember>;

/// Derived stats, computed on demand.
struct HeroStats {
    std::int64_t max_hp = 1, max_mp = 0, atk = 0, def = 0, mag = 0, spd = 0;
    bool operator==(const HeroStats&) const = default;
};

/// One level gained: the hero, the new level and the skills learned exactly at it.
struct LevelLine {
    std::string hero;
    std::uint32_t level = 0;
    std::vector<std::string> learned;
    bool operator==(const LevelLine&) const = default;
};

/// The highest level.
inline constexpr std::uint32_t max_level = 99;

PartyMember* party_member(Party& party, std::string_view hero);
const PartyMember* party_member(const Party& party, std::string_view hero);
bool party_has(const Party& party, std::string_view hero);
/// Takes the first member with the id out (the others keep their order), or none.
std::optional<PartyMember> party_remove(Party& party, std::string_view hero);

/// Appends a new member for the hero, or says why not: "no hero "{}"", "{} is already in the
/// party", "the party is full ({})", checked in that order.
std::optional<std::string> check_recruit(Party& party, std::string_view hero, const RpgDatabase& db,
                                         std::uint32_t party_max);

/// A fresh member at the threshold of its start level, gear on, HP and MP full.
PartyMember new_party_member(const HeroRow& row, const RpgDatabase& db);

/// Base + growth x levels gained + worn item stats, saturating; `max_hp` at least 1, the others
/// at least 0. A member without a hero row has `max_hp` 1 and zeros.
HeroStats hero_stats(const PartyMember& member, const RpgDatabase& db);

/// The skill ids learned up to the member's level, in the row's order.
std::vector<std::string> hero_skills(const PartyMember& member, const RpgDatabase& db);

/// The experience total at which a hero of `level` reaches the next one: round(10 L^2 c),
/// c at least 0, saturating.
std::int64_t xp_to_next(std::uint32_t level, double curve);

/// Adds experience (negative counts as 0), raises levels up to 99 and returns one line per
/// level gained, in rising order.
std::vector<LevelLine> gain_xp(PartyMember& member, std::int64_t amount, const RpgDatabase& db);

/// Wears the item in its kind's slot and returns the id that was there, or ""{}" can't be
/// equipped". HP and MP are cut to the new maxima, never raised.
std::expected<std::string, std::string> equip_item(PartyMember& member, std::string_view item,
                                                   const RpgDatabase& db);

/// Every member's HP and MP become their maxima.
void refresh_party_stats(Party& party, const RpgDatabase& db);

}  // namespace morva::rpg
