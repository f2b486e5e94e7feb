#include "morva/morva-zib/bot_events.h"

#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::zib {

namespace {

// The name of the event's player: its first payload value must be a non-bot entity holding a
// `Player` whose first field is a non-empty string.
std::optional<std::string> player_name(const world::World& world, const blocks::BlockEvent& e) {
    if (e.payload.empty()) return std::nullopt;
    const auto* entity = e.payload.front().as_entity();
    if (entity == nullptr || !entity->id) return std::nullopt;
    if (world::is_bot(world, *entity->id)) return std::nullopt;
    const auto kind = world::component_by_name(world.registry, "Player");
    if (!kind) return std::nullopt;
    const auto values = world::get_component(world, *entity->id, *kind);
    if (!values || values->empty()) return std::nullopt;
    const std::string* name = values->front().as_str();
    if (name == nullptr || name->empty()) return std::nullopt;
    return *name;
}

bool is(const blocks::BlockEvent& e, std::string_view block, std::string_view event) {
    return e.block == block && e.event == event;
}

}  // namespace

bool game_uses_chat(bool persona_switch, bool persona_present, const world::World& world) {
    return persona_switch && !persona_present && world::uses_block(world.registry, "chat");
}

std::vector<HostBotEvent> collect_bot_events(const world::World& world,
                                             std::span<const blocks::BlockEvent> events) {
    std::vector<HostBotEvent> out;
    for (const blocks::BlockEvent& e : events) {
        if (is(e, "lobby", "Results") || is(e, "rounds", "Ended")) {
            out.emplace_back(bot_event::RoundOver{});
            continue;
        }
        const bool known = is(e, "players", "Joined") || is(e, "runs", "Finished") ||
                           is(e, "scoreboard", "Won") || is(e, "respawn", "CheckpointReached") ||
                           is(e, "health", "Respawned");
        if (!known) continue;
        auto name = player_name(world, e);
        if (!name) continue;
        if (e.block == "players") {
            out.emplace_back(bot_event::Joined{std::move(*name)});
        } else if (e.block == "runs") {
            out.emplace_back(bot_event::Finished{std::move(*name)});
        } else if (e.block == "scoreboard") {
            out.emplace_back(bot_event::Won{std::move(*name)});
        } else if (e.block == "respawn") {
            out.emplace_back(bot_event::CheckpointReached{std::move(*name)});
        } else {
            out.emplace_back(bot_event::Respawned{std::move(*name)});
        }
    }
    return out;
}

}  // namespace morva::zib
