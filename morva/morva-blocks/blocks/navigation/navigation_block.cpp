#include "morva/morva-blocks/blocks/navigation/navigation_block.h"

#include <algorithm>

#include "morva/morva-blocks/blocks/navigation/navigation_records.h"
#include "morva/morva-blocks/blocks/navigation/navigation_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<NavigationSettings>& navigation_settings_table() {
    using S = NavigationSettings;
    static const auto table = field_table<S>(
        field("minimap", &S::minimap, boolean(), true),
        field("compass", &S::compass, boolean(), false),
        field("map_size", &S::map_size, number(0, 400), 0.0),
        field("rotate", &S::rotate, boolean(), true),
        field("show_teammates", &S::show_teammates, boolean(), true),
        field("show_enemies", &S::show_enemies, boolean(), false),
        field("trail", &S::trail, boolean(), false),
        field("max_markers", &S::max_markers, integer(1, 256), 64),
        field("auto", &S::auto_marks,
              list_of(one_of({"quest", "shops", "checkpoints", "teammates", "npcs"}), 5),
              std::vector<std::uint16_t>{0, 1, 2, 3, 4}));
    return table;
}

NavigationSettings read_navigation_settings(std::span<const Value> values) {
    NavigationSettings s = navigation_settings_table().read(values);
    std::erase_if(s.auto_marks, [](std::uint16_t index) { return index >= 5; });
    return s;
}

bool NavigationSettings::auto_on(AutoMark mark) const {
    return std::find(auto_marks.begin(), auto_marks.end(), static_cast<std::uint16_t>(mark)) !=
           auto_marks.end();
}

BlockDescriptor declare_navigation_block() {
    BlockDescriptor d;
    d.name = "navigation";
    d.version = {1, 0};
    d.settings = navigation_settings_table().fields();

    d.components.push_back(component("Marker", MarkerRecord::table(), false));
    d.components.push_back(component("PlayerMarks", PlayerMarksRecord::table(), false));
    d.components.push_back(component("Waypoint", WaypointRecord::table(), false));

    d.events.push_back(event("Arrived", WaypointEvent::table()));
    d.events.back().known = KnownEvent::waypoint_arrived;
    d.events.push_back(event("WaypointSet", WaypointEvent::table()));
    d.events.back().known = KnownEvent::waypoint_set;
    d.events.push_back(event("WaypointCleared", WaypointEvent::table()));

    auto player = [] { return param("player", entity()); };
    auto spec = [](std::vector<ParamDecl> head, bool team) {
        head.push_back(param("icon", text(16)));
        head.push_back(param("color", optional(color())));
        head.push_back(param("label", text(48)));
        head.push_back(param("kind", text(16)));
        if (team) head.push_back(param("team", text(32)));
        return head;
    };
    d.functions.push_back(
        function("mark", spec(items<ParamDecl>(param("entity", entity())), true), boolean(), {}));
    d.functions.push_back(
        function("unmark", items<ParamDecl>(param("entity", entity())), std::nullopt, {}));
    d.functions.push_back(
        function("markFor", spec(items<ParamDecl>(player(), param("entity", entity())), false),
                 boolean(), {}));
    d.functions.push_back(function(
        "unmarkFor", items<ParamDecl>(player(), param("entity", entity())), std::nullopt, {}));
    d.functions.push_back(
        function("waypoint",
                 items<ParamDecl>(player(), param("entity", optional(entity())),
                                  param("position", optional(vector3())), param("label", text(48)),
                                  param("icon", text(16))),
                 boolean(), {}));
    d.functions.push_back(function("clearWaypoint", items<ParamDecl>(player()), boolean(), {}));
    d.functions.push_back(function("reveal", items<ParamDecl>(player(), param("area", entity())),
                                   integer(0, 256), {}));
    d.systems.push_back(system("arrive", 1));
    return d;
}

}  // namespace morva::blocks
