// The puzzle graph read from component values: fallbacks of every field, wires, the ids a node
// reads and its edges, gate ops, and the evaluation order with its ties and cycles.

#include "morva/morva-blocks/blocks/puzzles/puzzle_graph.h"

#include <gtest/gtest.h>

#include <cmath>

namespace morva::blocks {
namespace {

PuzzleNode node(PuzzleKind kind, std::string id, std::vector<std::string> inputs = {},
                std::string input = {}) {
    PuzzleNode n;
    n.kind = kind;
    n.id = std::move(id);
    n.inputs = std::move(inputs);
    n.input = std::move(input);
    // Each node gets a valid op, whatever its kind, so the gates built here need not set one.
    n.op = "or";
    return n;
}

TEST(PuzzleGraph, ValuesOfTheWrongTypeReadAsFallbacks) {
    // The list starts with an integer where an id belongs, and the loop reads it as every kind in
    // turn. The entity comes from the argument, so it is 9 whatever the values hold.
    const ValueList odd{Value::integer(3), Value::string("x"), Value::number(2),
                        Value::integer(1), Value::string("y"), Value::string("z")};
    for (std::size_t k = 0; k < puzzle_kind_count; ++k) {
        const PuzzleNode n = node_from_values(static_cast<PuzzleKind>(k), 9, odd);
        EXPECT_EQ(n.id, "") << k;
        EXPECT_FALSE(n.solved || n.saved) << k;
        EXPECT_EQ(n.entity, 9u);
    }
    const PuzzleNode timer =
        node_from_values(PuzzleKind::Timer, 1,
                         ValueList{Value::string("t"), Value::string("in"), Value::integer(2),
                                   Value::enumeration(7), Value::boolean(true), Value::number(5),
                                   Value::boolean(true), Value::boolean(false)});
    EXPECT_EQ(timer.input, "in");
    EXPECT_EQ(timer.seconds, 2.0);
    // Mode 7 names no timer mode and reads as clock. The integer 2 is accepted for the seconds,
    // unlike in f32_of, which refuses integers.
    EXPECT_EQ(timer.mode, TimerMode::clock);
    EXPECT_TRUE(timer.solved);
    EXPECT_FALSE(timer.saved);
    const PuzzleNode gate =
        node_from_values(PuzzleKind::Gate, 2,
                         ValueList{Value::string("g"), Value::string("and"),
                                   Value::list({Value::string("a"), Value::integer(4)})});
    // An input of another kind stays in the list as an empty id, so the list keeps its length and
    // the positions of its other entries.
    EXPECT_EQ(gate.inputs, (std::vector<std::string>{"a", ""}));
    const PuzzleNode sequence =
        node_from_values(PuzzleKind::Sequence, 3, ValueList{Value::string("s"), Value::integer(1)});
    // An integer in place of a list and a list that is missing both read as empty.
    EXPECT_TRUE(sequence.inputs.empty() && sequence.order.empty());
}

TEST(PuzzleGraph, WiresReadTheirActionValueAndSeconds) {
    const Wire w = wire_from_values(4, ValueList{Value::string("a"), Value::enumeration(9),
                                                 Value::vec3(1, 2, 3), Value::integer(2)});
    // An unknown action reads as event, but a missing one reads as open, as the bare wire below
    // shows.
    EXPECT_EQ(w.action, PuzzlesAction::event);
    EXPECT_EQ(w.value.z, 3.0f);
    EXPECT_EQ(w.seconds, 2.0f);
    const Wire bare = wire_from_values(4, ValueList{Value::string("a")});
    EXPECT_EQ(bare.action, PuzzlesAction::open);
    EXPECT_EQ(bare.seconds, 1.0f);  // a missing value reads as the declared default
    EXPECT_TRUE(wire_matches(bare, "a", PuzzlesAction::open, {0, 0, 0}));
    // NaN is unequal to itself, so a wire holding one matches neither its own value nor its own
    // copy. Code that looks a wire up by value has to expect that.
    Wire nan = bare;
    nan.value.x = std::nanf("");
    EXPECT_FALSE(wire_matches(nan, "a", PuzzlesAction::open, nan.value));
    EXPECT_FALSE(same_wire(nan, nan));
}

TEST(PuzzleGraph, InputsEdgesAndIndex) {
    PuzzleNode seq = node(PuzzleKind::Sequence, "s", {"a", "b"});
    seq.order = {"b", "a"};
    const std::vector<PuzzleNode> nodes{node(PuzzleKind::Lever, "a"), node(PuzzleKind::Lever, "a"),
                                        node(PuzzleKind::Timer, "t", {}, "a"), seq,
                                        node(PuzzleKind::Counter, "c", {}, "zz")};
    const NodeIndex index = index_nodes(nodes);
    // With two nodes called "a", the id leads to the first of them.
    EXPECT_EQ(index.at("a"), 0u);
    // The order's ids follow the inputs, and repeats are kept.
    EXPECT_EQ(node_inputs(nodes[3]), (std::vector<std::string>{"a", "b", "b", "a"}));
    EXPECT_EQ(node_inputs(nodes[2]), std::vector<std::string>{"a"});
    // The timer does name "a" as an input, but that gives no edge, which is what lets a loop
    // through a timer be ordered.
    EXPECT_TRUE(input_edges(nodes, index, 2).empty());  // a Timer has no edges
    // Of a, b, b, a only "a" is a node; it is read twice and gives position 0 twice, while the
    // unknown "b" is dropped.
    EXPECT_EQ(input_edges(nodes, index, 3), (std::vector<std::size_t>{0, 0}));
    EXPECT_TRUE(input_edges(nodes, index, 4).empty());  // an unknown id
}

TEST(PuzzleGraph, GateOps) {
    struct Case {
        const char* text;
        std::optional<GateOp> op;
    };
    using K = GateOp::Kind;
    // Blanks around the op and the number are ignored and a plus sign is allowed, so " count:  +3
    // " asks for 3. A count has to be at least 1, with nothing after its digits, and a number too
    // large for the integer type gives no op instead of wrapping.
    const Case cases[] = {
        {"and", GateOp{K::all}},
        {" or\t", GateOp{K::any}},
        {"not", GateOp{K::negate}},
        {"xor", GateOp{K::exclusive}},
        {"count:2", GateOp{K::count, 2}},
        {" count:  +3 ", GateOp{K::count, 3}},
        {"count:0", std::nullopt},
        {"count:-1", std::nullopt},
        {"count:", std::nullopt},
        {"count:2x", std::nullopt},
        {"AND", std::nullopt},
        {"count:99999999999999999999", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_gate_op(c.text), c.op) << c.text;
}

TEST(PuzzleGraph, TheEvaluationOrder) {
    // Independent nodes by id whatever their positions; a gate after its inputs; a node that
    // reads itself as if it did not.
    const std::vector<PuzzleNode> plain{node(PuzzleKind::Lever, "b"),
                                        node(PuzzleKind::Gate, "a", {"b", "a"}),
                                        node(PuzzleKind::Lever, "c"), node(PuzzleKind::Lever, "a")};
    // The gate's input "a" leads to the first node of that id, position 1, which is the gate
    // itself, so it waits for "b" alone. Lever a goes first, then b; that frees the gate, whose id
    // puts it before c.
    EXPECT_EQ(evaluation_order(plain), (std::vector<std::size_t>{3, 0, 1, 2}));
    // A cycle without a Timer comes last, by id; one through a Timer is no cycle.
    const std::vector<PuzzleNode> looped{
        node(PuzzleKind::Gate, "y", {"x"}), node(PuzzleKind::Gate, "x", {"y"}),
        node(PuzzleKind::Lever, "z"), node(PuzzleKind::Gate, "g", {"t"}),
        node(PuzzleKind::Timer, "t", {}, "g")};
    // At first t and z are free, and t is the smaller id. It frees g, which goes before z. Then x
    // and y, each waiting for the other, follow by id.
    EXPECT_EQ(evaluation_order(looped), (std::vector<std::size_t>{4, 3, 2, 1, 0}));
}

}  // namespace
}  // namespace morva::blocks
