/*
 * Bounds the numbers and press data of a control input, and compares two inputs for activity.
 * `sanitize_input` works on a copy: it repairs the stick and view itself and hands the press to
 * `sanitize_press`, which picks the rule by press kind. Press fields are loaded from and stored
 * back to fixed offsets, so a field that no rule touches passes through with the copy.
 */
#include "morva/morva-world/input/input_check.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "morva/morva-world/actions/press_layout.h"

namespace morva::world {

namespace {

namespace po = press_offset;

// NaN compares false with both bounds of a clamp and would pass through it, so it is replaced
// before any bounding.
float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }

std::int32_t clamp_coordinate(std::int32_t v) {
    return std::clamp(v, -press_coordinate_limit, press_coordinate_limit);
}

template <std::size_t Offset>
void clamp_coordinates(Press& press) {
    auto point = press_load<Offset, std::array<std::int32_t, 3>>(press);
    for (auto& c : point) c = clamp_coordinate(c);
    press_store<Offset>(press, point);
}

template <std::size_t Offset>
void clamp_coordinate_at(Press& press) {
    press_store<Offset>(press, clamp_coordinate(press_load<Offset, std::int32_t>(press)));
}

void sanitize_drag(Press& press) {
    clamp_coordinate_at<po::drag_coordinate>(press);
    clamp_coordinate_at<po::drag_pair>(press);
    // The second 32-bit value of the pair starts four bytes after the first.
    clamp_coordinate_at<po::drag_pair + 4>(press);
    // Mode 2 turns either drag kind into DragA and erases the point instead of clamping it.
    if (press_load<po::drag_mode, std::uint8_t>(press) == 2) {
        press_store<po::drag_has_point, std::uint8_t>(press, 0);
        press_store<po::drag_point>(press, std::array<std::int32_t, 3>{});
        press.kind = static_cast<std::int32_t>(PressKind::DragA);
    } else if (press_load<po::drag_has_point, std::uint8_t>(press) != 0) {
        clamp_coordinates<po::drag_point>(press);
    }
}

/// The press with its data bounded, or no press.
Press sanitize_press(const Press& in) {
    Press press = in;
    switch (static_cast<PressKind>(in.kind)) {
        case PressKind::DragA:
        case PressKind::DragB:
            sanitize_drag(press);
            return press;
        case PressKind::Equip:
        case PressKind::Emote:
            return press_load<po::flag, std::uint8_t>(press) != 0 ? press : Press{};
        case PressKind::Build:
            if (press_load<po::build_sub_kind, std::uint8_t>(press) > 4) return Press{};
            clamp_coordinates<po::build_point>(press);
            return press;
        case PressKind::Tap: {
            clamp_coordinates<po::tap_point>(press);
            auto normal = press_load<po::tap_normal, std::array<std::int16_t, 3>>(press);
            for (auto& c : normal) {
                // Negating a 16-bit constant gives an int, so the type is spelled out to make the
                // three arguments agree.
                c = std::clamp<std::int16_t>(c, -press_normal_limit, press_normal_limit);
            }
            press_store<po::tap_normal>(press, normal);
            return press;
        }
        case PressKind::BuildExtra:
            return press;
    }
    // No press, or a kind no handler knows: nothing to act on.
    return Press{};
}

}  // namespace

ControlInput sanitize_input(const ControlInput& input) {
    ControlInput out = input;
    out.stick.x = finite_or_zero(input.stick.x);
    out.stick.y = finite_or_zero(input.stick.y);
    // Measured on the cleaned parts: (3, 4) has length 5 and becomes (0.6, 0.8), while (0.3, 0.4)
    // is left alone.
    float length = std::hypot(out.stick.x, out.stick.y);
    if (length > 1.0f) {
        out.stick.x /= length;
        out.stick.y /= length;
    }
    out.yaw = finite_or_zero(input.yaw);
    // An infinite pitch becomes 0, not the limit, because it is replaced before the clamp.
    out.pitch = std::clamp(finite_or_zero(input.pitch), -pitch_limit, pitch_limit);
    out.press = sanitize_press(input.press);
    return out;
}

bool input_is_activity(const ControlInput& next, const ControlInput& previous) {
    if (next.press.kind != no_press || previous.press.kind != no_press) return true;
    // Testing for equality and negating the result makes a NaN count as activity, since NaN
    // differs even from itself.
    return !(next.stick.x == previous.stick.x && next.stick.y == previous.stick.y &&
             next.yaw == previous.yaw && next.pitch == previous.pitch &&
             next.held_actions == previous.held_actions && next.jump == previous.jump &&
             next.jump_held == previous.jump_held && next.primary == previous.primary &&
             next.interact == previous.interact);
}

}  // namespace morva::world
