/*
 * Resolves the names the build block works with into kinds and handles, and copies the placeables
 * rows and column names, so that later readers take them from one context. placeable_rows then
 * hands out a view of the copied rows.
 */
#include "morva/morva-blocks/runtime/build_context.h"

#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

BuildContext resolve_build_context(world::ContextResolver& r) {
    BuildContext c;
    c.settings = r.settings(build_settings_table());
    c.placed = r.component("Placed");
    c.building = r.component("Building");
    // These kinds are kept as optionals, unlike the two above, so test them before use.
    c.plot = r.kind("Plot");
    c.saved = r.kind("Saved");
    c.inventory = r.kind("Inventory");
    c.resources = r.kind("Resources");
    c.wallet = r.kind("Wallet");
    c.transform = r.kind("Transform");
    c.part = r.kind("Part");
    c.placed_event = r.event("Placed");
    c.removed = r.event("Removed");
    c.refused = r.event("Refused");
    c.requested = r.event("Requested");
    c.plot_claimed = r.event("PlotClaimed");
    c.plot_released = r.event("PlotReleased");
    c.plot_offered = r.event("PlotOffered");
    c.restored = r.event("Restored");
    c.menu_opened = r.event("MenuOpened");
    c.moved = r.event("Moved");
    c.give = r.call("inventory", "give");
    c.take = r.call("inventory", "take");
    c.equip = r.call("inventory", "equip");
    // The currency functions are optionals as well, while the inventory ones are plain handles.
    c.spend = r.call_if_used("currency", "spend");
    c.spend_named = r.call_if_used("currency", "spendNamed");
    c.add = r.call_if_used("currency", "add");
    c.add_named = r.call_if_used("currency", "addNamed");
    const auto rows = world::block_table(r.world(), r.block(), "placeables");
    // Cell i of a row belongs to column i of the names gathered below, so both must keep the
    // table's order.
    c.placeable_rows.assign(rows.begin(), rows.end());
    for (const FieldDef& f : world::block_table_fields(r.world(), r.block(), "placeables"))
        c.placeable_columns.push_back(f.name);
    return c;
}

std::span<const ValueList> placeable_rows(const world::World& world) {
    const BuildContext* c = build_context(world);
    return c ? std::span<const ValueList>(c->placeable_rows) : std::span<const ValueList>{};
}

}  // namespace morva::blocks
