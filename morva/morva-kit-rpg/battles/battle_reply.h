#pragma once
// What reaches a running battle from outside the round driver: the player's answers to the
// battle screen (a round's commands, the closing of the results card), a script's change to
// the battle, and the screen to show again when a player's view is resent.

#include <optional>

#include "dravo/dravo-net/messages/client_message.h"
#include "dravo/dravo-net/messages/ui_message.h"
#include "morva/morva-kit-rpg/screen/messages.h"
#include "morva/morva-rpg/battle/actions.h"
#include "morva/morva-world/ids.h"

namespace morva::world {
struct World;
}

namespace morva::kit_rpg {

/// A script's change to a running battle.
using BattleEffect = rpg::ScriptCommand;

/// Applies a kit reply named "rpg": a complete set of commands for the current round makes
/// the battle ready; commands for another round, a refused command or a hero left without one
/// change nothing and resend `Open` (at most once per player and tick); "Done" on the results
/// card ends the battle. Anything else is ignored.
void battle_reply(world::World& world, world::ScriptId player, const dravo::net::UiReply& reply);

/// Applies the effect at once and keeps its beats for the next playback; false (and nothing
/// changed) without a running undecided battle.
bool apply_battle_effect(world::World& world, world::ScriptId player, const BattleEffect& effect);

/// The battle screen update as the kit message the player's client receives.
dravo::net::UiMessageDto battle_screen_view(ScreenMessage update);

/// The kit screen the player should see now: its battle (`End` on the results card, else
/// `Open`), else the menu of its running map event, else none.
std::optional<dravo::net::UiMessageDto> battle_screen_of(const world::World& world,
                                                         world::ScriptId player);

}  // namespace morva::kit_rpg
