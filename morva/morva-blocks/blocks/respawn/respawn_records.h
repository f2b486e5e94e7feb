#pragma once
// The respawn block's records: its components (`Checkpoint`, `Respawn`) and its events'
// payloads, each a struct with its one field table, from which the declaration's fields or
// parameters, the defaults, the reads and the writes all come. The member initialisers are the
// defaults.

#include <cstdint>
#include <optional>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A checkpoint part's `Checkpoint`: how far along the course it is and the respawn offset (m)
/// from the top of the part.
struct CheckpointRecord {
    std::int64_t order = 0;
    schema::Vec3 spawn{0, 0, 0};
    bool operator==(const CheckpointRecord&) const = default;
    static const FieldTable<CheckpointRecord>& table();
};

/// A player's `Respawn`: the checkpoint reached, whom it watches, until when (world s) it is
/// protected, who killed it last and how many checkpoints it has reached.
struct RespawnRecord {
    std::int64_t checkpoint = 0;
    std::optional<ScriptId> spectating;
    double protected_until = 0;
    std::optional<ScriptId> killer;
    std::int64_t reached = 0;
    bool operator==(const RespawnRecord&) const = default;
    static const FieldTable<RespawnRecord>& table();
};

/// `CheckpointReached`: the player and the checkpoint's order.
struct CheckpointReached {
    std::optional<ScriptId> player;
    std::int64_t order = 0;
    bool operator==(const CheckpointReached&) const = default;
    static const FieldTable<CheckpointReached>& table();
};

/// `Spectating`: whom the player watches now; none when it stopped.
struct SpectatingChanged {
    std::optional<ScriptId> player;
    std::optional<ScriptId> target;
    bool operator==(const SpectatingChanged&) const = default;
    static const FieldTable<SpectatingChanged>& table();
};

/// `RespawnRequested`: the player who pressed to come back.
struct RespawnRequested {
    std::optional<ScriptId> player;
    bool operator==(const RespawnRequested&) const = default;
    static const FieldTable<RespawnRequested>& table();
};

/// `Protected`: the player's spawn protection, 0 when it ended.
struct PlayerProtected {
    std::optional<ScriptId> player;
    double seconds = 0;
    bool operator==(const PlayerProtected&) const = default;
    static const FieldTable<PlayerProtected>& table();
};

}  // namespace morva::blocks
