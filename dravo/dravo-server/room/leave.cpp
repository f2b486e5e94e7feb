/*
 * Takes a player out of the game together with what they left queued, so that later readers don't
 * meet events from an entity that is gone.
 */
#include "dravo/dravo-server/room/leave.h"

#include <algorithm>
#include <variant>

#include "dravo/dravo-game/game_host.h"
#include "dravo/dravo-game/player_calls.h"
#include "morva/morva-world/blocks/world_events.h"

namespace dravo::server {
namespace {

bool names_entity(const morva::blocks::BlockEvent& event, std::uint32_t entity) {
    return std::any_of(event.payload.begin(), event.payload.end(), [&](const auto& value) {
        const auto* named = value.as_entity();
        return named != nullptr && named->id == entity;
    });
}

// The entity a queued client event came from; none for a client's own HUD events.
std::optional<std::uint32_t> sender(const script::InboundEvent& event) {
    if (const auto* remote = std::get_if<script::inbound::Remote>(&event)) return remote->from;
    if (const auto* ui = std::get_if<script::inbound::Ui>(&event)) return ui->player;
    return std::nullopt;
}

}  // namespace

void leave_game(game::GameHost& host, std::uint32_t player, std::uint32_t entity) {
    auto& events = host.world.events;
    // This is asked before the leave, while the queue is still as the join left it.
    const bool join_unseen = std::any_of(events.begin(), events.end(), [&](const auto& event) {
        return morva::world::players_joined.matches(event) && names_entity(event, entity);
    });
    // An event without a sender never equals the entity and stays queued.
    std::erase_if(host.inbound,
                  [&](const script::InboundEvent& event) { return sender(event) == entity; });
    game::leave_player(host, player);
    if (join_unseen) {
        // Runs after the leave, so events that the leave added about this entity go too, and a
        // join nobody saw leaves no trace.
        std::erase_if(events, [&](const auto& event) { return names_entity(event, entity); });
    }
}

}  // namespace dravo::server
