#include "morva/morva-playtest/sight/bot_queries.h"

#include "morva/morva-playtest/sight/world_reads.h"

namespace morva::playtest {

const BotQueries& bot_queries() {
    static const BotQueries queries{
        find_bot_query<TutorialCardQuery>("tutorial", "tutorial_card_for"),
        find_bot_query<WaypointTargetQuery>("navigation", "waypoint_target_point"),
        find_bot_query<WaypointPathQuery>("navigation", "waypoint_path_of"),
        find_bot_query<LobbyReadyQuery>("lobby", "lobby_ready"),
        find_bot_query<EmoteQuery>("emotes", "emote_for_bot"),
        find_bot_query<TradeQuery>("trading", "trade_for_bot"),
        find_bot_query<GrabbablesQuery>("physics_play", "grabbables_lying"),
        find_bot_query<EggStandsQuery>("pets", "affordable_egg_stands"),
    };
    return queries;
}

}  // namespace morva::playtest
