#pragma once
// What the adventure save, shops and inns ask of the save, inventory and currency blocks, which
// sit above the kit: the binding fills these with the blocks' own calls, tests with their
// fixture's.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "morva/morva-schema/value.h"
#include "morva/morva-world/ids.h"

namespace morva::world {
struct World;
}

namespace morva::kit_rpg {

struct AdventureCalls {
    /// Whether the game has the save block.
    std::function<bool(const world::World&)> save_on;
    /// Whether the player's save is still being fetched.
    std::function<bool(const world::World&, world::ScriptId)> save_pending;
    /// Whether the player's save is loaded.
    std::function<bool(const world::World&, world::ScriptId)> save_loaded;
    /// A copy of the value under the player's key; none when missing.
    std::function<std::optional<schema::Value>(const world::World&, world::ScriptId,
                                               std::string_view)>
        read_key;
    /// Writes the player's key; false when the save block refused it.
    std::function<bool(world::World&, world::ScriptId, std::string_view, schema::Value)>
        write_key;
    /// The player's bag as (item id, count), in the inventory's order.
    std::function<std::vector<std::pair<std::string, std::int64_t>>(const world::World&,
                                                                    world::ScriptId)>
        bag;
    /// The player's coins; none without a wallet.
    std::function<std::optional<std::int64_t>(const world::World&, world::ScriptId)> coins;
    /// Sets the player's coins (the currency block clamps them).
    std::function<void(world::World&, world::ScriptId, std::int64_t)> set_coins;
    /// Takes that many coins; false (nothing taken) without a wallet or with too few.
    std::function<bool(world::World&, world::ScriptId, std::int64_t)> spend_coins;
};

/// The save key a player's adventure is stored under.
inline constexpr std::string_view adventure_key = "rpg.adventure";

}  // namespace morva::kit_rpg
