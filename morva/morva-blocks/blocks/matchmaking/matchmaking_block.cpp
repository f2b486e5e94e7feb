#include "morva/morva-blocks/blocks/matchmaking/matchmaking_block.h"

#include "morva/morva-blocks/blocks/matchmaking/matchmaking_records.h"
#include "morva/morva-blocks/blocks/matchmaking/matchmaking_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<MatchmakingSettings>& matchmaking_settings_table() {
    using S = MatchmakingSettings;
    static const auto table = field_table<S>(field("size", &S::size, integer(1, 32)),
                                             field("teams", &S::teams, list_of(text(32), 8)),
                                             field("countdown", &S::countdown, number(0, 60)));
    return table;
}

BlockDescriptor declare_matchmaking_block() {
    BlockDescriptor d;
    d.name = "matchmaking";
    d.version = {1, 1};
    d.settings = matchmaking_settings_table().fields();
    d.events.push_back(event("Match", MatchFormed::table()));
    d.events.push_back(event("Countdown", MatchCountdown::table()));
    d.events.push_back(event("Cancelled", {}));
    d.functions.push_back(
        function("join", items<ParamDecl>(param("player", entity())), boolean(), {}));
    d.functions.push_back(
        function("leave", items<ParamDecl>(param("player", entity())), boolean(), {}));
    d.functions.push_back(function("queued", {}, entities(), {}));
    d.functions.push_back(function("secondsLeft", {}, integer(0, 60), {}));
    d.systems.push_back(system("matchmaker", 1));
    return d;
}

}  // namespace morva::blocks
