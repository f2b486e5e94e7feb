#include "morva/morva-blocks/blocks/inventory/reads/inventory_context.h"

#include "morva/morva-world/blocks/block_records.h"

namespace morva::blocks {

InventoryContext resolve_inventory_context(world::ContextResolver& r) {
    InventoryContext c;
    c.settings = r.settings(inventory_settings_table());
    c.inventory = r.component("Inventory");
    c.equip_clock = r.component("EquipClock");
    c.carried = r.kind("Carried");
    c.ragdoll = r.kind("Ragdoll");
    c.changed = r.event("Changed");
    c.dropped = r.event("Dropped");
    c.used = r.event("Used");
    c.give = r.call("inventory", "give");
    c.request = r.call("inventory", "request");
    c.weapon_of = r.call_if_used("weapons", "of");
    return c;
}

const InventorySettings& inventory_settings_of(const world::World& world) {
    static const InventorySettings defaults;
    const InventoryContext* c = inventory_context(world);
    return c ? c->settings : defaults;
}

void emit_inventory_changed(world::World& world, ScriptId player) {
    world::emit_event(world, &InventoryContext::changed, InventoryPlayer{player});
}

}  // namespace morva::blocks
