/*
 * Counts hits on nodes, breaks them and brings them back, with all progress kept in the node's own
 * component values. `update_nodes` filters the tick's tool hits and passes each to `hit_node`,
 * which takes the node apart and drops its goods on the last hit; the same pass then calls
 * `respawn_node` for nodes whose time is due. The removed `Part` waits in a `Stump` on the same
 * entity between those two calls. Both can also be called directly, and then neither the tool nor
 * the return time is checked.
 */
#include "morva/morva-blocks/blocks/pickups/live/resource_nodes.h"

#include <fmt/format.h>

#include <cmath>
#include <set>
#include <utility>

#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/blocks/pickups/live/pickup_items.h"
#include "morva/morva-blocks/blocks/pickups/node_hits.h"
#include "morva/morva-blocks/blocks/pickups/pickup_records.h"
#include "morva/morva-blocks/blocks/pickups/reads/pickups_context.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/items/items.h"
#include "morva/morva-world/queries/aimed.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// The nodes the respawn pass visits (a world resource, so that a steady tick allocates
// nothing); only the system uses it.
struct NodeScratch {
    std::vector<ScriptId> ids;
};

/// A broken node's `Part` values, kept on its entity until it comes back.
struct Stump {
    // The full value list as it stood at the break, so the node returns with that same shape and
    // look.
    ValueList part;
};

// The floor of 1 keeps an untouched node whole: with `hits` 0 and `taken` 0, `broken` would
// otherwise hold before the first hit.
std::int64_t hits_needed(const ValueList& node) {
    return std::max<std::int64_t>(1, field_of(node, &ResourceNodeRecord::hits));
}

// There is no separate flag: with `hits` 3, a node is whole at `taken` 2 and broken at 3, and
// setting `taken` back to 0 makes it whole again.
bool broken(const ValueList& node) {
    return field_of(node, &ResourceNodeRecord::taken) >= hits_needed(node);
}

std::optional<world::KindIndex> node_kind(const world::World& world) {
    return world::kind_of(world, &PickupsContext::resource_node);
}

void set_node(world::World& world, world::KindIndex kind, ScriptId node,
              const ResourceNodeRecord& record) {
    (void)world::set_record(world, node, kind, record);
}

// Takes the `Part` off (kept aside as a `Stump`) and gives the drop point: 0.3 m above the
// bottom of the node's shape.
std::optional<schema::Vec3> break_apart(world::World& world, ScriptId node) {
    const auto part_kind = world::kind_of(world, &PickupsContext::part);
    std::optional<ValueList> part =
        part_kind ? world::get_component(world, node, *part_kind) : std::nullopt;
    // Position and size are both read before the `Part` is removed. For a node centred at y = 2
    // with a height of 4, `half` is 2 and the drop point lies at y = 0.3; without a `Part`, `half`
    // stays 0 and the point is 0.3 m above the position.
    const auto at = world::position_of(world, node);
    double half = 0;
    if (part) {
        const auto entity = world::entity_by_id(world, node);
        if (const world::Part* typed = entity ? world.store.get<world::Part>(*entity) : nullptr)
            half = std::fabs(typed->size.y) / 2;
        if (entity) {
            // The copy must be stored before the removal below, as it is what `respawn_node`
            // restores from.
            world.store.insert(*entity, Stump{*part});
        }
        (void)world::apply_world_op(world, world::op::RemoveComponent{node, *part_kind});
    }
    // An entity without a position has still lost its `Part` by now; the caller then drops
    // nothing.
    if (!at) return std::nullopt;
    return schema::Vec3{at->x, static_cast<float>(at->y - half + 0.3), at->z};
}

// A named loot table replaces the item: the item is dropped only when `loot` is empty or there is
// no loot function to call. The breaker is passed on as the owner either way.
void drop_from_node(world::World& world, const ResourceNodeRecord& node, ScriptId player,
                    schema::Vec3 point) {
    const std::string_view loot = node.loot;
    const PickupsContext* c = pickups_context(world);
    if (!loot.empty() && c && c->loot_drop) {
        const Value args[] = {Value::string(std::string(loot)), Value::vec3(point),
                              Value::entity(player)};
        (void)world::call_block_function(world, *c->loot_drop, args);
        // Returns whatever the loot call gave, so a failed call does not fall back to the item.
        return;
    }
    if (node.item.empty()) return;
    (void)spawn_pickup(world, node.item, std::max<std::int64_t>(1, node.count), point, player);
}

}  // namespace

std::expected<std::int64_t, std::string> hit_node(world::World& world, ScriptId node,
                                                  ScriptId player) {
    const auto kind = node_kind(world);
    if (!kind) return std::unexpected(std::string("no ResourceNode component"));
    const ValueList* held = world::component_values(world, node, *kind);
    if (!held) return std::unexpected(fmt::format("entity {} has no ResourceNode", node));
    // Checked before anything is written, so `taken` stops rising once the node is broken.
    if (broken(*held)) return 0;
    ResourceNodeRecord values = read_record<ResourceNodeRecord>(*held);
    const std::int64_t taken = values.taken + 1;
    // With `hits` 3 and one hit taken before, `taken` becomes 2 and `left` is 1; the next hit
    // gives 0 and goes on to the break.
    const std::int64_t left = std::max<std::int64_t>(0, hits_needed(*held) - taken);
    values.taken = taken;
    set_node(world, *kind, node, values);
    // Queued before the break, so the last hit gives a `NodeHit` with 0 left and then a
    // `NodeBroken`.
    world::emit_event(world, &PickupsContext::node_hit, NodeHitPayload{player, node, left});
    if (left > 0) return left;

    const auto point = break_apart(world, node);
    // A node with `respawn` 10 broken at 42 s gets 52. A `respawn` of 0 stores 0, which
    // `update_nodes` passes over, so that node stays broken until `respawn_node` is called for it.
    values.back_at = values.respawn > 0 ? world_seconds(world) + values.respawn : 0.0;
    // A second write, from the local copy rather than `held`, since the component has been written
    // and the `Part` removed since `held` was found.
    set_node(world, *kind, node, values);
    if (point) drop_from_node(world, values, player, *point);
    world::emit_event(world, &PickupsContext::node_broken, NodeBroken{player, node});
    return 0;
}

// Looks only at whether the node is broken, not at `back_at`, so a direct call can bring it back
// early.
bool respawn_node(world::World& world, ScriptId node) {
    const auto kind = node_kind(world);
    const ValueList* held = kind ? world::component_values(world, node, *kind) : nullptr;
    // `held` is null whenever `kind` is empty, so `*kind` is not reached below without a value.
    if (!held || !broken(*held)) return false;
    if (const auto entity = world::entity_by_id(world, node)) {
        std::optional<Stump> stump;
        if (world.store.get<Stump>(*entity)) stump = world.store.take<Stump>(*entity);
        const auto part_kind = world::kind_of(world, &PickupsContext::part);
        // A node that had no `Part` when it broke has no `Stump`; only its counters are reset.
        if (stump && part_kind) {
            (void)world::apply_world_op(
                world, world::op::SetComponent{node, *part_kind, std::move(stump->part)});
        }
    }
    // The part's return may have moved the values: they are found again.
    if (const ValueList* now = world::component_values(world, node, *kind)) {
        ResourceNodeRecord values = read_record<ResourceNodeRecord>(*now);
        values.taken = 0;
        values.back_at = 0;
        set_node(world, *kind, node, values);
    }
    world::emit_event(world, &PickupsContext::node_respawned, NodeBack{node});
    return true;
}

void update_nodes(world::World& world) {
    const PickupsContext* c = pickups_context(world);
    if (!c) return;
    const auto kind = std::optional(c->resource_node);
    if (c->settings.node_hits) {
        // Turns an optional event handle into a test; an absent handle matches no event.
        auto heard = [](const std::optional<world::EventHandle>& handle) {
            return [handle](const BlockEvent& e) { return handle && handle->matches(e); };
        };
        // Gathered whole first, so the hits' own events are not read back.
        const std::vector<NodeHit> hits =
            node_hits(world.events, NodeHitEvents{heard(c->used), heard(c->hit_part)});
        // Lives for one call, so each player counts at most once per node and pass, while two
        // players can both hit the same node.
        std::set<std::pair<ScriptId, ScriptId>> done;
        for (const NodeHit& hit : hits) {
            // Looked up afresh for each hit, because an earlier one in this loop may have
            // rewritten or broken the node.
            const ValueList* node = world::component_values(world, hit.node, *kind);
            if (!node || broken(*node)) continue;
            const std::string_view tool = field_of(*node, &ResourceNodeRecord::tool);
            if (!tool.empty() && hit.tool != tool) continue;
            // Comes after the tool check, so a hit with the wrong tool does not use up the
            // player's one hit on that node.
            if (!done.emplace(hit.player, hit.node).second) continue;
            (void)hit_node(world, hit.node, hit.player);
        }
    }
    const double now = world_seconds(world);
    // The ids are kept first because a respawn rewrites the node.
    std::vector<ScriptId>& ids = world.store.resource_or_insert<NodeScratch>().ids;
    ids.clear();
    for (const auto& holder : world::holders_ascending(world, *kind)) {
        if (world::component_values(world, holder.first, *kind)) ids.push_back(holder.first);
    }
    for (ScriptId id : ids) {
        const ValueList* node = world::component_values(world, id, *kind);
        if (!node) continue;
        const double back = field_of(*node, &ResourceNodeRecord::back_at);
        // The `back > 0` test leaves out nodes with no return pending; a node is due from exactly
        // `back_at` on.
        if (back > 0 && now >= back && broken(*node)) (void)respawn_node(world, id);
    }
}

std::optional<std::string> node_press_hint(const world::World& world, ScriptId player) {
    const PickupsContext* c = pickups_context(world);
    if (!c) return std::nullopt;
    const auto reach = static_cast<float>(c->use_range);
    const auto node = world::aimed_entity_with(world, player, reach, c->resource_node);
    const auto kind = std::optional(c->resource_node);
    if (!node) return std::nullopt;
    const ValueList* values = world::component_values(world, *node, *kind);
    if (!values || broken(*values)) return std::nullopt;
    const std::string_view tool = field_of(*values, &ResourceNodeRecord::tool);
    if (tool.empty()) return std::nullopt;
    // The same exact name comparison that `update_nodes` makes, so the hint goes away once the
    // equipped name would pass there.
    if (equipped_item(world, player) == tool) return std::nullopt;
    return fmt::format("Needs {}", world::item_info(world, tool).name);
}

}  // namespace morva::blocks
