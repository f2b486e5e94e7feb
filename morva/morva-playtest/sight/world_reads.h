#pragma once
// Small reads of the world that sight makes for one bot: positions, teams, a bot query by name
// (none when no block registered it), and the casts, each ignoring the bot and counted.

#include <optional>
#include <string>
#include <string_view>

#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-playtest/sight/view.h"
#include "morva/morva-world/queries/body_index.h"

namespace morva::playtest {

/// The `Transform` position of an entity (its first field when a point); none otherwise.
std::optional<Vec3> position_of(const world::World& world, ScriptId id);

/// The player's side: a non-empty text, "team {}" for an enum value, none otherwise.
std::optional<std::string> team_name_of(const world::World& world, ScriptId id);

/// The bot query of that name and signature, whichever block registered it; null when none
/// is registered.
template <typename Fn>
const Fn* find_bot_query(std::string_view name) {
    return blocks::block_behaviours().bot_query<Fn>(name);
}

/// Casts for one bot, each ignoring the bot's own entity and counted when counts are kept. They
/// meet every other entity's body and also the fixed scenery that no entity owns (a tile map's
/// floor and walls), as the hit of entity 0; where the bot passes through the other characters
/// (`passes_characters`), their bodies are left out as its moves leave them out.
struct BotCaster {
    const world::World& world;
    ScriptId bot = 0;
    CastCounts* counts = nullptr;
    bool pass_characters = false;

    /// The first hit of a ray of `length` (m).
    std::optional<world::RaycastHit> ray(Vec3 from, Vec3 direction, float length) const;
    /// The first hit of a 0.35 m sphere swept along the horizontal direction for `length` (m).
    std::optional<world::RaycastHit> sphere(Vec3 from, Vec3 direction, float length) const;
    /// The hit point's height of a walkable hit (distance above 0, normal y ≥ 0.7) of a ray
    /// down of `length` (m).
    std::optional<Vec3> walkable_below(Vec3 from, float length) const;
};

}  // namespace morva::playtest
