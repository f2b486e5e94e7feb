#pragma once
// The puzzle graph as the puzzles block reads it afresh from the scene: one `PuzzleNode` per
// entity holding a node component (kinds in a fixed order, entities ascending within a kind)
// and one `Wire` per part holding `Wired`; the id index (the first node of each id), the ids a
// node reads, the graph's edges (a Timer has none: its time breaks any loop through it), gate
// ops, and the order in which one tick evaluates the nodes. Readers never fail: a value of the
// wrong type, or a missing one, reads as its record's default.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The node kinds, in reading order.
enum class PuzzleKind : std::uint8_t {
    Button = 0,
    Lever = 1,
    Plate = 2,
    Keyhole = 3,
    Timer = 4,
    Gate = 5,
    Sequence = 6,
    Counter = 7,
};
inline constexpr std::size_t puzzle_kind_count = 8;
/// The component name of each kind.
inline constexpr std::array<std::string_view, puzzle_kind_count> puzzle_kind_names = {
    "Button", "Lever", "Plate", "Keyhole", "Timer", "Gate", "Sequence", "Counter"};
static_assert(puzzle_kind_names.size() == puzzle_kind_count);

/// The component name of a kind.
std::string_view puzzle_kind_name(PuzzleKind kind);

/// How a Timer turns its input into its output.
enum class TimerMode : std::uint8_t { delay = 0, pulse = 1, clock = 2 };

/// What a wired part does while its node is on.
enum class PuzzlesAction : std::uint8_t {
    open = 0,
    light = 1,
    show = 2,
    hide = 3,
    enable = 4,
    event = 5
};
inline constexpr std::size_t puzzles_action_count = 6;
inline constexpr std::array<std::string_view, puzzles_action_count> puzzles_action_names = {
    "open", "light", "show", "hide", "enable", "event"};
static_assert(puzzles_action_names.size() == puzzles_action_count);

/// The action of exactly that name.
std::optional<PuzzlesAction> puzzles_action_by_name(std::string_view name);

/// One node of the graph; the fields past `saved` hold only for their kinds.
struct PuzzleNode {
    std::string id;
    PuzzleKind kind = PuzzleKind::Button;
    ScriptId entity = 0;
    bool solved = false;
    bool saved = false;
    /// Button (s).
    double hold_seconds = 0;
    /// Lever.
    bool on = false;
    /// Plate.
    std::int64_t weight = 0;
    /// Keyhole.
    std::string item;
    bool consume = false;
    bool used = false;
    /// Timer and Counter.
    std::string input;
    /// Timer (s).
    double seconds = 0;
    TimerMode mode = TimerMode::delay;
    /// Counter.
    std::int64_t target = 0;
    /// Gate.
    std::string op;
    /// Gate and Sequence.
    std::vector<std::string> inputs;
    /// Sequence.
    std::vector<std::string> order;
    bool operator==(const PuzzleNode&) const = default;
};

/// One wired part.
struct Wire {
    ScriptId part = 0;
    std::string input;
    PuzzlesAction action = PuzzlesAction::open;
    schema::Vec3 value;
    /// How long the part's movement takes (s).
    float seconds = 0;
};

/// Every field of two wires equal, numbers as numbers (a NaN never equals).
bool same_wire(const Wire& a, const Wire& b);

/// The node an entity's component values describe.
PuzzleNode node_from_values(PuzzleKind kind, ScriptId entity, std::span<const Value> values);

/// The same read into a node that keeps the room of its texts and lists (every field rewritten):
/// what a tick reads into the nodes it kept from the last.
void read_node(PuzzleNode& node, PuzzleKind kind, ScriptId entity, std::span<const Value> values);

/// The wire a part's `Wired` values describe: an action index above 5 reads as `event`.
Wire wire_from_values(ScriptId part, std::span<const Value> values);

/// The same read into a wire that keeps the room of its input text.
void read_wire_values(Wire& wire, ScriptId part, std::span<const Value> values);

/// The ids a node reads, repeats kept: a Timer's or Counter's `input` when not empty, a Gate's
/// `inputs`, a Sequence's `inputs` then its `order`; none for the input kinds.
std::vector<std::string> node_inputs(const PuzzleNode& node);

/// Node id to the position of the first node bearing it.
using NodeIndex = std::map<std::string, std::size_t, std::less<>>;

NodeIndex index_nodes(std::span<const PuzzleNode> nodes);

/// The positions of the ids the node at `position` reads, in `node_inputs` order, unknown ids
/// left out; none at all for a Timer.
std::vector<std::size_t> input_edges(std::span<const PuzzleNode> nodes, const NodeIndex& index,
                                     std::size_t position);

/// Whether the wire has that input (same bytes), action and value (x, y, z equal; NaN never).
bool wire_matches(const Wire& wire, std::string_view input, PuzzlesAction action,
                  schema::Vec3 value);

/// A Gate's parsed `op`.
struct GateOp {
    enum class Kind : std::uint8_t { all, any, negate, exclusive, count };
    Kind kind = Kind::all;
    /// For `count`: at least this many inputs on (1 or more).
    std::uint64_t n = 0;
    bool operator==(const GateOp&) const = default;
};

/// "and", "or", "not", "xor" or "count:" and a whole number N of 1 or more (an optional "+";
/// fitting 64 bits), the text and the number each trimmed of white space; none otherwise.
std::optional<GateOp> parse_gate_op(std::string_view text);

/// The evaluation order: a topological order of the positions in which every node comes after
/// the nodes it reads this tick (ties by id, byte by byte, then position); nodes left in a
/// cycle without a Timer come last, sorted the same way.
std::vector<std::size_t> evaluation_order(std::span<const PuzzleNode> nodes);

/// The world key of a saved node: "puzzle." and its id.
std::string puzzle_world_key(std::string_view id);

}  // namespace morva::blocks
