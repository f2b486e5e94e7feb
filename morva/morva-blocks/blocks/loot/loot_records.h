#pragma once
// The loot block's records: its `[[loot]]` and `[[loot_entries]]` rows and its events'
// payloads, each a struct with its one field table; the member initialisers are the defaults.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A `[[loot]]` row: a table's draws and the item specs it always gives.
struct LootHeadRow {
    std::string id;
    std::int64_t rolls = 1;
    std::vector<std::string> guaranteed;
    bool operator==(const LootHeadRow&) const = default;
    static const FieldTable<LootHeadRow>& table();
};

/// A `[[loot_entries]]` row: one weighted entry of the table it names; an empty item draws
/// nothing.
struct LootEntryRow {
    std::string table_name;
    std::string item;
    std::int64_t weight = 1;
    std::int64_t min = 1;
    std::int64_t max = 1;
    bool operator==(const LootEntryRow&) const = default;
    static const FieldTable<LootEntryRow>& table();
};

/// `Given`: a table's roll given to a player.
struct LootGiven {
    std::optional<ScriptId> player;
    std::string table_name;
    bool operator==(const LootGiven&) const = default;
    static const FieldTable<LootGiven>& table();
};

/// `Dropped`: a table's roll dropped at a spot.
struct LootDropped {
    std::string table_name;
    schema::Vec3 position{};
    bool operator==(const LootDropped&) const = default;
    static const FieldTable<LootDropped>& table();
};

}  // namespace morva::blocks
