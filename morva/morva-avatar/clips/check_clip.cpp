/*
 * Measures a clip against the limits of the header and words the first one it breaks. The clip's
 * length is tested before its keys because each key's time is compared with that length, which
 * must be finite and positive by then. Keys are taken in list order, so an early key's bad scale
 * is reported before a later key's bad time.
 */
#include "morva/morva-avatar/clips/check_clip.h"

#include <fmt/format.h>

#include <array>
#include <cmath>

#include "lib/base/number_text.h"

namespace morva::avatar {

namespace {

using base::number_text_f32;

// Both ends count as inside. The finite test is needed because NaN makes both comparisons false
// and would slip through.
bool all_within(const std::array<float, 3>& v, float least, float most) {
    for (float x : v) {
        if (!std::isfinite(x) || x < least || x > most) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> check_clip(const dravo::stock3d::StockClip& clip) {
    if (!std::isfinite(clip.seconds) || !(clip.seconds > 0) || clip.seconds > most_clip_seconds) {
        return fmt::format("an animation lasts more than 0 and at most {} seconds",
                           number_text_f32(most_clip_seconds));
    }
    if (clip.keys.size() > most_clip_keys) {
        return fmt::format("an animation has at most {} keys", most_clip_keys);
    }
    for (const dravo::stock3d::ClipKey& key : clip.keys) {
        const std::string_view part = dravo::stock3d::clip_part_name(key.part);
        // A key exactly at the end passes: in a 2 second clip, t = 2 is accepted and 2.1 is
        // refused.
        if (!std::isfinite(key.t) || key.t < 0 || key.t > clip.seconds) {
            return fmt::format("a {} key's t is outside 0..{}", part,
                               number_text_f32(clip.seconds));
        }
        if (!all_within(key.pos, -most_key_pos, most_key_pos)) {
            return fmt::format("a {} key's pos is outside ±{} m", part,
                               number_text_f32(most_key_pos));
        }
        if (!all_within(key.rot, -most_key_rot, most_key_rot)) {
            return fmt::format("a {} key's rot is outside ±{} degrees", part,
                               number_text_f32(most_key_rot));
        }
        if (!all_within(key.scale, least_key_scale, most_key_scale)) {
            return fmt::format("a {} key's scale is outside {}..{}", part,
                               number_text_f32(least_key_scale), number_text_f32(most_key_scale));
        }
    }
    return std::nullopt;
}

}  // namespace morva::avatar
