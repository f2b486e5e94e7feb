#include "morva/morva-blocks/blocks/chat/live/speaker.h"

#include <algorithm>

#include "morva/morva-blocks/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

namespace {

// Positions of the chat block's settings.
constexpr std::size_t max_len_at = 0;
constexpr std::size_t per_second_at = 1;
constexpr std::size_t burst_at = 2;

}  // namespace

ChatSettings chat_settings(const world::World& world) {
    const auto settings = world::block_settings(world, "chat");
    ChatSettings out;
    if (const Value* v = item_at(settings, max_len_at); v && v->as_int()) {
        out.max_len = std::max<std::int64_t>(*v->as_int(), 1);
    }
    if (const auto v = number_of(item_at(settings, per_second_at))) out.per_second = *v;
    if (const Value* v = item_at(settings, burst_at); v && v->as_int()) {
        out.burst = std::max<std::int64_t>(*v->as_int(), 1);
    }
    return out;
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
