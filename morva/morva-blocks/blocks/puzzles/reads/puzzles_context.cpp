/*
 * Resolves the kinds, fields, events and calls that the puzzles code needs into one
 * PuzzlesContext, and reads the world through it. Names are looked up in resolve_puzzles_context;
 * the readers then work with the stored indexes, and without a context or kind they answer none, a
 * default or an empty list. Nodes and wires are read from components, whereas a node's output
 * comes from the Board resource. The `_into` readers refill a caller's vector so that its elements
 * can be used again.
 */
#include "morva/morva-blocks/blocks/puzzles/reads/puzzles_context.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "morva/morva-blocks/blocks/doors/doors_settings.h"
#include "morva/morva-blocks/blocks/inventory/inventory_state.h"
#include "morva/morva-blocks/blocks/puzzles/puzzle_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

using world::World;

namespace {

using Kind = std::optional<world::KindIndex> PuzzlesContext::*;

// The field of that name of a kind; none without the kind or the field.
std::optional<FieldPlace> field_place(const World& world, std::optional<world::KindIndex> kind,
                                      std::string_view field) {
    if (!kind) return std::nullopt;
    const auto& fields = world.registry.kinds[*kind].fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name == field) return FieldPlace{*kind, static_cast<std::uint16_t>(i)};
    }
    return std::nullopt;
}

// The entity's engine component of type `C`, read where the store holds it; null without it.
template <typename C>
const C* engine_component(const World& world, ScriptId entity) {
    const auto stored = world::entity_by_id(world, entity);
    return stored ? world.store.get<C>(*stored) : nullptr;
}

bool holds(const World& world, ScriptId entity, std::optional<world::KindIndex> kind) {
    return kind && world::has_component(world, entity, *kind);
}

// Takes a pointer to a context member, such as &PuzzlesContext::door, and has the world's context
// resolve it first.
bool holds(const World& world, ScriptId entity, Kind kind) {
    return holds(world, entity, world::kind_of(world, kind));
}

}  // namespace

PuzzlesContext resolve_puzzles_context(world::ContextResolver& r) {
    const World& world = r.world();
    PuzzlesContext c;
    c.settings = r.settings(puzzles_settings_table());
    // Filled in the order of the names but read by the number of a PuzzleKind, so the two orders
    // must agree.
    for (std::size_t k = 0; k < puzzle_kind_count; ++k)
        c.nodes[k] = r.component(puzzle_kind_names[k]);
    c.wired = r.component("Wired");
    c.transform = r.kind("Transform");
    c.part = r.kind("Part");
    c.door = r.kind("Door");
    c.grabbable = r.kind("Grabbable");
    c.inventory = r.kind("Inventory");
    c.light = r.kind("Light");
    // `enablers` and `enabled` run in parallel, index for index. The loop is bounded by the
    // context's array, so this list must have at least as many names.
    const std::string_view enablers[] = {"Dropper", "Emitter", "Spawner"};
    for (std::size_t i = 0; i < c.enablers.size(); ++i) {
        c.enablers[i] = r.kind(enablers[i]);
        c.enabled[i] = field_place(world, c.enablers[i], "enabled");
    }
    // These lines need the kinds set above: for an empty kind field_place answers none, and the
    // field would pass for absent.
    c.light_enabled = field_place(world, c.light, "enabled");
    c.part_visible = field_place(world, c.part, "visible");
    c.part_collide = field_place(world, c.part, "collide");
    c.part_color = field_place(world, c.part, "color");
    c.door_locked = field_place(world, c.door, "locked");
    c.changed = r.event("Changed");
    c.solved = r.event("Solved");
    c.pressed = r.event("Pressed");
    c.refused = r.event("Refused");
    c.round_started = r.event_of("rounds", "Started");
    c.world_flag = r.call_if_used("save", "worldFlag");
    c.clear_world = r.call_if_used("save", "clearWorld");
    c.set_world_flag = r.call_if_used("save", "setWorldFlag");
    c.take = r.call_if_used("inventory", "take");
    c.open = r.call_if_used("doors", "setOpen");
    c.lock = r.call_if_used("doors", "lock");
    // A world that uses doors gives presses the doors' range. Otherwise the member keeps the value
    // that PuzzlesContext starts with.
    if (world::uses_block(world.registry, "doors"))
        c.press_reach = static_cast<float>(
            doors_settings_table().read(world::block_settings(world, "doors")).range);
    return c;
}

std::optional<world::KindIndex> puzzle_node_kind(const World& world, PuzzleKind kind) {
    const PuzzlesContext* c = puzzles_context(world);
    if (!c) return std::nullopt;
    return c->nodes[static_cast<std::size_t>(kind)];
}

const PuzzlesSettings& puzzles_settings(const World& world) {
    // Static because the function returns a reference, which has to stay valid when there is no
    // context to point into.
    static const PuzzlesSettings defaults = puzzles_settings_table().defaults();
    const PuzzlesContext* c = puzzles_context(world);
    return c ? c->settings : defaults;
}

std::vector<PuzzleNode> read_puzzle_nodes(const World& world) {
    std::vector<PuzzleNode> nodes;
    // Reads without a practical limit, so that build_puzzle_graph can count the nodes beyond
    // `max_nodes` and report their real number.
    read_puzzle_nodes_into(world, std::numeric_limits<std::int64_t>::max(), nodes);
    return nodes;
}

// Nodes come out by kind first and by ascending entity id within a kind: buttons on entities 5 and
// 9 precede a lever on 2. An entity that holds two node kinds gives two nodes.
void read_puzzle_nodes_into(const World& world, std::int64_t max_nodes,
                            std::vector<PuzzleNode>& nodes) {
    std::size_t n = 0;
    const PuzzlesContext* c = puzzles_context(world);
    // A negative limit counts as 0; cast directly, -1 would become the largest unsigned number and
    // lift the limit.
    const auto limit = static_cast<std::uint64_t>(std::max<std::int64_t>(max_nodes, 0));
    for (std::size_t k = 0; c && k < puzzle_kind_count; ++k) {
        const world::KindIndex kind = c->nodes[k];
        for (const auto& [id, entity] : world::holders_ascending(world, kind)) {
            // Leaves the inner loop alone, but `n` stays at the limit, so the kinds that follow
            // stop at their first holder.
            if (n >= limit) break;
            const ValueList* values = world::component_values(world, id, kind);
            if (!values) continue;
            // The first `n` elements are filled and older ones are written over, so read_node has
            // to set whatever an earlier node may have left in the slot.
            if (n == nodes.size()) nodes.emplace_back();
            read_node(nodes[n++], static_cast<PuzzleKind>(k), id, *values);
        }
    }
    // Drops leftovers of a longer earlier read: ten elements before and seven nodes now leave
    // seven. Without a context the list ends up empty.
    nodes.resize(n);
}

std::optional<Wire> read_wire(const World& world, ScriptId part) {
    const auto kind = world::kind_of(world, &PuzzlesContext::wired);
    if (!kind) return std::nullopt;
    const ValueList* values = world::component_values(world, part, *kind);
    if (!values) return std::nullopt;
    return wire_from_values(part, *values);
}

std::vector<Wire> read_wires(const World& world) {
    std::vector<Wire> wires;
    read_wires_into(world, wires);
    return wires;
}

// Fills the vector as read_puzzle_nodes_into does, but without a limit and in ascending order of
// the parts' ids. Where Wired isn't resolved, the list is emptied.
void read_wires_into(const World& world, std::vector<Wire>& wires) {
    std::size_t n = 0;
    if (const auto kind = world::kind_of(world, &PuzzlesContext::wired)) {
        for (const auto& [id, entity] : world::holders_ascending(world, *kind)) {
            const ValueList* values = world::component_values(world, id, *kind);
            if (!values) continue;
            if (n == wires.size()) wires.emplace_back();
            read_wire_values(wires[n++], id, *values);
        }
    }
    wires.resize(n);
}

std::optional<Value> component_field(const World& world, ScriptId entity,
                                     const std::optional<FieldPlace>& place) {
    if (!place) return std::nullopt;
    // Room for a copy that `values` may point into, so it has to live until the field has been
    // copied out.
    std::optional<ValueList> spare;
    const ValueList* values = world::component_values_or_copy(world, entity, place->kind, spare);
    if (!values || place->field >= values->size()) return std::nullopt;
    return (*values)[place->field];
}

void set_component_field(World& world, ScriptId entity, const std::optional<FieldPlace>& place,
                         Value value) {
    // An unresolved place or an entity without the component makes this a no-op, so callers can
    // pass a context's place without testing it first.
    if (!place || !world::has_component(world, entity, place->kind)) return;
    (void)world::apply_world_op(
        world, world::op::SetField{entity, place->kind, place->field, std::move(value)});
}

// Returns copies, so the caller keeps no pointer into the store.
std::optional<std::pair<schema::Vec3, schema::Rgb>> part_look(const World& world, ScriptId entity) {
    if (!world::kind_of(world, &PuzzlesContext::part)) return std::nullopt;
    const world::Part* part = engine_component<world::Part>(world, entity);
    if (!part) return std::nullopt;
    return std::pair{part->size, part->color};
}

void remember_origin(const World& world, Board& board, ScriptId entity) {
    // The first snapshot wins. Call this before the entity is changed for the first time; a later
    // call would otherwise record the changed look and position as the origin. What the entity
    // doesn't have keeps the initial value of PartOrigin.
    if (board.origins.contains(entity)) return;
    PartOrigin origin;
    if (world::kind_of(world, &PuzzlesContext::transform)) {
        if (const auto* transform = engine_component<world::Transform>(world, entity))
            origin.position = transform->position;
    }
    if (const auto lever = puzzle_node_kind(world, PuzzleKind::Lever)) {
        if (const ValueList* values = world::component_values(world, entity, *lever))
            origin.lever_on = field_of(*values, &LeverRecord::on);
    }
    if (const auto look = part_look(world, entity)) origin.color = look->second;
    board.origins.emplace(entity, origin);
}

// Without a Board, or for an id the Board has no state for, the node counts as off.
bool node_output(const World& world, std::string_view id) {
    const Board* board = world.store.resource<Board>();
    if (!board) return false;
    const auto state = board->states.find(id);
    return state != board->states.end() && state->second.on;
}

// None means that the entity fits the action; otherwise the text says what it lacks.
std::optional<std::string> check_wire_target(const World& world, ScriptId part,
                                             std::string_view action) {
    auto needs = [&](std::string_view noun) {
        return fmt::format("a wire that does \"{}\" needs {} on its entity", action, noun);
    };
    if (action == "enable") {
        const PuzzlesContext* c = puzzles_context(world);
        // Any one of the three kinds is enough.
        if (c && std::ranges::any_of(c->enablers, [&](std::optional<world::KindIndex> kind) {
                return holds(world, part, kind);
            }))
            return std::nullopt;
        return needs("a Dropper, Emitter or Spawner");
    }
    if (action == "light")
        return holds(world, part, &PuzzlesContext::light) ? std::nullopt
                                                          : std::optional(needs("a Light"));
    if (action == "open") {
        if (holds(world, part, &PuzzlesContext::door) || holds(world, part, &PuzzlesContext::part))
            return std::nullopt;
        return needs("a Door or a Part");
    }
    if (action == "show" || action == "hide")
        return holds(world, part, &PuzzlesContext::part) ? std::nullopt
                                                         : std::optional(needs("a Part"));
    // `event` ends here because it needs nothing on the entity. An unknown name does too: the
    // target is judged, not the name.
    return std::nullopt;
}

bool has_item(const World& world, ScriptId player, std::string_view item) {
    const auto kind = world::kind_of(world, &PuzzlesContext::inventory);
    if (!kind) return false;
    std::optional<ValueList> spare;
    const ValueList* values = world::component_values_or_copy(world, player, *kind, spare);
    if (!values) return false;
    const InventoryState bar = read_inventory_state(*values);
    // Items and counts are parallel lists, read up to the end of the shorter one. A slot with
    // count 0 doesn't count: with items key, gem and counts 0, 2 the player has the gem but not
    // the key.
    for (std::size_t i = 0; i < bar.items.size() && i < bar.counts.size(); ++i) {
        if (bar.items[i] == item && bar.counts[i] > 0) return true;
    }
    return false;
}

// The order of the list decides for an entity with several inputs: one that holds a Button and a
// Lever answers as a Button. Plates aren't looked for, as they aren't pressed.
std::optional<PuzzleInput> input_component(const World& world, ScriptId entity) {
    for (PuzzleKind kind : {PuzzleKind::Button, PuzzleKind::Lever, PuzzleKind::Keyhole}) {
        const auto index = puzzle_node_kind(world, kind);
        if (!index) continue;
        if (const ValueList* values = world::component_values(world, entity, *index))
            return PuzzleInput{kind, *values};
    }
    return std::nullopt;
}

float puzzle_press_reach(const World& world) {
    const PuzzlesContext* c = puzzles_context(world);
    // The 3 applies only without a context; otherwise the reach is the one settled in
    // resolve_puzzles_context.
    return c ? c->press_reach : 3.0f;
}

}  // namespace morva::blocks
