/*
 * Spawns loot as pickups and turns `[[loot_entries]]` rows into usable entries. Both work item by
 * item: a failed spawn is recorded and the loop goes on, and a bad number is raised to a legal
 * one. The spawn handle comes from the caller.
 */
#include "morva/morva-blocks/blocks/loot/reads/loot_reads.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

DropResult drop_as_pickups(world::World& world, std::optional<world::BlockFunctionHandle> spawn,
                           std::span<const std::pair<std::string, std::int64_t>> pairs,
                           std::array<float, 3> spot, Value owner) {
    DropResult result;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const auto& [item, count] = pairs[i];
        std::array<float, 3> place = spot;
        // Height stays that of the spot. For i = 1 the offset is about -0.44 in x and +0.41 in z;
        // pairs 1 and 2 end up about 1.12 m apart.
        if (i > 0) {
            const double angle = 2.4 * static_cast<double>(i);
            place[0] = static_cast<float>(spot[0] + 0.6 * std::cos(angle));
            place[2] = static_cast<float>(spot[2] + 0.6 * std::sin(angle));
        }
        std::optional<ScriptId> made;
        if (spawn) {
            const ValueList args = {Value::string(item), Value::integer(count),
                                    Value::vec3(place[0], place[1], place[2]), owner};
            auto answer = world::call_block_function(world, *spawn, args);
            // The call may fail, give no value or give something other than an entity. In each
            // case `made` stays empty and the whole pair goes to `left`.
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

std::vector<LootEntry> loot_entries_of(std::span<const LootEntryRow> rows, std::string_view table) {
    std::vector<LootEntry> entries;
    for (const LootEntryRow& row : rows) {
        if (row.table_name != table) continue;
        LootEntry entry;
        entry.item = row.item;
        entry.weight = std::max<std::int64_t>(1, row.weight);
        entry.min = std::max<std::int64_t>(1, row.min);
        // Compares with the raw `row.min`, then applies the floor of 1, so `max` cannot end below
        // `entry.min`: min 3 with max 2 gives 3 and 3.
        entry.max = std::max<std::int64_t>(1, std::max(row.max, row.min));
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<LootEntry> loot_entries_of(std::span<const ValueList> rows, std::string_view table) {
    // The decoded rows are needed only during this call, since each entry copies its item text.
    return loot_entries_of(LootEntryRow::table().read_rows(rows), table);
}

}  // namespace morva::blocks
