#include "morva/morva-blocks/blocks/matchmaking/matchmaking_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_matchmaking_block() {
    BlockDescriptor d;
    d.name = "matchmaking";
    d.version = {1, 1};
    d.settings = items<FieldDef>(field("size", integer(1, 32), whole(2)),
                                 field("teams", list_of(text(32), 8), empty_list()),
                                 field("countdown", number(0, 60), num(5)));
    d.events.push_back(event("Match", items<ParamDecl>(param("players", entities()),
                                                       param("teams", list_of(text(32), 32)))));
    d.events.push_back(event("Countdown", items<ParamDecl>(param("seconds", integer(0, 60)))));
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
