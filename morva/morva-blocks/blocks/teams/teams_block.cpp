#include "morva/morva-blocks/blocks/teams/teams_block.h"

#include "morva/morva-blocks/blocks/teams/team_records.h"
#include "morva/morva-blocks/blocks/teams/teams_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

schema::Value default_team_names() {
    const FieldTable<TeamsSettings>& table = TeamsSettings::table();
    return table.row(*table.position("teams")).def.default_value;
}

const FieldTable<TeamsSettings>& TeamsSettings::table() {
    using S = TeamsSettings;
    static const auto table =
        field_table<S>(field("teams", &S::teams, list_of(text(32), 8)),
                       field("speeds", &S::speeds, list_of(number(0.25, 4), 8)),
                       field("assign", &S::assign, one_of({"none", "balance"})));
    return table;
}

BlockDescriptor declare_teams_block() {
    BlockDescriptor d;
    d.name = "teams";
    d.version = {1, 4};
    d.settings = teams_settings_table().fields();
    d.components.push_back(component("Team", TeamRecord::table(), true));
    d.events.push_back(event("Changed", TeamChanged::table()));
    d.functions.push_back(
        function("set", items<ParamDecl>(param("player", entity()), param("team", text(32))),
                 boolean(), {}));
    d.functions.push_back(
        function("of", items<ParamDecl>(param("player", entity())), text(32), {}));
    d.functions.push_back(
        function("players", items<ParamDecl>(param("team", text(32))), entities(), {}));
    d.functions.push_back(function("balance", {}, std::nullopt, {}));
    d.functions.push_back(function("names", {}, list_of(text(32), 8), {}));
    d.functions.push_back(function(
        "split",
        items<ParamDecl>(param("players", entities()), param("teams", list_of(text(32), 8)),
                         param("counts", list_of(integer(-1, 4096), 8)),
                         param("per", list_of(integer(-1, 4096), 8)),
                         param("mins", list_of(integer(-1, 4096), 8)),
                         param("maxes", list_of(integer(-1, 4096), 8)),
                         param("humans", list_of(boolean(), 8))),
        list_of(text(32), 4096), {}));
    d.systems.push_back(system("assign_joined", 0));
    d.settings_steps.rules = teams_settings_rules;
    return d;
}

}  // namespace morva::blocks
