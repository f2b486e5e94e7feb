#pragma once
// The disguise block's records: its components (`Disguisable`, `Disguise`) and its events'
// payloads, each a struct with its one field table, from which the declaration's fields or
// parameters, the defaults, the reads and the writes all come. The member initialisers are the
// defaults.

#include <cstdint>
#include <optional>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A part's `Disguisable` and a player's `Disguise`: a Part shape, by its variant index.
struct DisguiseShape {
    std::uint16_t mesh = 0;
    bool operator==(const DisguiseShape&) const = default;
    static const FieldTable<DisguiseShape>& table();
};

/// `Disguised`: the player and the shape it took.
struct PlayerDisguised {
    std::optional<ScriptId> player;
    std::uint16_t mesh = 0;
    bool operator==(const PlayerDisguised&) const = default;
    static const FieldTable<PlayerDisguised>& table();
};

/// `Cleared`: the player whose disguise went.
struct DisguiseCleared {
    std::optional<ScriptId> player;
    bool operator==(const DisguiseCleared&) const = default;
    static const FieldTable<DisguiseCleared>& table();
};

}  // namespace morva::blocks
