/*
 * Collects the kits' UI messages in kit order, either those queued for everyone or those held for
 * one player, skipping kits without the matching hook.
 */
#include "dravo/dravo-game/kit_ui.h"

#include <utility>

#include "morva/morva-world/players/players.h"

namespace dravo::game {

std::vector<PlayerUi> kit_ui_messages(GameHost& host) {
    std::vector<PlayerUi> out;
    for (const morva::blocks::GenreKit* kit : host.kits) {
        if (!kit->tick_ui) continue;
        for (auto& [entity, message] : kit->tick_ui(host.world)) {
            // Kits address messages by entity but the result is keyed by player, so each entity is
            // mapped back here.
            const auto [joined, player] = morva::world::is_player(host.world, entity);
            if (joined) out.emplace_back(player, std::move(message.message));
        }
    }
    return out;
}

std::vector<net::UiMessageDto> kit_ui_state(GameHost& host, PlayerKey player) {
    std::vector<net::UiMessageDto> out;
    const auto entity = morva::world::player_character_id(host.world, player);
    // Kits look up held UI by character, so without one there is nothing to ask for.
    if (!entity) return out;
    for (const morva::blocks::GenreKit* kit : host.kits) {
        if (!kit->player_ui) continue;
        for (auto& message : kit->player_ui(host.world, *entity)) {
            out.push_back(std::move(message.message));
        }
    }
    return out;
}

}  // namespace dravo::game
