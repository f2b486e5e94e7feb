#include "morva/morva-blocks/blocks/chat/live/speaker.h"

#include <algorithm>

#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

double speaker_allowance(const std::optional<Speaker>& speaker, const ChatSettings& settings,
                         std::uint32_t tick_hz, std::uint32_t now) {
    const auto burst = static_cast<double>(settings.burst);
    if (!speaker) return burst;
    const std::uint32_t elapsed = now - speaker->tick;
    const double rate = std::max<std::uint32_t>(tick_hz, 1);
    return std::min(burst, speaker->tokens + settings.per_second / rate * elapsed);
}

std::optional<Speaker> read_speaker(const world::World& world, ScriptId player) {
    const auto entity = world::entity_by_id(world, player);
    if (!entity) return std::nullopt;
    const Speaker* speaker = world.store.get<Speaker>(*entity);
    if (!speaker) return std::nullopt;
    return *speaker;
}

void write_speaker(world::World& world, ScriptId player, Speaker speaker) {
    if (const auto entity = world::entity_by_id(world, player)) {
        world.store.insert(*entity, speaker);
    }
}

}  // namespace morva::blocks
