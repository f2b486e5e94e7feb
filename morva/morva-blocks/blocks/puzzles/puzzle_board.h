#pragma once
// The puzzles block's memory between ticks (the `Board`, one store resource per world): the
// graph the evaluation order was built from, each node id's run-time state, the look each part
// had when the puzzle first saw it, and the states last applied to wired parts and shown on
// inputs. Every writer works on the world's board where it is held; nothing of it is saved
// (saved nodes keep only their world flags).
//
// `state_at` points into `states`: a map's elements stay where they are when other elements
// are inserted and when the map is moved, so the
// pointers hold until an element is erased, which only `resolve_positions`' caller does (the
// rebuild prunes the states of ids that left the graph) and which it follows by resolving the
// positions again.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/puzzles/puzzle_graph.h"

namespace morva::blocks {

/// One node id's run-time state. Times are world seconds.
struct NodeState {
    /// Timer in delay mode: when its input turned on.
    std::optional<double> since;
    /// Timer in clock mode: when its input turned on.
    std::optional<double> clock_start;
    /// Sequence: the order its progress counts against.
    std::vector<std::string> order_seen;
    /// Button: held until; Timer in pulse mode: the pulse ends.
    double until = 0;
    /// Sequence: steps matched so far.
    std::uint64_t progress = 0;
    /// Counter: rises counted, at most 2^63 - 1.
    std::uint64_t count = 0;
    /// The output at the last evaluation.
    bool on = false;
    /// Button: a press waiting for the next evaluation.
    bool pressed = false;
    /// Timer in pulse mode: its input at the last evaluation.
    bool was_on = false;
    /// Sequence: the whole order was entered.
    bool done = false;
    /// A pulse waiting for the first evaluation whose output would be off.
    bool pulse = false;
    /// `Solved` was raised for the node.
    bool announced = false;
    /// The node's world flag was looked up with an answer, or written: no further lookups.
    bool flag_checked = false;
    /// A latched output that overrides the computed one.
    std::optional<bool> latch;
    bool operator==(const NodeState&) const = default;
};

/// The state a reset leaves: the defaults, with the previous output kept (so that the next
/// evaluation reports the change) and the world flag counted as checked.
NodeState reset_node_state(const NodeState* before);

/// The look of a part when the puzzle first saw it.
struct PartOrigin {
    schema::Vec3 position;
    schema::Rgb color{0.5f, 0.5f, 0.5f};
    bool lever_on = false;
    bool operator==(const PartOrigin&) const = default;
};

/// A position that names no node.
inline constexpr std::size_t no_node = static_cast<std::size_t>(-1);

/// The puzzles block's state between ticks. Moved, never copied (`state_at` points into
/// `states`).
struct Board {
    Board() = default;
    Board(Board&&) = default;
    Board& operator=(Board&&) = default;
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    /// The node list and wires the current graph was built from.
    std::vector<PuzzleNode> nodes;
    std::vector<Wire> wires;
    /// Evaluation order (positions in `nodes`).
    std::vector<std::size_t> order;
    NodeIndex index;
    std::map<std::string, NodeState, std::less<>> states;
    std::map<ScriptId, PartOrigin> origins;
    /// Per wired part, the state last applied to its target.
    std::map<ScriptId, bool> applied;
    /// Per input entity, the feedback state last shown.
    std::map<ScriptId, bool> lit;
    /// Per Button entity, the world time until which its press shows.
    std::map<ScriptId, double> flashes;

    // What the index gives for the graph, resolved once per rebuild so that a tick looks ids
    // up only where the graph check does not hold them still (a Timer's input).
    /// Per position of `nodes`, the position of the first node with its id (the one evaluated).
    std::vector<std::size_t> first_of;
    /// Per position, the positions of the ids a Gate, Sequence or Counter reads, in
    /// `node_inputs` order (`no_node` for an id that names no node); empty for other kinds.
    std::vector<std::vector<std::size_t>> inputs_at;
    /// Per wire of `wires`, the position of the node it follows, or `no_node`.
    std::vector<std::size_t> wire_inputs;
    /// Per position, the state of its id (null for an id the index lacks).
    std::vector<NodeState*> state_at;
};

/// Fills the board's resolved positions (`first_of`, `inputs_at`, `wire_inputs`, `state_at`)
/// from its `index` for the node list and wires, creating the state of every indexed id.
void resolve_positions(Board& board, std::span<const PuzzleNode> nodes,
                       std::span<const Wire> wires);

/// Whether the node list and wires are the graph the board was built from: the same wires in
/// every field, the same nodes in entity, kind and id and in the ids they read (a Gate's
/// `inputs`, a Sequence's `inputs` and `order`, a Counter's `input`).
bool graph_unchanged(const Board& board, std::span<const PuzzleNode> nodes,
                     std::span<const Wire> wires);

/// The node's state, created with the defaults when missing.
NodeState& node_state(Board& board, std::string_view id);

}  // namespace morva::blocks
