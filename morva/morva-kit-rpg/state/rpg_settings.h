#pragma once
// The rpg block's settings as the kit reads them: by their position in the block's settings
// list, each value of an unexpected type (or past the end of an older, shorter list) giving its
// default.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "morva/morva-schema/value.h"

namespace morva::world {
struct World;
}

namespace morva::kit_rpg {

struct RpgSettings {
    /// Hero ids a new player starts with; empty means the first hero row.
    std::vector<std::string> start_party;
    /// Share of the coins an inn defeat takes.
    double defeat_gold_loss = 0.5;
    /// 1 to 4.
    std::uint32_t party_max = 4;
    std::uint32_t save_version = 0;
    /// A lost battle wakes the party at the inn (else it goes on where it stands).
    bool defeat_at_inn = true;
    /// Battle playback at double speed.
    bool fast_battles = false;
    bool gold_tradeable = false;
    /// The engine's party menu runs.
    bool ui = true;
    bool operator==(const RpgSettings&) const = default;
};

/// The record from the settings values in declaration order.
RpgSettings read_rpg_settings(std::span<const schema::Value> values);

/// The record of the world's rpg block; the defaults when the game does not use it.
RpgSettings rpg_settings(const world::World& world);

}  // namespace morva::kit_rpg
