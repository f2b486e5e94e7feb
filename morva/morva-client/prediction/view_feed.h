#pragma once
// What prediction and the input frame leave for the view: corrections that fade out over time
// (added to what the view draws) and the poses the view blends from during one tick.

#include <cstdint>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::client {

/// The fade factor (0..1) at `now_ms` of a correction started at `start_ms`: kind 1 linear over
/// 500 ms, kind 2 quadratic over `duration_ms`, any other kind quadratic over 150 ms.
float fade_weight(std::uint64_t kind, double duration_ms, std::uint64_t start_ms,
                  std::uint64_t now_ms);

/// A correction that fades out; a cleared one has kind 0, start 0 and a zero value.
template <class T>
struct FadingOffset {
    std::uint64_t kind = 0;
    double duration_ms = 0;
    std::uint64_t start_ms = 0;
    T value{};

    /// The fade factor at `now_ms`.
    float weight(std::uint64_t now_ms) const {
        return fade_weight(kind, duration_ms, start_ms, now_ms);
    }
};

/// The shown part of a fading offset at `now_ms`: value times weight.
schema::Vec3 faded(const FadingOffset<schema::Vec3>& offset, std::uint64_t now_ms);
float faded(const FadingOffset<float>& offset, std::uint64_t now_ms);

/// One pose the view blends from during the tick after an input frame.
struct StepBlendPose {
    world::ScriptId entity = 0;
    schema::Quat rotation;
    schema::Vec3 position;
};

/// The poses before the newest predicted step and the tick over which the view blends away
/// from them.
struct StepBlend {
    bool active = false;
    /// Host time of the input frame (ms).
    std::uint64_t start_ms = 0;
    /// One tick (ms).
    double duration_ms = 0;
    std::vector<StepBlendPose> poses;
};

/// How far (0..1) the view is through the step at `now_ms`: 1 when inactive.
float step_progress(const StepBlend& blend, std::uint64_t now_ms);

}  // namespace morva::client
