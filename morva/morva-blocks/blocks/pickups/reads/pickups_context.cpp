#include "morva/morva-blocks/blocks/pickups/reads/pickups_context.h"

#include "morva/morva-blocks/blocks/inventory/inventory_state.h"
#include "morva/morva-blocks/runtime/transform_fields.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

PickupsContext resolve_pickups_context(world::ContextResolver& r) {
    PickupsContext c;
    c.settings = r.settings(pickups_settings_table());
    c.pickup = r.component("Pickup");
    c.pickup_feed = r.component("PickupFeed");
    c.resource_node = r.component("ResourceNode");
    if (const auto transform = transform_fields(r)) {
        c.transform = transform->kind;
        c.transform_position = transform->position;
    }
    c.part = r.kind("Part");
    c.picked_up = r.event("PickedUp");
    c.full = r.event("Full");
    c.node_hit = r.event("NodeHit");
    c.node_broken = r.event("NodeBroken");
    c.node_respawned = r.event("NodeRespawned");
    c.used = r.event_of("inventory", "Used");
    c.hit_part = r.event_of("weapons", "HitPart");
    c.loot_drop = r.call_if_used("loot", "drop");
    c.use_range =
        inventory_settings_table().read(world::block_settings(r.world(), "inventory")).use_range;
    return c;
}

}  // namespace morva::blocks
