#pragma once
// A scripted lighting look as the lighting block keeps it in `LightOverrides`: eight ramps that
// every client evaluates from world time, and the time a player's own look is dropped.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "lib/base/function_ref.h"
#include "morva/morva-blocks/blocks/lighting/lighting_records.h"
#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

/// A colour turning from one colour to another; times in world seconds.
struct ColourRamp {
    schema::Rgb from;
    schema::Rgb to;
    double since = 0;
    double seconds = 0;
    bool operator==(const ColourRamp&) const = default;
};

/// A number turning from one value to another; times in world seconds.
struct NumberRamp {
    double from = 0;
    double to = 0;
    double since = 0;
    double seconds = 0;
    bool operator==(const NumberRamp&) const = default;
};

/// A crossfade between two of the skyboxes (indices); times in world seconds.
struct SkyboxRamp {
    std::uint16_t from = 0;
    std::uint16_t to = 0;
    double since = 0;
    double seconds = 0;
    bool operator==(const SkyboxRamp&) const = default;
};

/// A decoded `LightOverrides`.
struct LightLook {
    ColourRamp ambient;
    ColourRamp sun_color;
    /// 0..4.
    NumberRamp sun_intensity;
    /// Degrees.
    NumberRamp sun_pitch;
    NumberRamp sun_yaw;
    ColourRamp fog_color;
    /// 1 / fog distance (m), 0 for no fog.
    NumberRamp fog_density;
    SkyboxRamp skybox;
    /// World time a player's look is dropped (s); 0 for never.
    double release_at = 0;
    bool operator==(const LightLook&) const = default;
};

/// The look of the 33 `LightOverrides` values through its record: a colour that is no colour
/// reads black, a number that is neither a number nor an integer 0, a skybox that is no enum 0,
/// missing trailing values 0, and numbers held to their fields' ranges.
LightLook read_lighting_look(std::span<const Value> values);

/// The record that holds the look, skyboxes past the last held to it.
LightOverridesRecord lighting_look_record(const LightLook& look);

/// One player's own look.
struct PlayerLook {
    ScriptId player = 0;
    LightLook look;
    bool operator==(const PlayerLook&) const = default;
};

/// One look per holder of `LightOverrides` that is also a player, in ascending id order; the
/// world's own look holder is no player and gives none.
std::vector<PlayerLook> player_looks(std::span<const HeldComponent> overrides,
                                     base::FunctionRef<bool(ScriptId)> is_player);

}  // namespace morva::blocks
