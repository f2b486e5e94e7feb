/*
 * Turns loot data into things in the world in two independent steps. One reads a table's rows into
 * entries with usable weights and counts, the other asks a block function to make a pickup for
 * each pair it is given. Neither stops at a bad item: a missing or low number is raised, and a
 * failed pickup is handed back to the caller.
 */
#include "morva/morva-blocks/runtime/economy_reads.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

// Without a `spawn` handle no call is made and every pair ends in `left`, so the caller still
// learns what was not dropped.
DropResult drop_as_pickups(world::World& world, std::optional<world::BlockFunctionHandle> spawn,
                           std::span<const std::pair<std::string, std::int64_t>> pairs,
                           std::array<float, 3> spot, Value owner) {
    DropResult result;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const auto& [item, count] = pairs[i];
        std::array<float, 3> place = spot;
        if (i > 0) {
            // The first pair stays on the spot itself. The second, at 2.4 rad, lands about 0.44
            // lower in x and 0.41 higher in z; y is never changed.
            const double angle = 2.4 * static_cast<double>(i);
            place[0] = static_cast<float>(spot[0] + 0.6 * std::cos(angle));
            place[2] = static_cast<float>(spot[2] + 0.6 * std::sin(angle));
        }
        std::optional<ScriptId> made;
        if (spawn) {
            const ValueList args = {Value::string(item), Value::integer(count),
                                    Value::vec3(place[0], place[1], place[2]), owner};
            auto answer = world::call_block_function(world, *spawn, args);
            // Only an answer that holds an entity counts as made; a failed call, an empty answer
            // or another type of value does not.
            if (answer && *answer && (*answer)->as_entity()) made = (*answer)->as_entity()->id;
        }
        if (made) {
            result.pickups.push_back(*made);
        } else {
            result.left.emplace_back(item, count);
        }
    }
    return result;
}

std::vector<LootEntry> loot_entries_of(std::span<const ValueList> rows, std::string_view table) {
    std::vector<LootEntry> entries;
    auto at_least_one = [](const Value* value) {
        return std::max<std::int64_t>(1, int_of(value, 1));
    };
    for (const ValueList& row : rows) {
        if (text_of(item_at(row, 0)) != table) continue;
        LootEntry entry;
        entry.item = text_of(item_at(row, 1));
        entry.weight = at_least_one(item_at(row, 2));
        entry.min = at_least_one(item_at(row, 3));
        // The third column is read here again so that a maximum below the minimum is lifted to it:
        // columns 5 and 2 give 5 to 5.
        entry.max = std::max<std::int64_t>(
            1, std::max(int_of(item_at(row, 4), 0), int_of(item_at(row, 3), 0)));
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace morva::blocks
