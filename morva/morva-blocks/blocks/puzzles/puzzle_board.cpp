/*
 * Ties the node and wire lists to what is remembered per node id. graph_unchanged compares the
 * lists with the board's copies, and resolve_positions turns ids into list positions and state
 * pointers through an index that has to be filled beforehand. States are found by id, so nodes
 * that repeat an id share one.
 */
#include "morva/morva-blocks/blocks/puzzles/puzzle_board.h"

namespace morva::blocks {

namespace {

// A Timer falls to the default case, so a new input on it does not count as a graph change; the
// evaluation looks that id up afresh.
bool same_references(const PuzzleNode& a, const PuzzleNode& b) {
    if (a.entity != b.entity || a.kind != b.kind || a.id != b.id) return false;
    switch (a.kind) {
        case PuzzleKind::Gate:
            return a.inputs == b.inputs;
        case PuzzleKind::Sequence:
            return a.inputs == b.inputs && a.order == b.order;
        case PuzzleKind::Counter:
            return a.input == b.input;
        default:
            return true;
    }
}

}  // namespace

NodeState reset_node_state(const NodeState* before) {
    NodeState state;
    state.on = before && before->on;
    state.flag_checked = true;
    return state;
}

bool graph_unchanged(const Board& board, std::span<const PuzzleNode> nodes,
                     std::span<const Wire> wires) {
    if (board.wires.size() != wires.size() || board.nodes.size() != nodes.size()) return false;
    for (std::size_t i = 0; i < wires.size(); ++i) {
        if (!same_wire(board.wires[i], wires[i])) return false;
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (!same_references(board.nodes[i], nodes[i])) return false;
    }
    return true;
}

void resolve_positions(Board& board, std::span<const PuzzleNode> nodes,
                       std::span<const Wire> wires) {
    auto position = [&board](std::string_view id) {
        const auto found = board.index.find(id);
        return found == board.index.end() ? no_node : found->second;
    };
    board.first_of.assign(nodes.size(), no_node);
    board.inputs_at.assign(nodes.size(), {});
    board.state_at.assign(nodes.size(), nullptr);
    for (std::size_t p = 0; p < nodes.size(); ++p) {
        // Ids a, b, a give 0, 1, 0: the third node differs from its own position, and the
        // evaluation passes over it.
        board.first_of[p] = position(nodes[p].id);
        if (board.first_of[p] != no_node) board.state_at[p] = &node_state(board, nodes[p].id);
        const PuzzleKind kind = nodes[p].kind;
        if (kind != PuzzleKind::Gate && kind != PuzzleKind::Sequence && kind != PuzzleKind::Counter)
            continue;
        // Unknown ids stay in as no_node, so entry i still belongs to the i-th id; sequence_value
        // pairs the two lists by index.
        for (const std::string& id : node_inputs(nodes[p]))
            board.inputs_at[p].push_back(position(id));
    }
    board.wire_inputs.clear();
    for (const Wire& wire : wires) board.wire_inputs.push_back(position(wire.input));
}

NodeState& node_state(Board& board, std::string_view id) {
    auto found = board.states.find(id);
    if (found == board.states.end())
        found = board.states.emplace(std::string(id), NodeState{}).first;
    return found->second;
}

}  // namespace morva::blocks
