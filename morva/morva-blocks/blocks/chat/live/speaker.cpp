#include "morva/morva-blocks/blocks/chat/live/speaker.h"

#include <algorithm>

#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

ChatContext resolve_chat_context(world::ContextResolver& r) {
    ChatContext c;
    c.settings = r.settings(chat_settings_table());
    c.muted = r.component("Muted");
    c.message = r.event("Message");
    c.system = r.event("System");
    c.mute_changed = r.event("MuteChanged");
    return c;
}

ChatSettings chat_settings(const world::World& world) {
    const ChatContext* c = chat_context(world);
    return c ? c->settings : chat_settings_table().defaults();
}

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
