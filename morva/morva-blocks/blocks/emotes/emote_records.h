#pragma once
// The emotes block's records: its components (`Emote`, `Sittable`), the payloads of its events
// and its `[[animations]]` and `[[animation_keys]]` rows, each a struct with its one field
// table, from which the declaration's fields, the defaults, the reads and the writes all come.
// The member initialisers are the defaults.

#include <cstdint>
#include <optional>
#include <string>

#include "morva/morva-blocks/declared_move.h"
#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// The latest world time (s) an `Emote` stamps.
inline constexpr double emote_stamp_max = 1e9;

/// A figure's `Emote`: the clip it plays, from when, until when (0: until stopped) and the seat
/// while seated.
struct EmoteRecord {
    /// Empty: no emote plays.
    std::string id;
    double started = 0;
    double until = 0;
    std::optional<ScriptId> part;
    bool operator==(const EmoteRecord&) const = default;
    static const FieldTable<EmoteRecord>& table();
};

/// A seat's `Sittable`: where on the part a figure sits and how far (rad) it turns.
struct SittableRecord {
    schema::Vec3 offset{};
    double yaw = 0;
    bool operator==(const SittableRecord&) const = default;
    static const FieldTable<SittableRecord>& table();
};

/// `Emoted` and `Requested`: a player's accepted emote.
struct EmotePlayed {
    std::optional<ScriptId> player;
    std::string id;
    bool operator==(const EmotePlayed&) const = default;
    static const FieldTable<EmotePlayed>& table();
};

/// `Refused`: a request that did not play, and why ("unknown", "not_on_wheel", "spectating",
/// "riding", "combat", "too_fast").
struct EmoteRefused {
    std::optional<ScriptId> player;
    std::string id;
    std::string reason;
    bool operator==(const EmoteRefused&) const = default;
    static const FieldTable<EmoteRefused>& table();
};

/// `Stopped`: the figure whose emote ended.
struct EmoteStopped {
    std::optional<ScriptId> entity;
    std::string id;
    bool operator==(const EmoteStopped&) const = default;
    static const FieldTable<EmoteStopped>& table();
};

/// `Sat`: a player and its seat.
struct EmoteSat {
    std::optional<ScriptId> player;
    std::optional<ScriptId> part;
    bool operator==(const EmoteSat&) const = default;
    static const FieldTable<EmoteSat>& table();
};

/// `Stood`: the player who left its seat.
struct EmotePlayer {
    std::optional<ScriptId> player;
    bool operator==(const EmotePlayer&) const = default;
    static const FieldTable<EmotePlayer>& table();
};

/// An `[[animations]]` row: a game animation's id, display name, length, loop flag and move.
struct AnimationRow {
    std::string id;
    std::string name;
    double seconds = 1;
    bool loop = false;
    schema::Value move = declared_move_default();
    bool operator==(const AnimationRow&) const = default;
    static const FieldTable<AnimationRow>& table();
};

/// An `[[animation_keys]]` row: one key of the animation it names; `part` and `ease` are
/// variant indices.
struct AnimationKeyRow {
    std::string animation;
    std::uint16_t part = 0;
    double t = 0;
    schema::Vec3 pos{};
    schema::Vec3 rot{};
    schema::Vec3 scale{1, 1, 1};
    /// "in_out".
    std::uint16_t ease = 3;
    bool operator==(const AnimationKeyRow&) const = default;
    static const FieldTable<AnimationKeyRow>& table();
};

}  // namespace morva::blocks
