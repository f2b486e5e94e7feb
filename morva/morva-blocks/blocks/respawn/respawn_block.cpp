#include "morva/morva-blocks/blocks/respawn/respawn_block.h"

#include "morva/morva-blocks/blocks/respawn/respawn_records.h"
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
    d.components.push_back(component("Checkpoint", CheckpointRecord::table(), true));
    d.components.push_back(component("Respawn", RespawnRecord::table(), true));
    d.events.push_back(event("CheckpointReached", CheckpointReached::table()));
    d.events.back().known = KnownEvent::checkpoint_reached;
    d.events.push_back(event("Spectating", SpectatingChanged::table()));
    d.events.push_back(event("RespawnRequested", RespawnRequested::table()));
    d.events.push_back(event("Protected", PlayerProtected::table()));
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
