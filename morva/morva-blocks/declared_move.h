#pragma once
// The declared move: the movement change a press, ability or emote carries as data (speed,
// jump and gravity factors, forces, a dash or blink, a teleport target), as a record type for
// manifest tables and components, and its reading into a `DeclaredMove`.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/values/data_value.h"
#include "morva/morva-blocks/field_table.h"
#include "morva/morva-schema/field_type.h"
#include "morva/morva-schema/value.h"

namespace morva::blocks {

/// A move read from its table, with every number clamped to its range.
struct DeclaredMove {
    /// At most 32 characters; empty for no key.
    std::string key;
    /// A one-off teleport target (m).
    std::optional<schema::Vec3> to;
    /// Walk speed, jump height and gravity scales, 0 to 4; grip scale, 0 to 1.
    float speed = 1.0f;
    float jump = 1.0f;
    float gravity = 1.0f;
    float friction = 1.0f;
    /// Steady acceleration (m/s², at most 100 long).
    schema::Vec3 force;
    /// Level velocity added to the walk (m/s, y = 0, at most 30 long).
    schema::Vec3 flow;
    /// Share of the fall speed a landing rebounds with, 0 to 1.
    float bounce = 0.0f;
    bool freeze = false;
    /// How long the effect lasts (s, 0 to 3600); 0 lasts until removed.
    double seconds = 0.0;
    /// A one-off velocity (m/s, at most 100 long).
    schema::Vec3 push;
    /// A push of this speed along the aim, level (m/s, 0 to 100).
    float dash = 0.0f;
    /// A level hop of this distance along the aim (m, 0 to 50).
    float blink = 0.0f;
    /// How the effect meets earlier ones of its key: add 0, max 1, replace 2.
    std::uint8_t stack = 0;
    bool operator==(const DeclaredMove&) const = default;
};

/// A declared move's record as its values hold it: the fifteen fields in order, the neutral
/// move's values their defaults (`to` at the largest finite float in every coordinate is a move
/// that teleports nowhere; `stack` is the variant index of add, max or replace).
struct DeclaredMoveRecord {
    double speed = 1, jump = 1, gravity = 1, friction = 1;
    schema::Vec3 force, flow;
    double bounce = 0;
    bool freeze = false;
    schema::Vec3 push;
    schema::Vec3 to{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                    std::numeric_limits<float>::max()};
    double dash = 0, blink = 0, seconds = 0;
    std::uint16_t stack = 0;
    std::string key;
    static const FieldTable<DeclaredMoveRecord>& table();
};

/// The fifteen fields of a declared move, in order, with the neutral move's values as defaults.
std::vector<schema::FieldDef> declared_move_schema();

/// The record type of a declared move, built anew at each call.
schema::FieldType declared_move_type();

/// The neutral move as a record value (the list of the fifteen defaults).
schema::Value declared_move_default();

/// Reads raw manifest data at `path` (the row's path and ".move"): a coercion problem is an
/// issue; data that is not a table gives the neutral move.
std::variant<DeclaredMove, dravo::package::Issue> parse_declared_move(
    const dravo::package::DataValue& data, std::string_view path);

/// Reads a value already coerced to the record type; anything else gives the neutral move.
DeclaredMove declared_move_from_value(const schema::Value& value);

/// Reads the record's values; a missing one or one of another type takes its default.
DeclaredMove build_declared_move(const schema::ValueList& values);

/// The stock blink ability's move: neutral but for the distance, clamped to 0..50 m.
DeclaredMove blink_move(float distance);

/// Whether the move equals the neutral move in every field.
bool declared_move_is_empty(const DeclaredMove& move);

}  // namespace morva::blocks
