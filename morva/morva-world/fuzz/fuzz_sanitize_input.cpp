// Input bounding over any bytes: the result is always within bounds, and bounding a press twice
// changes nothing more.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "morva/morva-world/input/input_check.h"
#include "morva/morva-world/actions/press_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace morva::world;
    ControlInput in;
    // Fill the input field by field from the bytes (missing bytes stay zero).
    std::uint8_t raw[4 + 40 + 4 * 5 + 4 + 5] = {};
    std::memcpy(raw, data, std::min(size, sizeof raw));
    std::size_t at = 0;
    auto take = [&](auto& field) {
        std::memcpy(&field, raw + at, sizeof field);
        at += sizeof field;
    };
    take(in.press.kind);
    take(in.press.data);
    take(in.stick.x);
    take(in.stick.y);
    take(in.yaw);
    take(in.pitch);
    take(in.tick);
    take(in.held_actions);
    take(in.jump);
    take(in.jump_held);
    take(in.primary);
    take(in.interact);
    take(in.flag);
    in.press.kind %= 9;  // reach every kind, none and a few unknown ones

    ControlInput out = sanitize_input(in);
    if (!std::isfinite(out.stick.x) || !std::isfinite(out.stick.y) || !std::isfinite(out.yaw) ||
        !(std::abs(out.pitch) <= pitch_limit) || std::hypot(out.stick.x, out.stick.y) > 1.0001f) {
        std::abort();
    }
    if (out.press.kind < no_press || out.press.kind > 6) std::abort();
    if (auto tap = read_tap(out.press)) {
        for (auto c : tap->point) {
            if (std::abs(static_cast<std::int64_t>(c)) > press_coordinate_limit) std::abort();
        }
        for (auto c : tap->normal) {
            if (std::abs(static_cast<int>(c)) > press_normal_limit) std::abort();
        }
    }
    // A normalised stick may come out a rounding step longer than 1, so only the press is
    // required to stay as it is when bounded again.
    if (!(sanitize_input(out).press == out.press)) std::abort();
    (void)input_is_activity(out, in);
    return 0;
}
