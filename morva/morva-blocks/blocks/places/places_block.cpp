#include "morva/morva-blocks/blocks/places/places_block.h"

#include "morva/morva-blocks/blocks/places/places_records.h"
#include "morva/morva-blocks/blocks/places/places_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<PlacesSettings>& places_settings_table() {
    using S = PlacesSettings;
    static const auto table =
        field_table<S>(field("private", &S::private_folder, text(32)),
                       field("start", &S::start, one_of({"home", "lobby"})),
                       field("max_pieces", &S::max_pieces, integer(0, 1000)),
                       field("max_npcs", &S::max_npcs, integer(0, 256)),
                       field("max_visitors", &S::max_visitors, integer(0, 23)),
                       field("grid", &S::grid, number(0, 32)));
    return table;
}

BlockDescriptor declare_places_block() {
    BlockDescriptor d;
    d.name = "places";
    d.version = {1, 0};
    d.settings = places_settings_table().fields();
    d.events.push_back(event("Visit", PlaceVisit::table()));
    d.events.push_back(event("Leave", PlaceLeave::table()));
    d.functions.push_back(
        function("home", items<ParamDecl>(param("player", entity())), boolean(), {}));
    d.functions.push_back(
        function("hostOf", items<ParamDecl>(param("player", entity())), entity(), {}));
    d.functions.push_back(
        function("visit", items<ParamDecl>(param("visitor", entity()), param("owner", entity())),
                 text(16), {}));
    d.functions.push_back(
        function("goHome", items<ParamDecl>(param("player", entity())), std::nullopt, {}));
    d.functions.push_back(
        function("toLobby", items<ParamDecl>(param("player", entity())), std::nullopt, {}));
    d.functions.push_back(
        function("visitorsOf", items<ParamDecl>(param("owner", entity())), entities(), {}));
    d.functions.push_back(function(
        "find", items<ParamDecl>(param("owner", entity()), param("id", text(64))), entity(), {}));
    d.functions.push_back(
        function("lock", items<ParamDecl>(param("owner", entity())), text(8), {}));
    d.functions.push_back(
        function("setLock", items<ParamDecl>(param("owner", entity()), param("lock", text(8))),
                 std::nullopt, {}));
    d.functions.push_back(
        function("bounds", items<ParamDecl>(param("owner", entity())), list_of(vector3(), 2), {}));
    d.systems.push_back(system("places", 0));
    d.checks_own_arguments = true;
    d.keeps_places = true;
    return d;
}

}  // namespace morva::blocks
