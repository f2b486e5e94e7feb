#pragma once
// The spawning block: spawn points, placing events and spawn steering.

#include <optional>
#include <string>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// The spawning descriptor, built anew at each call.
BlockDescriptor declare_spawning_block();

/// A spawn point's `SpawnPoint`: the team it places (empty for every team). The member
/// initialiser is the default.
struct SpawnPointRecord {
    std::string team;
    bool operator==(const SpawnPointRecord&) const = default;
    static const FieldTable<SpawnPointRecord>& table();
};

/// `Spawned`: the player who was placed.
struct PlayerSpawned {
    std::optional<ScriptId> player;
    bool operator==(const PlayerSpawned&) const = default;
    static const FieldTable<PlayerSpawned>& table();
};

}  // namespace morva::blocks
