/*
 * Turns the age of a correction or a predicted step into a factor from 0 to 1 by which the view
 * scales an offset or blends poses. Nothing here changes state, so each call recomputes from the
 * start time.
 */
#include "morva/morva-client/prediction/view_feed.h"

#include <algorithm>

namespace morva::client {

float fade_weight(std::uint64_t kind, double duration_ms, std::uint64_t start_ms,
                  std::uint64_t now_ms) {
    // The comparison keeps the unsigned subtraction from wrapping when `now_ms` is before the
    // start.
    const double t = now_ms > start_ms ? static_cast<double>(now_ms - start_ms) : 0.0;
    if (kind == 1) return static_cast<float>(std::max(0.0, 1.0 - t / 500.0));
    const double x = t / (kind == 2 ? duration_ms : 150.0);
    // A zero duration is over at once; NaN counts as over too.
    if (!(x < 1.0)) return 0.0f;
    return static_cast<float>((1.0 - x) * (1.0 - x));
}

schema::Vec3 faded(const FadingOffset<schema::Vec3>& offset, std::uint64_t now_ms) {
    const float w = offset.weight(now_ms);
    return {offset.value.x * w, offset.value.y * w, offset.value.z * w};
}

float faded(const FadingOffset<float>& offset, std::uint64_t now_ms) {
    return offset.value * offset.weight(now_ms);
}

float step_progress(const StepBlend& blend, std::uint64_t now_ms) {
    if (!blend.active) return 1.0f;
    // Written negated so that NaN also returns before the division.
    if (!(blend.duration_ms > 0)) return 1.0f;
    const double t = now_ms > blend.start_ms ? static_cast<double>(now_ms - blend.start_ms) : 0.0;
    return static_cast<float>(std::clamp(t / blend.duration_ms, 0.0, 1.0));
}

}  // namespace morva::client
