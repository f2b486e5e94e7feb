#include "morva/morva-blocks/blocks/rounds/rounds_block.h"

#include "morva/morva-blocks/blocks/rounds/round_records.h"
#include "morva/morva-blocks/blocks/rounds/rounds_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<RoundsSettings>& rounds_settings_table() {
    using S = RoundsSettings;
    static const auto table = field_table<S>(
        field("min_players", &S::min_players, integer(1, 32)),
        field("phases", &S::phases, list_of(text(32), 8)),
        field("durations", &S::durations, list_of(number(0, 3600), 8)),
        field("ended_seconds", &S::ended_seconds, number(0, 60)),
        field("auto_start", &S::auto_start, boolean()),
        field("end_when", &S::end_when, one_of({"time", "last_player", "last_team"})),
        field("out_on_death", &S::out_on_death, boolean()));
    return table;
}

BlockDescriptor declare_rounds_block() {
    BlockDescriptor d;
    d.name = "rounds";
    d.version = {1, 2};
    d.settings = rounds_settings_table().fields();
    d.components.push_back(component("Round", RoundRecord::table(), true));
    d.components.push_back(component("Contestant", ContestantRecord::table(), true));
    d.events.push_back(event("Started", {}));
    d.events.push_back(event("Phase", RoundPhaseBegan::table()));
    d.events.back().known = KnownEvent::round_phase;
    d.events.push_back(event("Ended", RoundEnded::table()));
    d.events.back().known = KnownEvent::rounds_ended;
    d.events.push_back(event("Waiting", {}));
    d.events.push_back(event("Eliminated", RoundEliminated::table()));
    d.functions.push_back(function("state", {}, text(32), {}));
    d.functions.push_back(function("secondsLeft", {}, integer(0, 3600), {}));
    d.functions.push_back(function("inRound", {}, boolean(), {}));
    d.functions.push_back(
        function("finish", items<ParamDecl>(param("reason", text(64))), std::nullopt, {}));
    d.functions.push_back(function("advance", {}, std::nullopt, {}));
    d.functions.push_back(function("start", {}, boolean(), {}));
    d.functions.push_back(
        function("eliminate", items<ParamDecl>(param("player", entity())), boolean(), {}));
    d.functions.push_back(function("remaining", {}, entities(), {}));
    d.functions.push_back(function(
        "setSecondsLeft", items<ParamDecl>(param("seconds", number(0, 3600))), boolean(), {}));
    d.systems.push_back(system("clock", 1));
    d.settings_steps.rules = rounds_settings_rules;
    return d;
}

}  // namespace morva::blocks
