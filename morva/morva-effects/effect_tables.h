#pragma once
// The fixed tables of passing effects: the fifteen particle presets (the index a burst carries,
// the size a burst of scale 1 reaches, the particles a client burst starts with, whether the
// preset is garnish that a crowded tick drops first) and the forty stock sounds, with their
// exact-name lookups and the scale at which a preset's burst reaches a given size.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morva::effects {

/// One particle preset.
struct PresetRow {
    std::string_view name;
    /// Size (m) a burst of scale 1 reaches; none: the preset is drawn at scale 1 only.
    std::optional<float> reference_size;
    /// Particles a client burst starts with.
    std::uint32_t particles = 0;
    /// Garnish bursts are the first dropped when a viewer has too many events in one tick.
    bool garnish = false;
};

/// The particle presets, by the index a burst carries.
enum class ParticlePreset : std::uint8_t {
    hit,
    pickup,
    explosion,
    sparkle,
    smoke,
    confetti,
    splash,
    dust,
    fire,
    heal,
    flash,
    ring,
    swirl,
    sparks,
    motes,
    count
};

/// The number of particle presets.
inline constexpr std::size_t preset_count = static_cast<std::size_t>(ParticlePreset::count);

/// Every preset's row, by index. The sizes are single-precision values as the client uses them.
inline constexpr std::array<PresetRow, preset_count> preset_rows = {{
    {"hit", 2.1f, 12, false},
    {"pickup", 1.8000001f, 14, false},
    {"explosion", 9.0f, 60, false},
    {"sparkle", 1.2f, 10, true},
    {"smoke", 1.6f, 8, true},
    {"confetti", 17.5f, 50, false},
    {"splash", 3.5f, 24, false},
    {"dust", 1.2f, 10, true},
    {"fire", 1.05f, 10, false},
    {"heal", 1.2f, 12, false},
    {"flash", std::nullopt, 3, false},
    {"ring", 3.0f, 36, false},
    {"swirl", 2.64f, 28, true},
    {"sparks", 4.0f, 14, true},
    {"motes", 0.64000005f, 6, true},
}};
static_assert(preset_rows.size() == preset_count, "one row per particle preset");

/// The number of stock sounds.
inline constexpr std::size_t stock_sound_count = 40;

/// The stock sounds' names, by index.
inline constexpr std::array<std::string_view, stock_sound_count> stock_sound_names = {
    "click",      "coin",         "pickup",    "hit",        "hit_head", "shot_pistol",
    "shot_rifle", "shot_shotgun", "swing",     "explosion",  "jump",     "land",
    "step_grass", "step_stone",   "door_open", "door_close", "level_up", "quest_done",
    "win",        "lose",         "countdown", "splash",     "whoosh",   "error",
    "unlock",     "craft",        "ui_open",   "ui_close",   "reload",   "dry_fire",
    "heal",       "hurt",         "death",     "respawn",    "powerup",  "laser",
    "alarm",      "notify",       "tick",      "magic"};

/// The preset index of exactly that name (letter case included), or none.
std::optional<std::uint8_t> preset_by_name(std::string_view name);

/// The stock sound index of exactly that name, or none.
std::optional<std::uint8_t> stock_sound_by_name(std::string_view name);

/// The preset names in index order, joined by ", ".
std::string preset_names_text();

/// The stock sound names in index order, joined by ", ".
std::string stock_sound_names_text();

/// The particles a burst of the preset starts with; 0 for an index past the table.
std::uint32_t preset_particles(std::uint8_t preset);

/// The scale at which the preset's burst reaches `size` (m): (size / reference) ^ 0.6666667
/// clamped to 0.1 to 10; 1 for a preset without a reference size, an index past the table, and
/// a size that is not a positive finite number.
float burst_scale_for(std::uint8_t preset, float size);

}  // namespace morva::effects
