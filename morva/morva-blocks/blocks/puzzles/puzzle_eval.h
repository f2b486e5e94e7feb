#pragma once
// One tick's evaluation of a puzzle: every node in the board's order computes its value by its
// kind (buttons held for a time, levers, plates counting bodies, keyholes, timers in three
// modes, gates, sequences entered in order, counters), then the latch and the one-shot pulse
// decide the output. It reports the outputs, the nodes that changed in evaluation order and the
// time each Timer shows; it reads nothing of the world, so it is a pure function of the board,
// the node list, the bodies on the plates and the time.

#include <cstdint>
#include <span>
#include <vector>

#include "morva/morva-blocks/blocks/puzzles/puzzle_board.h"

namespace morva::blocks {

/// Times are compared with this slack (s).
inline constexpr double puzzle_time_slack = 0.000001;

/// What one evaluation gives the tick.
struct PuzzleEvaluation {
    /// Per position, the output at the end of the previous evaluation.
    std::vector<bool> last_outputs;
    /// Per position, the output now.
    std::vector<bool> outputs;
    /// Positions whose output changed, in evaluation order.
    std::vector<std::size_t> changed;
    /// Per position, the time a Timer shows in its `ends_at` (0 for every other kind and an
    /// idle Timer).
    std::vector<double> display;
};

/// Evaluates the nodes (positions as in `board.order` and `board.index`) at world time `now`
/// (s), updating their states. `plate_bodies` holds, per position, how many players and
/// grabbable bodies stand on that Plate (other positions are not read; a short list reads 0).
PuzzleEvaluation evaluate_puzzle(Board& board, std::span<const PuzzleNode> nodes, double now,
                                 std::span<const std::int64_t> plate_bodies);

/// The same written into `eval`, whose lists keep their room from one tick to the next.
void evaluate_puzzle_into(Board& board, std::span<const PuzzleNode> nodes, double now,
                          std::span<const std::int64_t> plate_bodies, PuzzleEvaluation& eval);

}  // namespace morva::blocks
