/*
 * Packs taps, drags, placements, flag bytes and removals into the bytes of a `Press`, and unpacks
 * the first three again. The same bytes mean different things under different kinds, so each
 * reader checks `kind` before it loads a field. Optional parts travel as a presence byte or, for
 * the drop target, as the choice of kind, so a writer followed by its reader gives back an equal
 * value. The two functions at the end turn floats into the integer units these layouts use.
 */
#include "morva/morva-world/actions/press_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace morva::world {

namespace po = press_offset;

std::optional<TapPress> read_tap(const Press& press) {
    if (press.kind != static_cast<std::int32_t>(PressKind::Tap)) return std::nullopt;
    TapPress tap;
    // The presence byte decides, not the id: an absent entity is also written as 0, so an id of 0
    // with the byte set still reads as an entity.
    if (press_load<po::tap_has_entity, std::uint8_t>(press) != 0) {
        tap.entity = press_load<po::tap_entity, std::uint32_t>(press);
    }
    tap.point = press_load<po::tap_point, std::array<std::int32_t, 3>>(press);
    tap.normal = press_load<po::tap_normal, std::array<std::int16_t, 3>>(press);
    tap.button = press_load<po::tap_button, std::uint8_t>(press);
    return tap;
}

Press tap_press(const TapPress& tap) {
    Press press;
    press.kind = static_cast<std::int32_t>(PressKind::Tap);
    press_store<po::tap_has_entity, std::uint8_t>(press, tap.entity ? 1 : 0);
    press_store<po::tap_entity, std::uint32_t>(press, tap.entity.value_or(0));
    press_store<po::tap_point>(press, tap.point);
    press_store<po::tap_normal>(press, tap.normal);
    press_store<po::tap_button>(press, tap.button);
    return press;
}

std::optional<DragPress> read_drag(const Press& press) {
    if (press.kind != static_cast<std::int32_t>(PressKind::DragA) &&
        press.kind != static_cast<std::int32_t>(PressKind::DragB)) {
        return std::nullopt;
    }
    DragPress drag;
    // Under `DragA` the id field is not read, so whatever it holds cannot become a drop target.
    if (press.kind == static_cast<std::int32_t>(PressKind::DragB)) {
        drag.drop_target = press_load<po::drag_id, std::uint32_t>(press);
    }
    if (press_load<po::drag_has_point, std::uint8_t>(press) != 0) {
        drag.point = press_load<po::drag_point, std::array<std::int32_t, 3>>(press);
    }
    drag.dragged = press_load<po::drag_value, std::uint32_t>(press);
    // The pointer's three parts lie in two fields that touch: the first at bytes 21 to 24, the
    // other two at 25 to 32. `drag_press` must split them the same way.
    drag.pointer[0] = press_load<po::drag_coordinate, std::int32_t>(press);
    const auto pair = press_load<po::drag_pair, std::array<std::int32_t, 2>>(press);
    drag.pointer[1] = pair[0];
    drag.pointer[2] = pair[1];
    drag.phase = press_load<po::drag_mode, std::uint8_t>(press);
    return drag;
}

Press drag_press(const DragPress& drag) {
    Press press;
    // The kind alone says whether there is a drop target, so a target with id 0 still gives
    // `DragB` and survives the round trip.
    press.kind = static_cast<std::int32_t>(drag.drop_target ? PressKind::DragB : PressKind::DragA);
    press_store<po::drag_id, std::uint32_t>(press, drag.drop_target.value_or(0));
    press_store<po::drag_has_point, std::uint8_t>(press, drag.point ? 1 : 0);
    // A missing point is stored as zeros; the presence byte tells it apart from a real point at
    // the origin.
    press_store<po::drag_point>(press, drag.point.value_or(std::array<std::int32_t, 3>{}));
    press_store<po::drag_value, std::uint32_t>(press, drag.dragged);
    press_store<po::drag_coordinate, std::int32_t>(press, drag.pointer[0]);
    press_store<po::drag_pair>(press,
                               std::array<std::int32_t, 2>{drag.pointer[1], drag.pointer[2]});
    press_store<po::drag_mode, std::uint8_t>(press, drag.phase);
    return press;
}

std::optional<PlacePress> read_place(const Press& press) {
    if (press.kind != static_cast<std::int32_t>(PressKind::Build)) return std::nullopt;
    PlacePress place;
    // Handed on as stored, so a caller can see values other than 0 and 1.
    place.moving = press_load<po::build_sub_kind, std::uint8_t>(press);
    place.piece = press_load<po::build_piece, std::uint32_t>(press);
    place.point = press_load<po::build_point, std::array<std::int32_t, 3>>(press);
    place.orientation = press_load<po::build_orientation, std::array<std::uint8_t, 3>>(press);
    return place;
}

Press place_press(const PlacePress& place) {
    Press press;
    press.kind = static_cast<std::int32_t>(PressKind::Build);
    press_store<po::build_sub_kind, std::uint8_t>(press, place.moving);
    press_store<po::build_piece, std::uint32_t>(press, place.piece);
    press_store<po::build_point>(press, place.point);
    press_store<po::build_orientation>(press, place.orientation);
    return press;
}

Press flag_press(PressKind kind, std::uint8_t flag) {
    Press press;
    press.kind = static_cast<std::int32_t>(kind);
    press_store<po::flag, std::uint8_t>(press, flag);
    return press;
}

Press remove_press(ScriptId piece) {
    Press press;
    press.kind = static_cast<std::int32_t>(PressKind::BuildExtra);
    press_store<po::remove_piece, std::uint32_t>(press, piece);
    return press;
}

std::int32_t press_mm(float metres) {
    // NaN has to leave first: it fails both range comparisons below and would reach the cast,
    // which is undefined for it.
    if (std::isnan(metres)) return 0;
    // A double holds each 32-bit integer exactly, which a float does not, so the bounds below are
    // compared without error. Halves round away from zero: 0.0625 m is 62.5 mm and gives 63, and
    // -0.0625 m gives -63.
    const double mm = std::round(static_cast<double>(metres) * 1000.0);
    if (mm >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (mm <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(mm);
}

std::array<std::int16_t, 3> press_direction(float x, float y, float z) {
    // Squared in double, because the squares of large floats would overflow a float: 1e30 squared
    // is 1e60.
    const double len = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    // An infinite or NaN part makes the length non-finite, and a zero vector would divide by zero.
    if (!std::isfinite(len) || len < 1e-9) return {0, 1000, 0};
    auto part = [&](float v) {
        // For (3, 0, 4) the length is 5 and the parts become 600, 0 and 800. No part exceeds the
        // length, so the clamp only backs up the narrowing cast.
        const double scaled = std::round(double(v) / len * 1000.0);
        return static_cast<std::int16_t>(std::clamp(scaled, -32768.0, 32767.0));
    };
    return {part(x), part(y), part(z)};
}

}  // namespace morva::world
