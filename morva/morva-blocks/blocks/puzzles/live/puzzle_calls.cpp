/*
 * Answers the script calls by resolving their arguments against the world's current nodes, then
 * editing the node states on the board or the `Wired` component of a part. No call evaluates the
 * graph: outputs, and the parts wired to them, follow when `puzzles_evaluate` next runs, though
 * rewiring a part undoes its old target at once. Arguments are checked before the first write, so
 * a bad one returns an error text and changes nothing.
 */
#include "morva/morva-blocks/blocks/puzzles/live/puzzle_calls.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <utility>

#include "morva/morva-blocks/blocks/puzzles/live/puzzle_targets.h"
#include "morva/morva-blocks/blocks/puzzles/puzzle_records.h"
#include "morva/morva-blocks/blocks/puzzles/reads/puzzles_context.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"

namespace morva::blocks {

using world::World;

namespace {

std::string node_lookup_message(std::string_view id) {
    return fmt::format("no puzzle node has the id \"{}\"", id);
}

// The first node with the id in reading order, without the tick's `max_nodes` cut.
std::optional<PuzzleNode> first_node(const World& world, std::string_view id) {
    // The list is a temporary that lives until the loop ends, so the match can be moved out of it
    // instead of copied.
    for (PuzzleNode& node : read_puzzle_nodes(world)) {
        if (node.id == id) return std::move(node);
    }
    return std::nullopt;
}

// The node named by argument 0 (a text; anything else names the empty id).
std::expected<PuzzleNode, std::string> find_node(const World& world, std::span<const Value> args) {
    const std::string id = arg_text(args, 0);
    if (auto node = first_node(world, id)) return std::move(*node);
    return std::unexpected(node_lookup_message(id));
}

}  // namespace

BlockCallResult puzzles_state(World& world, ValueList args) {
    const auto node = find_node(world, args);
    if (!node) return std::unexpected(node.error());
    // Nodes that share an id share one state, so it does not matter which of them the lookup
    // found.
    return Value::boolean(node_output(world, node->id));
}

BlockCallResult puzzles_set(World& world, ValueList args) {
    const auto node = find_node(world, args);
    if (!node) return std::unexpected(node.error());
    Board& board = puzzle_board(world);
    // Board states are keyed by id, but a lever's or keyhole's value is written on the found
    // node's own entity.
    set_node(world, board, *node, bool_of(item_at(args, 1)));
    return std::nullopt;
}

BlockCallResult puzzles_pulse(World& world, ValueList args) {
    const auto node = find_node(world, args);
    if (!node) return std::unexpected(node.error());
    Board& board = puzzle_board(world);
    // This only leaves a mark for the next evaluation; unlike `set`, it keeps the node's latch,
    // count and saved world flag as they are.
    node_state(board, node->id).pulse = true;
    return std::nullopt;
}

BlockCallResult puzzles_reset(World& world, ValueList) {
    reset_puzzles(world);
    return std::nullopt;
}

BlockCallResult puzzles_wire(World& world, ValueList args) {
    const auto part = entity_of(item_at(args, 0));
    if (!part || !world::entity_exists(world, *part))
        return std::unexpected(std::string("argument 0: expected a part entity"));
    const std::string input = arg_text(args, 1);
    if (!first_node(world, input)) return std::unexpected(node_lookup_message(input));
    const std::string action_text = arg_text(args, 2);
    const auto action = puzzles_action_by_name(action_text);
    if (!action) {
        return std::unexpected(fmt::format("unknown action \"{}\": {}", action_text,
                                           fmt::join(puzzles_action_names, ", ")));
    }
    if (auto message = check_wire_target(world, *part, action_text))
        return std::unexpected(std::move(*message));
    std::optional<schema::Vec3> value;
    // Exactly three arguments mean no value. Otherwise the fourth must be a non-empty list whose
    // first item holds the vector; without one the offset stays zero, which an "open" wire on a
    // part that is not a door takes as "rise by the part's own height".
    if (args.size() != 3) {
        const Value* given = item_at(args, 3);
        const ValueList* list = given ? given->as_list() : nullptr;
        if (list && !list->empty()) value = vec3_of(&list->front());
    }
    const auto wired = world::kind_of(world, &PuzzlesContext::wired);
    if (!wired) return std::unexpected(std::string("the world has no puzzles block"));

    // Read before the write below replaces the component, because the old wiring is still needed
    // afterwards to undo it.
    const std::optional<Wire> old = read_wire(world, *part);
    const schema::Vec3 offset = value.value_or(schema::Vec3{0, 0, 0});
    // Repeating the same wiring writes nothing and keeps the part's applied state, so a script can
    // call this again and again without restarting the target.
    if (old && wire_matches(*old, input, *action, offset)) return Value::boolean(true);

    const auto written = world::apply_world_op(
        world,
        world::op::SetComponent{
            *part, *wired,
            record_values(WiredRecord{input, static_cast<std::uint16_t>(*action), offset, 1})});
    if (!written) return std::unexpected(written.error().message());

    Board& board = puzzle_board(world);
    // The origin has to be on the board before the old wiring is undone, since an "open" wire
    // moves its part back to that origin.
    remember_origin(world, board, *part);
    if (old) {
        unwire_part(world, board, *old);
    } else {
        // A leftover applied value would be compared with the new wire's output; without one,
        // `drive_wires` treats the wire as not yet driven. `unwire_part` erases the entry in the
        // other branch.
        board.applied.erase(*part);
    }
    return Value::boolean(true);
}

BlockCallResult puzzles_ui(World& world, ValueList) {
    return Value::boolean(puzzles_settings(world).ui);
}

}  // namespace morva::blocks
