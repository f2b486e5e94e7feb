#pragma once
// The effects block's records: its components (`Tween`, `Emitter`, `Music`, `EffectLevels`,
// `Gesture`, `Telegraph`) and its `TweenDone` payload, each a struct with its one field table,
// from which the declaration's fields or parameters, the defaults, the reads and the writes all
// come. The member initialisers are the defaults.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// The shapes of a tween's pass, by the index the `ease` field holds.
enum class Ease : std::uint8_t { linear, in, out, in_out, back, bounce, elastic, count };

/// The number of eases.
inline constexpr std::size_t ease_count = static_cast<std::size_t>(Ease::count);

/// What a tween does at the end of a pass, by the index the `mode` field holds.
enum class TweenMode : std::uint8_t { once, loop, ping_pong, count };

/// The mode names, by index.
inline constexpr std::array<std::string_view, static_cast<std::size_t>(TweenMode::count)>
    tween_mode_names = {"once", "loop", "ping_pong"};

/// How a tween turns its part, by the index the `turn` field holds.
enum class TweenTurn : std::uint8_t { keep = 0, yaw = 1, rotation = 2 };

/// A part's `Tween` as stored: where it started, where it goes and how. `to_position` counts
/// only while `moves`, `yaw` only for a yaw turn and `rotation` only for a rotation turn.
struct TweenRecord {
    schema::Vec3 from_position;
    schema::Quat from_rotation;
    schema::Vec3 to_position;
    bool moves = false;
    /// The `TweenTurn` index.
    std::uint8_t turn = static_cast<std::uint8_t>(TweenTurn::keep);
    /// Target heading (rad) of a yaw turn.
    double yaw = 0;
    /// Target rotation of a rotation turn.
    schema::Quat rotation;
    /// Length of one pass (s).
    double seconds = 1;
    /// The `Ease` index.
    std::uint8_t ease = static_cast<std::uint8_t>(Ease::in_out);
    /// The `TweenMode` index.
    std::uint8_t mode = static_cast<std::uint8_t>(TweenMode::once);
    /// World time the tween started (s).
    double started = 0;
    /// Points flown through after the start, at most `tween_path_limit`.
    std::vector<schema::Vec3> path;
    bool operator==(const TweenRecord&) const = default;
    static const FieldTable<TweenRecord>& table();
};

/// A tween's path holds at most this many points.
inline constexpr std::size_t tween_path_limit = 16;

/// A particle `Emitter` a client draws on its entity.
struct EmitterRecord {
    /// The preset's index among `particle_preset_type()`'s names ("fire" by default).
    std::uint8_t preset = 8;
    schema::Rgb color{1, 1, 1};
    bool tinted = false;
    double rate = 10;
    double scale = 1;
    bool enabled = true;
    bool operator==(const EmitterRecord&) const = default;
    static const FieldTable<EmitterRecord>& table();
};

/// The `Music` a player hears, or (with `everyone`) the game's music on its one holder.
struct MusicRecord {
    /// A package sound's name; empty for silence.
    std::string cue;
    bool everyone = false;
    bool operator==(const MusicRecord&) const = default;
    static const FieldTable<MusicRecord>& table();
};

/// The `EffectLevels` a player hears at, or (with `everyone`) the game's on its one holder:
/// each 0 to 1, or -1 while no script set it.
struct EffectLevelsRecord {
    double music = -1;
    double effects = -1;
    bool everyone = false;
    bool operator==(const EffectLevelsRecord&) const = default;
    static const FieldTable<EffectLevelsRecord>& table();
};

/// A figure's `Gesture`: the act it plays and when, and when it was last hurt.
struct GestureRecord {
    /// The act, at most 16 bytes; empty when none has played.
    std::string id;
    /// World time the act started (s).
    double at = 0;
    /// World time of the last hit (s); 0 when never hurt.
    double hurt = 0;
    bool operator==(const GestureRecord&) const = default;
    static const FieldTable<GestureRecord>& table();
};

/// A ground marker's `Telegraph`: its disc and how long it fills.
struct TelegraphRecord {
    double radius = 3;
    /// World time it started filling (s).
    double started = 0;
    double seconds = 1.5;
    schema::Rgb color{1.0f, 0.12f, 0.1f};
    bool operator==(const TelegraphRecord&) const = default;
    static const FieldTable<TelegraphRecord>& table();
};

/// `TweenDone`: a part whose one-way tween ended.
struct TweenDone {
    std::optional<ScriptId> part;
    bool operator==(const TweenDone&) const = default;
    static const FieldTable<TweenDone>& table();
};

}  // namespace morva::blocks
