#pragma once
// An entity's statuses as a client shows them: one view per active, defined status (name, icon,
// time left, stacks, buff or debuff), and the auras it wears (each kind once, coloured by the
// first status that asks for it).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/abilities/status_defs.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

struct StatusView {
    std::string id;
    std::string label;
    std::string icon;
    double seconds_left = 0;
    std::uint32_t stacks = 1;
    bool buff = true;
    bool operator==(const StatusView&) const = default;
};

struct StatusAura {
    bool has_colour = false;
    std::array<float, 3> colour{0, 0, 0};
    double seconds_left = 0;
    AuraKind aura = AuraKind::bubble;
    bool operator==(const StatusAura&) const = default;
};

/// One view per status of the entity that ends after `time` and has a definition, in order.
std::vector<StatusView> status_views_at(const world::World& world, ScriptId entity, double time);

/// The auras of those statuses, each kind once; `shielded` without a colour of its own takes
/// the colour of the first shield ability that has one.
std::vector<StatusAura> status_auras_at(const world::World& world, ScriptId entity, double time);

}  // namespace morva::blocks
