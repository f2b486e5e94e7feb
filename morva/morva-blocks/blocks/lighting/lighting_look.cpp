/*
 * Converts between the flat LightOverrides record and LightLook, which groups the same values into
 * ramps, and collects the looks that belong to players. Stored values pass through the record's
 * field table first and are then regrouped; lighting_look_record goes the other way. Both
 * directions copy field by field, so a new ramp must be added to each of them. player_looks uses
 * the same reader for every holder its caller accepts as a player.
 */
#include "morva/morva-blocks/blocks/lighting/lighting_look.h"

#include <algorithm>

#include "lib/base/function_ref.h"
#include "morva/morva-blocks/blocks/lighting/lighting_settings.h"

namespace morva::blocks {

LightLook read_lighting_look(std::span<const Value> values) {
    const LightOverridesRecord r = read_record<LightOverridesRecord>(values);
    LightLook look;
    // The braces fill each ramp by position: from, to, since, seconds. The last two are both
    // doubles, so swapping them would still compile and give wrong timing.
    look.ambient = {r.ambient_from, r.ambient_to, r.ambient_since, r.ambient_seconds};
    look.sun_color = {r.sun_color_from, r.sun_color_to, r.sun_color_since, r.sun_color_seconds};
    look.sun_intensity = {r.sun_intensity_from, r.sun_intensity_to, r.sun_intensity_since,
                          r.sun_intensity_seconds};
    look.sun_pitch = {r.sun_pitch_from, r.sun_pitch_to, r.sun_pitch_since, r.sun_pitch_seconds};
    look.sun_yaw = {r.sun_yaw_from, r.sun_yaw_to, r.sun_yaw_since, r.sun_yaw_seconds};
    look.fog_color = {r.fog_color_from, r.fog_color_to, r.fog_color_since, r.fog_color_seconds};
    look.fog_density = {r.fog_density_from, r.fog_density_to, r.fog_density_since,
                        r.fog_density_seconds};
    look.skybox = {r.skybox_from, r.skybox_to, r.skybox_since, r.skybox_seconds};
    look.release_at = r.release_at;
    return look;
}

// Only the skybox indices are limited here; other numbers are copied as they are and meet their
// ranges when the record is read back. A look with an out-of-range number therefore does not come
// back equal.
LightOverridesRecord lighting_look_record(const LightLook& l) {
    LightOverridesRecord r;
    r.ambient_from = l.ambient.from;
    r.ambient_to = l.ambient.to;
    r.ambient_since = l.ambient.since;
    r.ambient_seconds = l.ambient.seconds;
    r.sun_color_from = l.sun_color.from;
    r.sun_color_to = l.sun_color.to;
    r.sun_color_since = l.sun_color.since;
    r.sun_color_seconds = l.sun_color.seconds;
    r.sun_intensity_from = l.sun_intensity.from;
    r.sun_intensity_to = l.sun_intensity.to;
    r.sun_intensity_since = l.sun_intensity.since;
    r.sun_intensity_seconds = l.sun_intensity.seconds;
    r.sun_pitch_from = l.sun_pitch.from;
    r.sun_pitch_to = l.sun_pitch.to;
    r.sun_pitch_since = l.sun_pitch.since;
    r.sun_pitch_seconds = l.sun_pitch.seconds;
    r.sun_yaw_from = l.sun_yaw.from;
    r.sun_yaw_to = l.sun_yaw.to;
    r.sun_yaw_since = l.sun_yaw.since;
    r.sun_yaw_seconds = l.sun_yaw.seconds;
    r.fog_color_from = l.fog_color.from;
    r.fog_color_to = l.fog_color.to;
    r.fog_color_since = l.fog_color.since;
    r.fog_color_seconds = l.fog_color.seconds;
    r.fog_density_from = l.fog_density.from;
    r.fog_density_to = l.fog_density.to;
    r.fog_density_since = l.fog_density.since;
    r.fog_density_seconds = l.fog_density.seconds;
    // With sixteen skyboxes, an index of 20 is written as 15. The explicit type is needed because
    // subtracting 1 gives a wider type than the index, and std::min could not deduce one common
    // type.
    r.skybox_from = std::min<std::uint16_t>(l.skybox.from, skybox_count - 1);
    r.skybox_to = std::min<std::uint16_t>(l.skybox.to, skybox_count - 1);
    r.skybox_since = l.skybox.since;
    r.skybox_seconds = l.skybox.seconds;
    r.release_at = l.release_at;
    return r;
}

std::vector<PlayerLook> player_looks(std::span<const HeldComponent> overrides,
                                     base::FunctionRef<bool(ScriptId)> is_player) {
    std::vector<PlayerLook> looks;
    for (const HeldComponent& held : overrides) {
        // The test comes before the decoding, so holders that are no players cost no read.
        if (is_player(held.id)) looks.push_back({held.id, read_lighting_look(held.values)});
    }
    // Holders 9, 3 and 5, where 5 is no player, give looks for 3 and 9. The order thus does not
    // depend on how the components were listed, and equal ids would keep their input order.
    std::stable_sort(looks.begin(), looks.end(),
                     [](const PlayerLook& a, const PlayerLook& b) { return a.player < b.player; });
    return looks;
}

}  // namespace morva::blocks
