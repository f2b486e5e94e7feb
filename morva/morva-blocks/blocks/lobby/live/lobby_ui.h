#pragma once
// The words of the lobby's own menus (vote cards, results rows and titles) and the answer to a
// playtest bot on whether to press Ready.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::blocks {

struct LobbyState;

/// The player's card `index` (from 1) as id, title, description and icon; empty when none.
std::vector<std::string> lobby_card(const world::World& world, const LobbyState& state,
                                    ScriptId player, std::int64_t index);

/// "Round over", with the chosen pair's title after a dash when it has one.
std::string results_title(const world::World& world, const LobbyState& state);

/// Results row `index` (from 1): medal, place and name, score, kills; empty past the end.
std::vector<std::string> results_row(const world::World& world, const LobbyState& state,
                                     std::int64_t index);

/// The card number an id "card{n}" names; 0 for any other id.
std::int64_t picked_card(std::string_view id);

enum class LobbyReady : std::uint8_t { not_ready = 0, ready = 1, nothing = 2 };

/// Whether the player should press Ready, from the published components.
LobbyReady lobby_ready(const world::World& world, ScriptId player);

/// The bot query "lobby_ready" is registered with this signature.
using LobbyReadyQuery = LobbyReady (*)(const world::World&, ScriptId);

}  // namespace morva::blocks
