#include "morva/morva-blocks/blocks/scoreboard/scoreboard_block.h"

#include "morva/morva-blocks/blocks/scoreboard/scoreboard_records.h"
#include "morva/morva-blocks/blocks/scoreboard/scoreboard_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<ScoreboardSettings>& ScoreboardSettings::table() {
    using S = ScoreboardSettings;
    static const auto table =
        field_table<S>(field("kill_points", &S::kill_points, integer(-1000, 1000)),
                       field("death_points", &S::death_points, integer(-1000, 1000)),
                       field("score_to_win", &S::score_to_win, integer(0, 1000000)));
    return table;
}

BlockDescriptor declare_scoreboard_block() {
    BlockDescriptor d;
    d.name = "scoreboard";
    d.version = {1, 0};
    d.settings = scoreboard_settings_table().fields();
    d.components.push_back(component("Score", ScoreRecord::table(), true));
    d.events.push_back(event("Changed", ScoreboardPlayer::table()));
    d.events.push_back(event("Won", ScoreboardPlayer::table()));
    d.events.back().known = KnownEvent::scoreboard_won;
    d.functions.push_back(
        function("record", items<ParamDecl>(param("killer", entity()), param("victim", entity())),
                 std::nullopt, {}));
    d.functions.push_back(function(
        "add",
        items<ParamDecl>(param("player", entity()), param("points", integer(-1000000, 1000000))),
        integer(-1000000, 1000000), {}));
    d.functions.push_back(function("of", items<ParamDecl>(param("player", entity())),
                                   integer(-1000000, 1000000), {}));
    d.functions.push_back(
        function("top", items<ParamDecl>(param("n", integer(0, 128))), entities(), {}));
    d.functions.push_back(function("reset", {}, std::nullopt, {}));
    d.systems.push_back(system("assign_joined", 0));
    return d;
}

}  // namespace morva::blocks
