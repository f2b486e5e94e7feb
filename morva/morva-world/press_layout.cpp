#include "morva/morva-world/press_layout.h"

namespace morva::world {

namespace po = press_offset;

std::optional<TapPress> read_tap(const Press& press) {
    if (press.kind != static_cast<std::int32_t>(PressKind::Tap)) return std::nullopt;
    TapPress tap;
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

}  // namespace morva::world
