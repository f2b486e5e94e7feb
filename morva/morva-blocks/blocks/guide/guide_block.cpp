#include "morva/morva-blocks/blocks/guide/guide_block.h"

#include "morva/morva-blocks/blocks/guide/guide_records.h"
#include "morva/morva-blocks/blocks/guide/guide_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<GuideSettings>& guide_settings_table() {
    using S = GuideSettings;
    static const auto table =
        field_table<S>(field("hud", &S::hud, boolean(), true),
                       field("stuck_seconds", &S::stuck_seconds, number(0, 120), 12.0),
                       field("stuck_metres", &S::stuck_metres, number(0.5, 20), 2.0),
                       field("stuck_rest", &S::stuck_rest, number(0, 600), 30.0),
                       field("reached_rest", &S::reached_rest, number(0, 3600), 0.0),
                       field("hold_seconds", &S::hold_seconds, number(0, 30), 0.0));
    return table;
}

BlockDescriptor declare_guide_block() {
    BlockDescriptor d;
    d.name = "guide";
    d.version = {1, 1};
    d.needs = {"navigation"};
    d.settings = guide_settings_table().fields();
    d.components.push_back(component("Guide", GuideRecord::table(), true));
    d.events.push_back(event("Reached", GuideGoalEvent::table()));
    d.events.push_back(event("Stuck", GuideGoalEvent::table()));
    d.functions.push_back(function(
        "set",
        items<ParamDecl>(
            param("player", entity()), param("keys", list_of(text(32), 32)),
            param("targets", list_of(optional(entity()), 32)),
            param("points", list_of(vector3(), 32)), param("labels", list_of(text(48), 32)),
            param("icons", list_of(text(16), 32)), param("texts", list_of(text(120), 32)),
            param("follow", list_of(boolean(), 32)), param("rearm", list_of(number(0, 1000), 32)),
            param("urgent", list_of(boolean(), 32)), param("patient", list_of(boolean(), 32))),
        text(32), {}));
    d.functions.push_back(
        function("clear", items<ParamDecl>(param("player", entity())), std::nullopt, {}));
    d.functions.push_back(
        function("current", items<ParamDecl>(param("player", entity())), text(32), {}));
    d.functions.push_back(
        function("rest",
                 items<ParamDecl>(param("player", entity()), param("key", text(32)),
                                  param("seconds", number(0, 3600))),
                 std::nullopt, {}));
    d.functions.push_back(
        function("resting", items<ParamDecl>(param("player", entity()), param("key", text(32))),
                 boolean(), {}));
    d.systems.push_back(system("guide", 1));
    return d;
}

}  // namespace morva::blocks
