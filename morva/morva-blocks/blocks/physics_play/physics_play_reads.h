#pragma once
// Reads of the physics-play block: the blasts that weapon explosions cause this tick, and the
// things other players hold up.

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

/// A weapon's splash: its `radius` (m) and `damage`.
struct WeaponSplash {
    float radius = 0;
    float damage = 0;
};

/// The splash of the weapons block's weapon of that name, none when there is no such weapon.
using WeaponSplashOf = std::function<std::optional<WeaponSplash>(std::string_view weapon)>;

/// A blast to push things with.
struct Blast {
    std::optional<ScriptId> owner;
    std::array<float, 3> position{};
    float radius = 0;
    float damage = 0;
    /// The `weapon_force` setting (m/s).
    float force = 0;
    bool operator==(const Blast&) const = default;
};

/// Whether a queued event is the one looked for.
using IsEvent = std::function<bool(const BlockEvent&)>;

/// One blast per weapons `Exploded` event (`exploded` tells them) of the tick whose weapon has a
/// splash radius above 0, in queue order; none at all while `weapon_force` is 0 or less.
std::vector<Blast> weapon_blasts(std::span<const BlockEvent> events, float weapon_force,
                                 const WeaponSplashOf& splash_of, const IsEvent& exploded);

/// A thing held up by a player.
struct HeldThing {
    ScriptId thing = 0;
    ScriptId holder = 0;
    std::array<float, 3> at{};
    bool operator==(const HeldThing&) const = default;
};

/// The `Lifted` things (values `by`, `at`) held by anyone but `player`, in their order; a
/// `Lifted` without a holder entity or an `at` point is left out.
std::vector<HeldThing> held_by_others(std::span<const HeldComponent> lifted, ScriptId player);

}  // namespace morva::blocks
