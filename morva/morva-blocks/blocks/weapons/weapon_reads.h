#pragma once
// What clients and checks read of the weapons block's components and settings: hit
// confirmations, shots and the weapons' hand models.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// A shooter's latest confirmed hit.
struct HitConfirmView {
    std::optional<ScriptId> target;
    std::int64_t seq = 0;
    double damage = 0;
    ScriptId shooter = 0;
    /// Where the first summed hit landed (m).
    std::array<float, 3> position{0, 0, 0};
    bool headshot = false;
    bool kill = false;
    bool operator==(const HitConfirmView&) const = default;
};

/// A shooter's latest shot.
struct ShotView {
    /// "hitscan", "melee" or "projectile".
    std::string kind;
    std::int64_t seq = 0;
    ScriptId shooter = 0;
    /// Where the shot left and where its first pellet stopped (m).
    std::array<float, 3> origin{0, 0, 0};
    std::array<float, 3> hit{0, 0, 0};
    bool operator==(const ShotView&) const = default;
};

/// A shooter's `HitConfirm` values read through its record; a field that is missing or of
/// another kind reads as no target, 0, false or (0, 0, 0).
HitConfirmView read_hit_confirm(ScriptId shooter, std::span<const Value> confirm);

/// A shooter's `Shot` values read through its record; a kind that is not one of the three reads
/// as "hitscan".
ShotView read_shot(ScriptId shooter, std::span<const Value> shot);

/// (weapon name, model id) for every position of the `weapons` setting whose `models` item is
/// a non-empty text, in position order; a name that is not text reads as empty.
std::vector<std::pair<std::string, std::string>> weapon_model_pairs(const Value& weapons,
                                                                    const Value& models);

/// The declaration's held models: each weapon with a model, as ("weapon {name}", model).
std::vector<std::pair<std::string, std::string>> weapon_held_models(
    std::span<const Value> settings);

}  // namespace morva::blocks
