#include "morva/morva-blocks/blocks/lighting/lighting_look.h"

#include <algorithm>

#include "lib/base/function_ref.h"
#include "morva/morva-schema/value_reads.h"

namespace morva::blocks {

namespace {

schema::Rgb colour_at(std::span<const Value> values, std::size_t at) {
    const Value* v = item_at(values, at);
    return v && v->as_color() ? *v->as_color() : schema::Rgb{};
}

ColourRamp colour_ramp(std::span<const Value> values, std::size_t at) {
    return {colour_at(values, at), colour_at(values, at + 1), number_at(values, at + 2),
            number_at(values, at + 3)};
}

NumberRamp number_ramp(std::span<const Value> values, std::size_t at) {
    return {number_at(values, at), number_at(values, at + 1), number_at(values, at + 2),
            number_at(values, at + 3)};
}

}  // namespace

LightLook read_lighting_look(std::span<const Value> values) {
    LightLook look;
    look.ambient = colour_ramp(values, 0);
    look.sun_color = colour_ramp(values, 4);
    look.sun_intensity = number_ramp(values, 8);
    look.sun_pitch = number_ramp(values, 12);
    look.sun_yaw = number_ramp(values, 16);
    look.fog_color = colour_ramp(values, 20);
    look.fog_density = number_ramp(values, 24);
    look.skybox = {enum_of(item_at(values, 28)).value_or(0),
                   enum_of(item_at(values, 29)).value_or(0), number_at(values, 30),
                   number_at(values, 31)};
    look.release_at = number_at(values, 32);
    return look;
}

std::vector<PlayerLook> player_looks(std::span<const HeldComponent> overrides,
                                     base::FunctionRef<bool(ScriptId)> is_player) {
    std::vector<PlayerLook> looks;
    for (const HeldComponent& held : overrides) {
        if (is_player(held.id)) looks.push_back({held.id, read_lighting_look(held.values)});
    }
    std::stable_sort(looks.begin(), looks.end(),
                     [](const PlayerLook& a, const PlayerLook& b) { return a.player < b.player; });
    return looks;
}

}  // namespace morva::blocks
