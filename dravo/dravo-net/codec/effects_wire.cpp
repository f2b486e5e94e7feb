#include "dravo/dravo-net/messages/snapshot.h"

namespace dravo::net {

EffectDto effect_to_wire(const EffectEvent& event) {
    switch (event.index()) {
        case 0:
            return std::get<effect::Particles>(event);
        case 1:
            return std::get<effect::Sound>(event);
        case 2:
            return std::get<effect::Line>(event);
        case 3:
            return std::get<effect::Shake>(event);
        case 4:
            return std::get<effect::Music>(event);
        default:
            break;
    }
    // The selector is 0 for the music level and 1 for the effects level; the wire's channel
    // is 1 for music and 0 for effects.
    const auto& level = std::get<effect::Level>(event);
    return effect::LevelDto{static_cast<std::uint8_t>(level.selector == 0 ? 1 : 0), level.level};
}

}  // namespace dravo::net
