#pragma once
// The rpg block's `[blocks.rpg]` settings: the struct and its one table, from which the
// declaration's fields, the defaults and the reader all come; the member initialisers are the
// defaults.

#include <cstdint>
#include <string>
#include <vector>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct RpgSettings {
    /// The map, tile and facing a new player starts on; no start map leaves players where the
    /// spawn put them.
    std::string start_map;
    std::vector<std::int64_t> start_tile{0, 0};
    std::string start_facing = "down";
    /// Seconds of one grid step.
    double step_seconds = 0.2;
    /// Average steps between random battles; 0 turns them off.
    std::int64_t encounter_steps = 30;
    /// The `defeat` variant: 0 wakes the party at the inn, 1 goes on where it stands.
    std::int64_t defeat = 0;
    /// Share of the coins an inn defeat takes.
    double defeat_gold_loss = 0.5;
    /// The `battle_speed` variant: 1 plays battles at double speed.
    std::int64_t battle_speed = 0;
    std::uint32_t party_max = 4;
    /// Hero ids a new player starts with; empty means the first hero row.
    std::vector<std::string> start_party;
    bool gold_tradeable = false;
    /// The engine's party menu runs.
    bool ui = true;
    /// "grid" or "free".
    std::string movement = "grid";
    std::uint32_t save_version = 0;

    /// A lost battle wakes the party at the inn (else it goes on where it stands).
    bool defeat_at_inn() const { return defeat != 1; }
    /// Battle playback at double speed.
    bool fast_battles() const { return battle_speed == 1; }
    bool operator==(const RpgSettings&) const = default;
    static const FieldTable<RpgSettings>& table();
};

/// The settings' table, in declaration order (`RpgSettings::table()`).
inline const FieldTable<RpgSettings>& rpg_settings_table() { return RpgSettings::table(); }

}  // namespace morva::blocks
