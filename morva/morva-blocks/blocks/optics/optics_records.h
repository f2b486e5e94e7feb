#pragma once
// The optics block's records: its components (`Mirror`, `Receiver`, `BeamSource`) and its
// events' payloads, each a struct with its one field table, from which the declaration's fields
// or parameters, the defaults, the reads and the writes all come. The member initialisers are
// the defaults.

#include <cstdint>
#include <optional>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// `Mirror`: which sides reflect, the `sides` variant index (0 front, 1 both).
struct MirrorRecord {
    std::uint16_t sides = 0;
    bool operator==(const MirrorRecord&) const = default;
    static const FieldTable<MirrorRecord>& table();
};

/// `Receiver`: whether a beam ends on it.
struct ReceiverRecord {
    bool lit = false;
    bool operator==(const ReceiverRecord&) const = default;
    static const FieldTable<ReceiverRecord>& table();
};

/// `BeamSource`: the beam it shoots and what the beam did last (receiver, ending, corners).
struct BeamSourceRecord {
    bool on = true;
    double range = 50;
    std::int64_t bounces = 16;
    bool players = true;
    std::optional<ScriptId> receiver;
    /// The `ending` variant index (see `beam_ending_type`); 3 is "range".
    std::uint16_t ending = 3;
    std::vector<schema::Vec3> points;
    bool operator==(const BeamSourceRecord&) const = default;
    static const FieldTable<BeamSourceRecord>& table();
};

/// The options a trace is given: how far (m), how many bounces, what the beam passes through
/// and whether players stop it.
struct TraceOptionsRecord {
    double max_distance = 100;
    std::int64_t bounces = 16;
    std::vector<schema::EntityRef> ignore;
    bool players = true;
    bool operator==(const TraceOptionsRecord&) const = default;
    static const FieldTable<TraceOptionsRecord>& table();
};

/// `Enter` and `Leave`: a source's beam reached or left a receiver.
struct BeamReceiverEvent {
    std::optional<ScriptId> source;
    std::optional<ScriptId> receiver;
    bool operator==(const BeamReceiverEvent&) const = default;
    static const FieldTable<BeamReceiverEvent>& table();
};

/// `Changed`: a source's path moved.
struct BeamChanged {
    std::optional<ScriptId> source;
    bool operator==(const BeamChanged&) const = default;
    static const FieldTable<BeamChanged>& table();
};

/// The `ending` enum type, shared by `BeamSource` and the trace record: "receiver", "blocker",
/// "source", "range", "bounces", "loop", in the order of the world's beam endings.
schema::FieldType beam_ending_type();

}  // namespace morva::blocks
