#include "morva/morva-blocks/blocks/respawn/respawn_block.h"

#include "morva/morva-blocks/blocks/respawn/respawn_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_respawn_block() {
    BlockDescriptor d;
    d.name = "respawn";
    d.version = {1, 2};
    d.needs = {"health"};
    d.settings = respawn_settings_table().fields();
    d.components.push_back(component("Checkpoint",
                                     items<FieldDef>(field("order", integer(0, 10000), whole(0)),
                                                     field("spawn", vector3(), zero3())),
                                     true, std::nullopt));
    d.components.push_back(
        component("Respawn",
                  items<FieldDef>(field("checkpoint", integer(0, 10000), whole(0)),
                                  field("spectating", entity(), no_entity()),
                                  field("protected_until", number(0, 4294967296.0), num(0)),
                                  field("killer", entity(), no_entity()),
                                  field("reached", integer(0, 4294967295), whole(0))),
                  true, std::nullopt));
    d.events.push_back(
        event("CheckpointReached",
              items<ParamDecl>(param("player", entity()), param("order", integer(0, 10000)))));
    d.events.push_back(event(
        "Spectating", items<ParamDecl>(param("player", entity()), param("target", entity()))));
    d.events.push_back(event("RespawnRequested", items<ParamDecl>(param("player", entity()))));
    d.events.push_back(event(
        "Protected", items<ParamDecl>(param("player", entity()), param("seconds", number(0, 60)))));
    d.functions.push_back(
        function("setCheckpoint",
                 items<ParamDecl>(param("player", entity()), param("order", integer(0, 10000))),
                 boolean(), {}));
    d.functions.push_back(
        function("checkpoint", items<ParamDecl>(param("player", entity())), integer(0, 10000), {}));
    d.functions.push_back(
        function("reset", items<ParamDecl>(param("player", entity())), std::nullopt, {}));
    d.functions.push_back(
        function("respawn", items<ParamDecl>(param("player", entity())), std::nullopt, {}));
    d.functions.push_back(function(
        "spectate", items<ParamDecl>(param("player", entity()), optional_param("target", entity())),
        std::nullopt, {}));
    d.functions.push_back(function(
        "protect", items<ParamDecl>(param("player", entity()), param("seconds", number(0, 60))),
        std::nullopt, {}));
    d.systems.push_back(system("sync", 0));
    d.systems.push_back(system("touch", 1));
    d.systems.push_back(system("react", 1));
    return d;
}

}  // namespace morva::blocks
