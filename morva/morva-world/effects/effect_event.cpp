#include "morva/morva-world/effects/effect_event.h"

namespace morva::world {

std::optional<schema::Vec3> effect_point(const Effect& effect) {
    namespace fx = dravo::net::effect;
    if (const auto* burst = std::get_if<fx::Particles>(&effect)) return burst->position;
    if (const auto* beam = std::get_if<fx::Line>(&effect)) return beam->from;
    if (const auto* sound = std::get_if<fx::Sound>(&effect)) return sound->position;
    return std::nullopt;
}

}  // namespace morva::world
