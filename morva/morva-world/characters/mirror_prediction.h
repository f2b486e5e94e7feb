#pragma once
// The server values a client's mirror world keeps aside for its own player: one record per
// component kind that the game's blocks declare as predicted (their mirror rules), each with
// the server's last values, and the flag raised when such a value changes. The client's
// prediction reads and clears the flag; the move state's client rule reads the held `Motion`.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::world {

/// One predicted kind of the local player.
struct PredictedKind {
    /// 0 keeps the client's value, 1 writes the server's, anything else calls `merge`.
    std::uint8_t rule = 0;
    KindIndex kind = 0;
    std::string name;
    std::function<void(World&, ScriptId, ValueList)> merge;
    std::function<bool(const std::optional<ValueList>&, const std::optional<ValueList>&)> differs;
    /// The server's last values (none: the kind was removed or never sent).
    std::optional<ValueList> server_values;
};

/// The mirror world's prediction records (a store resource).
struct MirrorPrediction {
    std::vector<PredictedKind> predicted;
    /// A predicted kind's server value changed since the flag was last cleared.
    bool mismatch = false;
};

/// Builds the records for a newly joined local player: the mirror rules of the world's blocks
/// in block order, each kind the registry knows, holding the entity's current values.
void start_mirror_prediction(World& world, ScriptId player);

/// Drops the records (the local player left the mirror).
void clear_mirror_prediction(World& world);

/// The record of the kind; none when the kind is not predicted.
const PredictedKind* predicted_kind(const World& world, KindIndex kind);

/// Takes one server value (none: removed) of a predicted kind of the local player: raises the
/// mismatch flag when it differs from the held one, holds it and applies it by the rule.
/// False when the kind is not predicted (the caller writes it as usual).
bool record_predicted_value(World& world, ScriptId player, KindIndex kind,
                            std::optional<ValueList> values);

/// Reads and clears the mismatch flag.
bool take_prediction_mismatch(World& world);

}  // namespace morva::world
