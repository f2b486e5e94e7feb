#pragma once
// The signatures of the blocks' queries made for bots whose blocks answer through the bot-query
// road (`BlockBehaviours::bot_query`): a block registers its query under the name and signature
// given here (where the block's own header declares the signature, these name it), sight asks it
// by that name alone, whichever block answers, and treats a query no block registered as the
// empty or absent answer.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/lobby/live/lobby_ui.h"
#include "morva/morva-blocks/blocks/physics_play/live/carry.h"
#include "morva/morva-blocks/blocks/trading/live/trades/trade_log.h"
#include "morva/morva-blocks/blocks/tutorial/live/tutorial_run.h"
#include "morva/morva-schema/value.h"
#include "morva/morva-world/world.h"

namespace morva::playtest {

using schema::Vec3;
using world::ScriptId;

// Signatures of the bot queries, with the name each is registered under.

/// "tutorial_card_for".
using TutorialCardQuery = std::optional<blocks::TutorialStepCard> (*)(const world::World&,
                                                                      ScriptId);
/// "waypoint_target_point".
using WaypointTargetQuery = std::optional<Vec3> (*)(const world::World&, ScriptId);
/// "waypoint_path_of".
using WaypointPathQuery = std::vector<Vec3> (*)(const world::World&, ScriptId);
/// "lobby_ready".
using LobbyReadyQuery = blocks::LobbyReadyQuery;
/// "emote_for_bot": (emote id, label) pairs.
using EmoteQuery = std::vector<std::pair<std::string, std::string>> (*)(const world::World&,
                                                                        ScriptId);
/// "trade_for_bot".
using TradeQuery = std::optional<blocks::TradeBotView> (*)(const world::World&, ScriptId);
/// "grabbables_lying".
using GrabbablesQuery = blocks::GrabbablesLyingQuery;
/// "affordable_egg_stands".
using EggStandsQuery = std::vector<Vec3> (*)(const world::World&, ScriptId);

/// Every bot query sight asks, found once in the process's bound behaviours; null where no
/// block registered it (a query's function may also be empty).
struct BotQueries {
    const TutorialCardQuery* tutorial_card = nullptr;
    const WaypointTargetQuery* waypoint_target = nullptr;
    const WaypointPathQuery* waypoint_path = nullptr;
    const LobbyReadyQuery* lobby_ready = nullptr;
    const EmoteQuery* emote = nullptr;
    const TradeQuery* trade = nullptr;
    const GrabbablesQuery* grabbables = nullptr;
    const EggStandsQuery* egg_stands = nullptr;
};

/// The bot queries, looked up on the first call.
const BotQueries& bot_queries();

}  // namespace morva::playtest
