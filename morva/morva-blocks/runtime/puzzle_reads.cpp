/*
 * Reads puzzle parts, wires, looks and inventories through component values, and writes one field
 * back as a world edit. Component reads start from a name: kind_of turns it into a registry index,
 * the entity's values of that kind are fetched, and a position in that list picks the field. A
 * step that finds nothing ends in none, false or a default, so callers may ask about blocks the
 * game doesn't use. Besides components, the code uses the Board, where remember_origin stores what
 * it captured and node_output looks up a state, and the settings of the doors block.
 */
#include "morva/morva-blocks/runtime/puzzle_reads.h"

#include <fmt/format.h>

#include "lib/base/float_narrow.h"
#include "morva/morva-blocks/blocks/inventory/inventory_state.h"
#include "morva/morva-blocks/config_reads.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"

namespace morva::blocks {

using world::World;

namespace {

std::optional<world::KindIndex> kind_of(const World& world, std::string_view name) {
    return world::component_by_name(world.registry, name);
}

// The position found here is also used to index the component's value list, so it holds only while
// values are kept in the order of the kind's fields. `kind` must come from this world's registry,
// since it is used as an index directly.
std::optional<std::size_t> field_position(const World& world, world::KindIndex kind,
                                          std::string_view field) {
    const auto& fields = world.registry.kinds[kind].fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name == field) return i;
    }
    return std::nullopt;
}

}  // namespace

std::vector<PuzzleNode> read_puzzle_nodes(const World& world) {
    std::vector<PuzzleNode> nodes;
    for (std::size_t k = 0; k < puzzle_kind_count; ++k) {
        const auto kind = kind_of(world, puzzle_kind_names[k]);
        if (!kind) continue;
        // The span views the index inside `kind` itself, so that optional has to outlive the
        // query.
        for (ScriptId id : world::query_ids(world, std::span(&*kind, 1))) {
            // `values` may point into `spare`, so `spare` has to stay in scope until the node is
            // built.
            std::optional<ValueList> spare;
            const ValueList* values = world::component_values_or_copy(world, id, *kind, spare);
            if (!values) continue;
            // The cast holds only while puzzle_kind_names lists its names in the order of the
            // PuzzleKind values.
            nodes.push_back(node_from_values(static_cast<PuzzleKind>(k), id, *values));
        }
    }
    return nodes;
}

std::optional<Wire> read_wire(const World& world, ScriptId part) {
    const auto kind = kind_of(world, "Wired");
    if (!kind) return std::nullopt;
    const auto values = world::get_component(world, part, *kind);
    if (!values) return std::nullopt;
    return wire_from_values(part, *values);
}

std::vector<Wire> read_wires(const World& world) {
    std::vector<Wire> wires;
    const auto kind = kind_of(world, "Wired");
    if (!kind) return wires;
    for (ScriptId id : world::query_ids(world, std::span(&*kind, 1))) {
        std::optional<ValueList> spare;
        if (const ValueList* values = world::component_values_or_copy(world, id, *kind, spare))
            wires.push_back(wire_from_values(id, *values));
    }
    return wires;
}

std::optional<Value> component_field(const World& world, ScriptId entity,
                                     std::string_view component, std::string_view field) {
    const auto kind = kind_of(world, component);
    if (!kind) return std::nullopt;
    const auto at = field_position(world, *kind, field);
    if (!at) return std::nullopt;
    const auto values = world::get_component(world, entity, *kind);
    // A field past the end of the entity's list reads as none: position 3 in a list of two values,
    // for example.
    if (!values || *at >= values->size()) return std::nullopt;
    return (*values)[*at];
}

void set_component_field(World& world, ScriptId entity, std::string_view component,
                         std::string_view field, Value value) {
    const auto kind = kind_of(world, component);
    if (!kind || !world::has_component(world, entity, *kind)) return;
    const auto at = field_position(world, *kind, field);
    if (!at) return;
    (void)world::apply_world_op(
        world,
        world::op::SetField{entity, *kind, static_cast<std::uint16_t>(*at), std::move(value)});
}

std::optional<std::pair<schema::Vec3, schema::Rgb>> part_look(const World& world, ScriptId entity) {
    const auto kind = kind_of(world, "Part");
    if (!kind) return std::nullopt;
    const auto values = world::get_component(world, entity, *kind);
    if (!values) return std::nullopt;
    std::pair<schema::Vec3, schema::Rgb> look{{1, 1, 1}, {0.5f, 0.5f, 0.5f}};
    // Index 1 is taken directly below, so a shorter list must leave here. With exactly two values
    // the size is read and the colour stays grey.
    if (values->size() < 2) return look;
    look.first = vec3_of(&(*values)[1], {1, 1, 1});
    if (const Value* color = item_at(*values, 2); color && color->as_color())
        look.second = *color->as_color();
    return look;
}

void remember_origin(const World& world, Board& board, ScriptId entity) {
    // Call this before the puzzle first changes the part: what the world holds at the first call
    // is what stays stored.
    if (board.origins.contains(entity)) return;
    PartOrigin origin;
    if (const auto transform = kind_of(world, "Transform")) {
        if (const auto values = world::get_component(world, entity, *transform))
            origin.position = vec3_of(item_at(*values, 0));
    }
    if (const auto lever = kind_of(world, "Lever")) {
        if (const auto values = world::get_component(world, entity, *lever);
            values && values->size() >= 2)
            origin.lever_on = bool_of(&(*values)[1]);
    }
    if (const auto look = part_look(world, entity)) origin.color = look->second;
    // The entry is stored even when none of the components was found, so a Transform added later
    // isn't captured. Members without a source keep PartOrigin's own defaults.
    board.origins.emplace(entity, origin);
}

bool node_output(const World& world, std::string_view id) {
    const Board* board = world.store.resource<Board>();
    if (!board) return false;
    const auto state = board->states.find(id);
    return state != board->states.end() && state->second.on;
}

std::optional<std::string> check_wire_target(const World& world, ScriptId part,
                                             std::string_view action) {
    // For the action "light" and the noun "a Light" this gives: a wire that does "light" needs a
    // Light on its entity.
    auto needs = [&](std::string_view noun) {
        return fmt::format("a wire that does \"{}\" needs {} on its entity", action, noun);
    };
    if (action == "enable") {
        if (has_named_component(world, part, "Dropper") ||
            has_named_component(world, part, "Emitter") ||
            has_named_component(world, part, "Spawner"))
            return std::nullopt;
        return needs("a Dropper, Emitter or Spawner");
    }
    if (action == "light")
        return has_named_component(world, part, "Light") ? std::nullopt
                                                         : std::optional(needs("a Light"));
    if (action == "open") {
        if (has_named_component(world, part, "Door") || has_named_component(world, part, "Part"))
            return std::nullopt;
        return needs("a Door or a Part");
    }
    if (action == "show" || action == "hide")
        return has_named_component(world, part, "Part") ? std::nullopt
                                                        : std::optional(needs("a Part"));
    return std::nullopt;
}

bool has_item(const World& world, ScriptId player, std::string_view item) {
    const auto kind = kind_of(world, "Inventory");
    if (!kind) return false;
    const auto values = world::get_component(world, player, *kind);
    if (!values) return false;
    const InventoryState bar = read_inventory_state(*values);
    // Items and counts are separate lists, so both bounds are checked: with three items and two
    // counts, the third slot is skipped.
    for (std::size_t i = 0; i < bar.items.size() && i < bar.counts.size(); ++i) {
        if (bar.items[i] == item && bar.counts[i] > 0) return true;
    }
    return false;
}

std::optional<std::pair<PuzzleKind, ValueList>> input_component(const World& world,
                                                                ScriptId entity) {
    // The order decides for an entity that holds several: one with a Lever and a Keyhole is
    // reported as a Lever.
    for (PuzzleKind kind : {PuzzleKind::Button, PuzzleKind::Lever, PuzzleKind::Keyhole}) {
        const auto index = kind_of(world, puzzle_kind_name(kind));
        if (!index) continue;
        if (auto values = world::get_component(world, entity, *index))
            return std::pair{kind, std::move(*values)};
    }
    return std::nullopt;
}

float puzzle_press_reach(const World& world) {
    // Position 0 ties this to the order of the doors block's settings: `range` has to stay the
    // first one.
    const Value* range = item_at(world::block_settings(world, "doors"), 0);
    return range && range->as_float() ? base::narrow_to_f32(*range->as_float()) : 3.0f;
}

}  // namespace morva::blocks
