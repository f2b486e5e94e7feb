/*
 * Computes one tick of the puzzle in a single pass over the board's order. The previous outputs
 * are copied first; each node then takes its value from its own fields, its stored state and the
 * outputs of other nodes, and its result is written back at once, where later nodes see it. Gates,
 * Sequences and Counters therefore react within the same tick to nodes that come before them,
 * while a Timer reads the previous outputs and lags its input by one evaluation. The board's order
 * and index must already describe the node list.
 */
#include "morva/morva-blocks/blocks/puzzles/puzzle_eval.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace morva::blocks {

namespace {

// The largest signed 64-bit value, so that the count can still reach the highest target a node can
// hold.
constexpr std::uint64_t count_limit = std::numeric_limits<std::int64_t>::max();

// What the evaluation of one node reads of the others: by the positions the board resolved,
// or by id through the index (a Timer's input, which the graph check does not hold still).
struct Reads {
    const Board& board;
    const PuzzleEvaluation& eval;

    // The bounds test also covers no_node, the largest size_t: an id that names no node reads as
    // off.
    bool current(std::size_t p) const { return p < eval.outputs.size() && eval.outputs[p]; }
    // A node not yet evaluated in this pass has equal entries in both lists, so it does not read
    // as risen.
    bool rose(std::size_t p) const {
        return p < eval.outputs.size() && eval.outputs[p] && !eval.last_outputs[p];
    }
    bool last(std::string_view id) const {
        const auto found = board.index.find(id);
        return found != board.index.end() && found->second < eval.last_outputs.size() &&
               eval.last_outputs[found->second];
    }
};

// A number of seconds as a whole count, saturating at the ends of 64 bits; NaN is 0.
std::int64_t whole(double x) {
    if (std::isnan(x)) return 0;
    // The literal is 2^63, one past the largest int64; converting a double outside the range is
    // undefined, so both ends are caught before the cast.
    if (x >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (x <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(x);
}

// A press is used up here and gives on even with a hold of 0. The later end wins, so a second
// press cannot shorten a hold: pressed at 10 with a hold of 2, the button is on until 12.
bool button_value(NodeState& state, const PuzzleNode& node, double now) {
    if (state.pressed) {
        state.pressed = false;
        const double held = now + node.hold_seconds;
        if (!std::isnan(held)) state.until = std::max(state.until, held);
        return true;
    }
    return now + puzzle_time_slack < state.until;
}

bool timer_value(NodeState& state, const PuzzleNode& node, double now, const Reads& reads,
                 double& display) {
    // A Timer without an input runs as if its input were on.
    const bool input = node.input.empty() || reads.last(node.input);
    display = 0;
    switch (node.mode) {
        case TimerMode::delay: {
            if (!input) {
                state.since.reset();
                return false;
            }
            // The start is stored once and cleared when the input drops, so an interrupted delay
            // begins again in full. With 3 seconds and a start at 10, the display is 13 until the
            // output turns on at 13.
            if (!state.since) state.since = now;
            const bool on = now - *state.since + puzzle_time_slack >= node.seconds;
            if (!on) display = *state.since + node.seconds;
            return on;
        }
        case TimerMode::pulse: {
            // Only a rise starts the pulse, and a new rise during it moves the end. The input
            // dropping does not cut it short, as the output depends on the end time alone.
            if (input && !state.was_on) state.until = now + node.seconds;
            state.was_on = input;
            const bool on = state.until > now + puzzle_time_slack;
            if (on) display = state.until;
            return on;
        }
        case TimerMode::clock: {
            if (!input) {
                state.clock_start.reset();
                return false;
            }
            if (!state.clock_start) state.clock_start = now;
            // Counts the whole periods since the start; odd counts are on, so the clock begins
            // with an off period. With 2 seconds and a start at 10, time 13 gives floor(1.5) = 1:
            // on, with the next flip shown as 2 * 2 + 10 = 14.
            const double flips =
                std::floor((now - *state.clock_start + puzzle_time_slack) / node.seconds);
            display = (flips + 1) * node.seconds + *state.clock_start;
            // Compared with 0 and not 1 because the remainder of a negative odd number is -1.
            return whole(flips) % 2 != 0;
        }
    }
    return false;
}

bool gate_value(const PuzzleNode& node, std::span<const std::size_t> inputs, const Reads& reads) {
    std::size_t on = 0;
    // Repeated ids count once per mention: count:2 over a, a is on as soon as a is on.
    for (std::size_t p : inputs) on += reads.current(p) ? 1 : 0;
    const auto op = parse_gate_op(node.op);
    if (!op) return false;
    switch (op->kind) {
        case GateOp::Kind::all:
            // The empty test is needed because 0 == 0 would turn an "and" without inputs on.
            return !inputs.empty() && on == inputs.size();
        case GateOp::Kind::any:
            return on >= 1;
        case GateOp::Kind::negate:
            // Only the first input matters here; the others are ignored.
            return inputs.empty() || !reads.current(inputs.front());
        case GateOp::Kind::exclusive:
            // Exactly one input on, not odd parity: three on inputs give off.
            return on == 1;
        case GateOp::Kind::count:
            return on >= op->n;
    }
    return false;
}

// The progress after `id` rose: one step on when it is the next entry; otherwise the longest
// beginning of the order that the entries matched last, with `id` after them, still match.
std::uint64_t step_sequence(std::span<const std::string> order, std::uint64_t progress,
                            std::string_view id) {
    const std::uint64_t size = order.size();
    if (progress < size && order[progress] == id) return progress + 1;
    // Tries the longest beginning first. For the order A, B, A, C at progress 3, a rise of B fails
    // against C; k = 3 ends in A and is skipped; k = 2 ends in B, and its first entry A equals the
    // entry at 3 - 1 = 2, so progress becomes 2, not 0.
    for (std::uint64_t k = std::min(progress, size); k >= 2; --k) {
        if (order[k - 1] != id) continue;
        // The first k - 1 entries against the k - 1 entries that end at entry progress - 1.
        if (std::equal(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(k - 1),
                       order.begin() + static_cast<std::ptrdiff_t>(progress - (k - 1))))
            return k;
    }
    // The k = 1 case, with nothing before it to compare. front() needs a non-empty order, which
    // sequence_value checks first.
    return order.front() == id ? 1 : 0;
}

bool sequence_value(NodeState& state, const PuzzleNode& node, std::span<const std::size_t> inputs,
                    const Reads& reads) {
    // Once solved, the output stays on until the state is reset, whatever the inputs do.
    if (state.done) return true;
    const std::vector<std::string>& order = node.order.empty() ? node.inputs : node.order;
    if (order.empty()) return false;
    // Progress counted against another order means nothing, so an edited order starts from 0.
    if (state.order_seen != order) {
        state.progress = 0;
        state.order_seen = order;
    }
    // inputs holds the positions of node.inputs first and those of node.order after them; the
    // first bound stops before the latter. Inputs that rise in the same tick are entered in list
    // order.
    for (std::size_t i = 0; i < node.inputs.size() && i < inputs.size(); ++i) {
        const std::string& id = node.inputs[i];
        // An id listed twice is walked once, at its first place.
        const auto earlier = node.inputs.begin() + static_cast<std::ptrdiff_t>(i);
        if (std::find(node.inputs.begin(), earlier, id) != earlier || !reads.rose(inputs[i]))
            continue;
        state.progress =
            step_sequence(order, std::min<std::uint64_t>(state.progress, order.size()), id);
        if (state.progress >= order.size()) {
            state.done = true;
            return true;
        }
    }
    return false;
}

bool counter_value(NodeState& state, const PuzzleNode& node, std::span<const std::size_t> inputs,
                   const Reads& reads) {
    if (!inputs.empty() && reads.rose(inputs.front()) && state.count < count_limit) ++state.count;
    // The sign is tested before the cast, which would turn a negative target into a huge one.
    return node.target <= 0 || state.count >= static_cast<std::uint64_t>(node.target);
}

}  // namespace

PuzzleEvaluation evaluate_puzzle(Board& board, std::span<const PuzzleNode> nodes, double now,
                                 std::span<const std::int64_t> plate_bodies) {
    PuzzleEvaluation eval;
    evaluate_puzzle_into(board, nodes, now, plate_bodies, eval);
    return eval;
}

void evaluate_puzzle_into(Board& board, std::span<const PuzzleNode> nodes, double now,
                          std::span<const std::int64_t> plate_bodies, PuzzleEvaluation& eval) {
    // Notices only a different node count; after other changes to the graph the caller has to
    // resolve the positions itself.
    if (board.state_at.size() != nodes.size()) resolve_positions(board, nodes, board.wires);
    eval.last_outputs.assign(nodes.size(), false);
    eval.changed.clear();
    const std::vector<NodeState*>& states = board.state_at;
    for (std::size_t p = 0; p < nodes.size(); ++p)
        eval.last_outputs[p] = states[p] && states[p]->on;
    // Starting from the previous outputs gives a node in a loop a defined value to read from one
    // that comes later in the order.
    eval.outputs = eval.last_outputs;
    eval.display.assign(nodes.size(), 0);
    const Reads reads{board, eval};

    for (std::size_t p : board.order) {
        // A later node with a repeated id is skipped, else the shared state would be advanced
        // twice in a tick. Passing this test also means the id is indexed, so states[p] is not
        // null below.
        if (p >= nodes.size() || board.first_of[p] != p) continue;
        const PuzzleNode& node = nodes[p];
        NodeState& state = *states[p];
        const std::span<const std::size_t> inputs = board.inputs_at[p];

        bool value = false;
        switch (node.kind) {
            case PuzzleKind::Button:
                value = button_value(state, node, now);
                break;
            case PuzzleKind::Lever:
                value = node.on;
                break;
            case PuzzleKind::Keyhole:
                value = node.used;
                break;
            case PuzzleKind::Plate: {
                const std::int64_t bodies = p < plate_bodies.size() ? plate_bodies[p] : 0;
                value = node.weight <= 0 || bodies >= node.weight;
                break;
            }
            case PuzzleKind::Timer:
                value = timer_value(state, node, now, reads, eval.display[p]);
                break;
            case PuzzleKind::Gate:
                value = gate_value(node, inputs, reads);
                break;
            case PuzzleKind::Sequence:
                value = sequence_value(state, node, inputs, reads);
                break;
            case PuzzleKind::Counter:
                value = counter_value(state, node, inputs, reads);
                break;
        }

        // A latch decides whatever the value says; a pending pulse shows at the first
        // evaluation whose output would be off (a latched-off node included).
        bool output = state.latch ? *state.latch : value;
        if (!output && state.pulse) {
            // Spent as it shows, so a node that stays off otherwise is on for one evaluation and
            // reports two changes.
            state.pulse = false;
            output = true;
        }
        // Compared before state.on is overwritten, as it still holds the previous output here.
        if (output != state.on) eval.changed.push_back(p);
        state.on = output;
        eval.outputs[p] = output;
    }
}

}  // namespace morva::blocks
