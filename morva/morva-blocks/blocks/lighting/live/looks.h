#pragma once
// Scripted lighting looks: where the world's look and a player's own look live, the base look
// of the settings, the value of each ramp at a time, new ramps that start from what shows now,
// the skybox crossfade rule and the one write of a look (a failed edit answers false).

#include <optional>
#include <string>
#include <string_view>

#include "morva/morva-blocks/blocks/lighting/lighting_look.h"
#include "morva/morva-blocks/blocks/lighting/lighting_settings.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The 33 `LightOverrides` values of a look, in field order.
ValueList encode_lighting_look(const LightLook& look);

/// The look built from the settings: every ramp standing at the setting.
LightLook base_look(const LightingSettings& settings);

/// A look's values at one world time.
struct LookValues {
    schema::Rgb ambient;
    schema::Rgb sun_color;
    double sun_intensity = 0;
    double sun_pitch = 0;
    double sun_yaw = 0;
    schema::Rgb fog_color;
    double fog_density = 0;
};

/// A ramp's progress at world time `x`: 0 to 1, 1 when it has no length.
float ramp_progress(double since, double seconds, double x);

/// The look's values at world time `x`.
LookValues look_at_time(const LightLook& look, double x);

/// The player's own look; none when it has none.
std::optional<LightLook> read_player_look(const world::World& world, ScriptId player);

/// The world's look and its holder (the lowest holder that is no player); none before one.
std::optional<std::pair<ScriptId, LightLook>> read_world_look(const world::World& world);

/// Where a look call writes: the look to change and its holder (none: a new world holder).
struct LookTarget {
    LightingSettings settings;
    LightLook look;
    std::optional<ScriptId> entity;
    bool player = false;
    double now = 0;
};

/// The target of a look call for the player (none: the world's look); refused on a mirror world
/// with "lighting.{call} is server-only".
std::expected<LookTarget, std::string> look_call_target(const world::World& world,
                                                        std::string_view call,
                                                        std::optional<ScriptId> player);

/// Writes the target's look whole; false when the world refused the edit.
bool write_look(world::World& world, const LookTarget& target);

/// Seconds of a look call clamped to 0 to 600, a non-finite value 0.
double ramp_seconds(double seconds);

/// Ramps a colour, number or angle from its value now to `to`.
void ramp_colour(ColourRamp& ramp, schema::Rgb to, double now, double seconds);
void ramp_number(NumberRamp& ramp, double to, double now, double seconds);
void ramp_angle(NumberRamp& ramp, double to, double now, double seconds);

/// Turns the skybox toward `to` over `seconds` by the crossfade rule.
void crossfade_skybox(SkyboxRamp& ramp, std::uint16_t to, double now, double seconds);

}  // namespace morva::blocks
