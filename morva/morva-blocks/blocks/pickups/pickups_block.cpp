#include "morva/morva-blocks/blocks/pickups/pickups_block.h"

#include "morva/morva-blocks/blocks/pickups/pickups_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<PickupsSettings>& pickups_settings_table() {
    using S = PickupsSettings;
    static const auto table = field_table<S>(
        field("magnet", &S::magnet, number(0, 20), 3.0), field("bob", &S::bob, boolean(), true),
        field("lifetime", &S::lifetime, number(0, 3600), 60.0),
        field("max_pickups", &S::max_pickups, integer(1, 2000), std::int64_t{300}),
        field("owner_seconds", &S::owner_seconds, number(0, 120), 5.0),
        field("auto", &S::take_on_touch, boolean(), true),
        field("node_hits", &S::node_hits, boolean(), true));
    return table;
}

BlockDescriptor declare_pickups_block() {
    BlockDescriptor d;
    d.name = "pickups";
    d.version = {1, 0};
    d.needs = {"inventory"};
    d.settings = pickups_settings_table().fields();
    const double time_max = 4294967296.0;
    d.components.push_back(component(
        "Pickup",
        items<FieldDef>(
            field("item", text(32), empty_text()), field("count", integer(1, 1000000000), whole(1)),
            field("owner", entity(), no_entity()), field("free_at", number(0, time_max), num(0)),
            field("expires", number(0, time_max), num(0))),
        true, std::nullopt));
    d.components.push_back(component(
        "PickupFeed",
        items<FieldDef>(
            field("item", text(32), empty_text()), field("count", integer(0, 1000000000), whole(0)),
            field("seq", integer(0, 4294967295), whole(0)), field("full", boolean(), no())),
        true, std::nullopt));
    d.components.push_back(component(
        "ResourceNode",
        items<FieldDef>(
            field("item", text(32), empty_text()), field("count", integer(1, 999), whole(1)),
            field("hits", integer(1, 1000), whole(3)), field("respawn", number(0, 3600), num(10)),
            field("tool", text(32), empty_text()), field("loot", text(32), empty_text()),
            field("taken", integer(0, 1000), whole(0)),
            field("back_at", number(0, time_max), num(0))),
        true, std::nullopt));
    d.events.push_back(
        event("PickedUp", items<ParamDecl>(param("player", entity()), param("item", text(32)),
                                           param("count", integer(0, 1000000000)))));
    d.events.push_back(
        event("Full", items<ParamDecl>(param("player", entity()), param("item", text(32)))));
    d.events.push_back(
        event("NodeHit", items<ParamDecl>(param("player", entity()), param("node", entity()),
                                          param("left", integer(0, 1000)))));
    d.events.push_back(
        event("NodeBroken", items<ParamDecl>(param("player", entity()), param("node", entity()))));
    d.events.push_back(event("NodeRespawned", items<ParamDecl>(param("node", entity()))));
    d.functions.push_back(
        function("spawn",
                 items<ParamDecl>(param("item", text(32)), param("count", integer(0, 1000000000)),
                                  param("position", vector3()), optional_param("owner", entity())),
                 entity(), {}));
    d.functions.push_back(
        function("collect", items<ParamDecl>(param("player", entity()), param("pickup", entity())),
                 boolean(), {}));
    d.functions.push_back(
        function("hit", items<ParamDecl>(param("player", entity()), param("node", entity())),
                 integer(0, 1000), {}));
    d.functions.push_back(
        function("respawn", items<ParamDecl>(param("node", entity())), boolean(), {}));
    d.systems.push_back(system("pickups", 0));
    d.systems.push_back(system("nodes", 1));
    return d;
}

}  // namespace morva::blocks
