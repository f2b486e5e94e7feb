#include "morva/morva-blocks/blocks/rounds/rounds_block.h"

#include "morva/morva-blocks/blocks/rounds/rounds_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<RoundsSettings>& rounds_settings_table() {
    using S = RoundsSettings;
    static const auto table = field_table<S>(
        field("min_players", &S::min_players, integer(1, 32), 2),
        field("phases", &S::phases, list_of(text(32), 8), texts({"playing"})),
        field("durations", &S::durations, list_of(number(0, 3600), 8), Value::list({num(180)})),
        field("ended_seconds", &S::ended_seconds, number(0, 60), 10.0),
        field("auto_start", &S::auto_start, boolean(), true),
        field("end_when", &S::end_when, one_of({"time", "last_player", "last_team"}), "time"),
        field("out_on_death", &S::out_on_death, boolean(), false));
    return table;
}

BlockDescriptor declare_rounds_block() {
    BlockDescriptor d;
    d.name = "rounds";
    d.version = {1, 2};
    d.settings = rounds_settings_table().fields();
    d.components.push_back(
        component("Round",
                  items<FieldDef>(field("state", text(32), Value::string("waiting")),
                                  field("seconds_left", integer(0, 3600), whole(0))),
                  true, std::nullopt));
    d.components.push_back(component("Contestant", items<FieldDef>(field("out", boolean(), no())),
                                     true, std::nullopt));
    d.events.push_back(event("Started", {}));
    d.events.push_back(event("Phase", items<ParamDecl>(param("name", text(32)))));
    d.events.push_back(event("Ended", items<ParamDecl>(param("reason", text(64)))));
    d.events.push_back(event("Waiting", {}));
    d.events.push_back(event("Eliminated", items<ParamDecl>(param("player", entity()))));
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
    return d;
}

}  // namespace morva::blocks
