#include "morva/morva-blocks/blocks/pickups/pickups_block.h"

#include "morva/morva-blocks/blocks/pickups/pickup_records.h"
#include "morva/morva-blocks/blocks/pickups/pickups_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<PickupsSettings>& PickupsSettings::table() {
    using S = PickupsSettings;
    static const auto table = field_table<S>(
        field("magnet", &S::magnet, number(0, 20)), field("bob", &S::bob, boolean()),
        field("lifetime", &S::lifetime, number(0, 3600)),
        field("max_pickups", &S::max_pickups, integer(1, 2000)),
        field("owner_seconds", &S::owner_seconds, number(0, 120)),
        field("auto", &S::take_on_touch, boolean()), field("node_hits", &S::node_hits, boolean()));
    return table;
}

BlockDescriptor declare_pickups_block() {
    BlockDescriptor d;
    d.name = "pickups";
    d.version = {1, 0};
    d.needs = {"inventory"};
    d.settings = pickups_settings_table().fields();
    d.components.push_back(component("Pickup", PickupRecord::table(), true));
    d.components.push_back(component("PickupFeed", PickupFeedEntry::table(), true));
    d.components.push_back(component("ResourceNode", ResourceNodeRecord::table(), true));
    d.events.push_back(event("PickedUp", ItemsPicked::table()));
    d.events.push_back(event("Full", PickupFull::table()));
    d.events.push_back(event("NodeHit", NodeHitPayload::table()));
    d.events.push_back(event("NodeBroken", NodeBroken::table()));
    d.events.push_back(event("NodeRespawned", NodeBack::table()));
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
    d.checks_own_arguments = true;
    return d;
}

}  // namespace morva::blocks
