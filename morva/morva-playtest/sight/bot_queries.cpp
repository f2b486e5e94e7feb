/*
 * Looks up by name, once per process, the block queries that sight asks on a bot's behalf.
 */
#include "morva/morva-playtest/sight/bot_queries.h"

#include "morva/morva-playtest/sight/world_reads.h"

namespace morva::playtest {

const BotQueries& bot_queries() {
    // Filled on the first call, so a query registered later stays null; the entries must follow
    // the member order of BotQueries.
    static const BotQueries queries{
        find_bot_query<TutorialCardQuery>("tutorial_card_for"),
        find_bot_query<WaypointTargetQuery>("waypoint_target_point"),
        find_bot_query<WaypointPathQuery>("waypoint_path_of"),
        find_bot_query<LobbyReadyQuery>("lobby_ready"),
        find_bot_query<EmoteQuery>("emote_for_bot"),
        find_bot_query<TradeQuery>("trade_for_bot"),
        find_bot_query<GrabbablesQuery>("grabbables_lying"),
        find_bot_query<EggStandsQuery>("affordable_egg_stands"),
    };
    return queries;
}

}  // namespace morva::playtest
