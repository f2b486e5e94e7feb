#pragma once
// The balls block's records: its components (`Ball`, `Bumper`, `BallSurface`, `Flipper`,
// `BallTrigger`) and its events' payloads, each a struct with its one field table, from which
// the declaration's fields or parameters, the defaults, the reads and the writes all come. The
// member initialisers are the defaults.

#include <cstdint>
#include <optional>
#include <string>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A ball's `Ball`: its surface, its motion (m/s, rad/s) and its mass (kg).
struct BallComponent {
    double bounce = 0.6;
    double friction = 0.4;
    double roll = 0.01;
    schema::Vec3 velocity;
    schema::Vec3 spin;
    double mass = 1;
    bool operator==(const BallComponent&) const = default;
    static const FieldTable<BallComponent>& table();
};

/// A bumper's `Bumper`: the kick it gives (m/s).
struct BumperRecord {
    double kick = 0;
    bool operator==(const BumperRecord&) const = default;
    static const FieldTable<BumperRecord>& table();
};

/// A surface's `BallSurface`: its bounce and friction.
struct BallSurfaceRecord {
    double bounce = 1;
    double friction = 1;
    bool operator==(const BallSurfaceRecord&) const = default;
    static const FieldTable<BallSurfaceRecord>& table();
};

/// A flipper's `Flipper`: its side (the variant index, 0 left, 1 right), swing (degrees),
/// speed (degrees/s), whether it is raised and its angle (degrees), its tip's share of its
/// hinge, the action that raises it and the one player whose action counts.
struct FlipperComponent {
    std::uint16_t side = 0;
    double swing = 50;
    double speed = 1800;
    bool raised = false;
    double angle = 0;
    double tip = 1;
    std::string action;
    std::optional<ScriptId> owner;
    bool operator==(const FlipperComponent&) const = default;
    static const FieldTable<FlipperComponent>& table();
};

/// A trigger's `BallTrigger`: how many balls are inside.
struct BallTriggerRecord {
    std::int64_t balls = 0;
    bool operator==(const BallTriggerRecord&) const = default;
    static const FieldTable<BallTriggerRecord>& table();
};

/// `Hit`: a ball hit a bumper, at a speed (m/s).
struct BallHit {
    std::optional<ScriptId> ball;
    std::optional<ScriptId> part;
    double speed = 0;
    bool operator==(const BallHit&) const = default;
    static const FieldTable<BallHit>& table();
};

/// `Enter` and `Leave`: a ball and a trigger.
struct BallAtTrigger {
    std::optional<ScriptId> ball;
    std::optional<ScriptId> part;
    bool operator==(const BallAtTrigger&) const = default;
    static const FieldTable<BallAtTrigger>& table();
};

}  // namespace morva::blocks
