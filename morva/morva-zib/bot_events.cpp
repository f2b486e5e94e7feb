/*
 * Translates block events into the host bot's own events by comparing each one with handles, most
 * of them kept in the world's `known_events`. Round endings pass without a player, while every
 * other recognised kind goes through `player_name` and is dropped when that finds no name. The
 * world is only read, and the output keeps the order of the input. A separate predicate works out
 * from two flags and one handle whether the game counts as using chat.
 */
#include "morva/morva-zib/bot_events.h"

#include "morva/morva-world/blocks/world_events.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::zib {

namespace {

// The name of the event's player: its first payload value must be a non-bot entity holding a
// `Player` whose first field is a non-empty string.
std::optional<std::string> player_name(const world::World& world, const blocks::BlockEvent& e) {
    // Each check guards the access after it: `front()` needs a non-empty payload, and
    // `*entity->id` needs an id to be set.
    if (e.payload.empty()) return std::nullopt;
    const auto* entity = e.payload.front().as_entity();
    if (entity == nullptr || !entity->id) return std::nullopt;
    if (world::is_bot(world, *entity->id)) return std::nullopt;
    const auto kind = world.registry.known.player;
    if (!kind) return std::nullopt;
    const auto values = world::get_component(world, *entity->id, *kind);
    if (!values || values->empty()) return std::nullopt;
    const std::string* name = values->front().as_str();
    if (name == nullptr || name->empty()) return std::nullopt;
    return *name;
}

}  // namespace

bool game_uses_chat(bool persona_switch, bool persona_present, const world::World& world) {
    // The chat block is on when its Message event is known.
    return persona_switch && !persona_present &&
           world.known_events.chat_message != world::EventHandle{};
}

std::vector<HostBotEvent> collect_bot_events(const world::World& world,
                                             std::span<const blocks::BlockEvent> events) {
    const world::KnownEvents& known = world.known_events;
    std::vector<HostBotEvent> out;
    for (const blocks::BlockEvent& e : events) {
        // Handled before the name lookup because a round ending carries no required player;
        // looking for one could drop the event.
        if (known.lobby_results.matches(e) || known.rounds_ended.matches(e)) {
            out.emplace_back(bot_event::RoundOver{});
            continue;
        }
        const bool joined = world::players_joined.matches(e);
        const bool known_event =
            joined || known.runs_finished.matches(e) || known.scoreboard_won.matches(e) ||
            known.checkpoint_reached.matches(e) || known.health_respawned.matches(e);
        if (!known_event) continue;
        auto name = player_name(world, e);
        if (!name) continue;
        if (joined) {
            out.emplace_back(bot_event::Joined{std::move(*name)});
        } else if (known.runs_finished.matches(e)) {
            out.emplace_back(bot_event::Finished{std::move(*name)});
        } else if (known.scoreboard_won.matches(e)) {
            out.emplace_back(bot_event::Won{std::move(*name)});
        } else if (known.checkpoint_reached.matches(e)) {
            out.emplace_back(bot_event::CheckpointReached{std::move(*name)});
        } else {
            // Just `health_respawned` is left here, since the other four kinds in `known_event`
            // are tested above. A sixth kind added there without its own branch would come out as
            // `Respawned`.
            out.emplace_back(bot_event::Respawned{std::move(*name)});
        }
    }
    return out;
}

}  // namespace morva::zib
