// Feeds arbitrary numbers to the rotation builders and operations: every accepted rotation is
// unit length (or the nearly unit input itself), and nothing crashes.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "morva/morva-rotation/rotation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace morva::rotation;
    float f[12] = {};
    std::memcpy(f, data, std::min(size, sizeof f));
    auto unit = [](Quat q) {
        float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        if (!(std::fabs(l - 1.0f) < 1e-4f)) std::abort();
    };
    if (auto q = rotation_from_quaternion(f[0], f[1], f[2], f[3])) {
        unit(*q);
        Euler e = rotation_to_euler(*q);
        (void)rotation_yaw(*q);
        unit(rotation_from_euler(e.pitch, e.yaw, e.roll));
        unit(rotation_with_yaw(*q, f[4]));
        if (auto p = rotation_from_quaternion(f[5], f[6], f[7], f[8])) {
            unit(rotation_compose(*q, *p));
            unit(rotation_slerp(*q, *p, f[9]));
        }
        float yaw = rotation_yaw(*q);
        if (std::isfinite(yaw) && !(yaw > -3.1415927f && yaw <= 3.1415927f)) std::abort();
    }
    if (std::isfinite(f[0]) && std::isfinite(f[1]) && std::isfinite(f[2]) &&
        std::fabs(f[0]) < 1e6f && std::fabs(f[1]) < 1e6f && std::fabs(f[2]) < 1e6f) {
        unit(rotation_from_euler(f[0], f[1], f[2]));
    }
    if (auto q = rotation_from_axis_angle({f[3], f[4], f[5]}, std::fmod(f[6], 100.0f))) {
        if (std::isfinite(q->w)) unit(*q);
    }
    (void)rotation_look_at({f[0], f[1], f[2]}, {f[3], f[4], f[5]},
                           size > 40 ? std::optional<Vec3>(Vec3{f[6], f[7], f[8]}) : std::nullopt);
    return 0;
}
