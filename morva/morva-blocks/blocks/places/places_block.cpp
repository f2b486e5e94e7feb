#include "morva/morva-blocks/blocks/places/places_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_places_block() {
    BlockDescriptor d;
    d.name = "places";
    d.version = {1, 0};
    d.settings = items<FieldDef>(field("private", text(32), empty_text()),
                                 enum_field("start", one_of({"home", "lobby"}), "home"),
                                 field("max_pieces", integer(0, 1000), whole(100)),
                                 field("max_npcs", integer(0, 256), whole(16)),
                                 field("max_visitors", integer(0, 23), whole(4)),
                                 field("grid", number(0, 32), num(0)));
    d.events.push_back(
        event("Visit", items<ParamDecl>(param("visitor", entity()), param("owner", entity()))));
    d.events.push_back(
        event("Leave", items<ParamDecl>(param("visitor", entity()), param("owner", entity()),
                                        param("why", text(16)))));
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
    return d;
}

}  // namespace morva::blocks
