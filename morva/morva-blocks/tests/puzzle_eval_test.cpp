// One puzzle evaluation after another over node lists, as pure tables: every kind, the three
// timer modes, gates, sequences, counters, latches, pulses and the order's ties.

#include "morva/morva-blocks/blocks/puzzles/puzzle_eval.h"

#include <gtest/gtest.h>

namespace morva::blocks {
namespace {

PuzzleNode make(PuzzleKind kind, std::string id) {
    PuzzleNode n;
    n.kind = kind;
    n.id = std::move(id);
    return n;
}
PuzzleNode lever(std::string id, bool on = false) {
    PuzzleNode n = make(PuzzleKind::Lever, std::move(id));
    n.on = on;
    return n;
}
PuzzleNode gate(std::string id, std::string op, std::vector<std::string> inputs) {
    PuzzleNode n = make(PuzzleKind::Gate, std::move(id));
    n.op = std::move(op);
    n.inputs = std::move(inputs);
    return n;
}
PuzzleNode timer(std::string id, std::string input, TimerMode mode, double seconds) {
    PuzzleNode n = make(PuzzleKind::Timer, std::move(id));
    n.input = std::move(input);
    n.mode = mode;
    n.seconds = seconds;
    return n;
}

// A puzzle over a node list, evaluated at 10 ticks a second.
struct Puzzle {
    explicit Puzzle(std::vector<PuzzleNode> list) : nodes(std::move(list)) {
        board.order = evaluation_order(nodes);
        board.index = index_nodes(nodes);
    }
    std::vector<PuzzleNode> nodes;
    Board board;
    int tick = 0;
    std::vector<std::int64_t> plates;
    PuzzleEvaluation last;

    /// One evaluation; the output of the node at `position`.
    bool step(std::size_t position = 0) {
        last = evaluate_puzzle(board, nodes, tick / 10.0, plates);
        ++tick;
        return last.outputs[position];
    }
    /// The outputs of `position` over `n` evaluations, as a string of 0 and 1.
    std::string run(int n, std::size_t position = 0) {
        std::string out;
        for (int i = 0; i < n; ++i) out += step(position) ? '1' : '0';
        return out;
    }
    NodeState& state(std::string_view id) { return node_state(board, id); }
};

TEST(PuzzleEval, AButtonHoldsForItsTimeAfterTheLatestPress) {
    PuzzleNode button = make(PuzzleKind::Button, "b");
    Puzzle p({button});
    p.state("b").pressed = true;
    EXPECT_EQ(p.run(3), "100");  // hold 0: on for the tick of the press only
    p.nodes[0].hold_seconds = 0.25;
    p.state("b").pressed = true;
    EXPECT_EQ(p.run(2), "11");
    p.state("b").pressed = true;  // pressed again while on: held from this press
    EXPECT_EQ(p.run(5), "11100");
}

TEST(PuzzleEval, LeversKeyholesAndPlatesFollowTheirReadings) {
    PuzzleNode key = make(PuzzleKind::Keyhole, "k");
    PuzzleNode plate = make(PuzzleKind::Plate, "p");
    plate.weight = 2;
    PuzzleNode light = make(PuzzleKind::Plate, "q");
    Puzzle p({lever("l", true), key, plate, light});
    p.plates = {0, 0, 1, 0};
    p.step();
    EXPECT_EQ(p.last.outputs, (std::vector<bool>{true, false, false, true}));  // weight 0: on
    p.nodes[1].used = true;
    p.plates[2] = 2;
    p.step();
    EXPECT_EQ(p.last.outputs, (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(p.last.changed, (std::vector<std::size_t>{1, 2}));
}

// A delay timer of 1 s at 10 ticks a second whose input turns on at tick 2: it starts timing a
// tick later and turns on 10 ticks after that.
TEST(PuzzleEval, ADelayTimerLagsItsInputByATick) {
    Puzzle p({lever("in"), timer("t", "in", TimerMode::delay, 1)});
    std::string out;
    for (int i = 0; i < 16; ++i) {
        p.nodes[0].on = i >= 2;
        out += p.step(1) ? '1' : '0';
    }
    EXPECT_EQ(out, "0000000000000111");
    EXPECT_EQ(p.last.display[1], 0);
    // Off again: the delay starts over.
    p.nodes[0].on = false;
    EXPECT_EQ(p.run(2, 1), "10");
    EXPECT_FALSE(p.state("t").since);
}

TEST(PuzzleEval, APulseTimerPulsesOncePerRise) {
    Puzzle p({lever("in", true), timer("t", "in", TimerMode::pulse, 0.3)});
    EXPECT_EQ(p.run(8, 1), "01110000");
    p.nodes[0].on = false;
    p.run(1, 1);
    p.nodes[0].on = true;
    EXPECT_EQ(p.run(5, 1), "01110");
}

TEST(PuzzleEval, AClockWithoutInputFlipsEverySeconds) {
    Puzzle p({timer("c", "", TimerMode::clock, 0.2)});
    EXPECT_EQ(p.run(9), "001100110");
    EXPECT_DOUBLE_EQ(p.last.display[0], 1.0);  // the next flip
}

TEST(PuzzleEval, Gates) {
    struct Case {
        const char* name;
        std::string op;
        std::vector<std::string> inputs;
        bool on;
    };
    const Case cases[] = {
        {"and of none", "and", {}, false},
        {"and", "and", {"on", "on2"}, true},
        {"and with one off", "and", {"on", "off"}, false},
        {"or", "or", {"off", "on"}, true},
        {"not of none", "not", {}, true},
        {"not", "not", {"on"}, false},
        {"xor of two", "xor", {"on", "on2"}, false},
        {"xor of one", "xor", {"on", "off"}, true},
        {"count twice the same", " count: 2 ", {"on", "on"}, true},
        {"count short", "count:3", {"on", "on2"}, false},
        {"count:0", "count:0", {"on"}, false},
        {"unknown id", "or", {"ghost"}, false},
        {"unknown op", "AND", {"on"}, false},
    };
    for (const Case& c : cases) {
        Puzzle p({gate("g", c.op, c.inputs), lever("on", true), lever("on2", true), lever("off")});
        EXPECT_EQ(p.step(), c.on) << c.name;
    }
}

std::string enter(const std::vector<std::string>& presses) {
    PuzzleNode seq = make(PuzzleKind::Sequence, "s");
    seq.inputs = {"a", "b", "c"};
    Puzzle p({seq, lever("a"), lever("b"), lever("c")});
    std::string out;
    for (const std::string& id : presses) {
        for (std::size_t i = 1; i <= 3; ++i) p.nodes[i].on = p.nodes[i].id == id;
        out += p.step() ? '1' : '0';
        for (std::size_t i = 1; i <= 3; ++i) p.nodes[i].on = false;
        p.step();
    }
    out += ' ' + std::to_string(p.state("s").progress);
    return out;
}

TEST(PuzzleEval, SequencesFallBackToTheLongestMatch) {
    EXPECT_EQ(enter({"a", "b", "a", "b", "c"}), "00001 3");
    EXPECT_EQ(enter({"a", "a", "b", "c"}), "0001 3");
    EXPECT_EQ(enter({"a", "b", "b"}), "000 0");
    EXPECT_EQ(enter({"a", "b"}), "00 2");
}

TEST(PuzzleEval, ASequenceStartsOverWhenItsOrderChanges) {
    PuzzleNode seq = make(PuzzleKind::Sequence, "s");
    seq.inputs = {"a", "b"};
    Puzzle p({seq, lever("a"), lever("b")});
    p.nodes[1].on = true;
    p.step();
    EXPECT_EQ(p.state("s").progress, 1u);
    p.nodes[0].order = {"b", "a"};
    p.step();
    EXPECT_EQ(p.state("s").progress, 0u);
    EXPECT_EQ(p.state("s").order_seen, (std::vector<std::string>{"b", "a"}));
}

TEST(PuzzleEval, ACounterCountsRisesToItsTarget) {
    PuzzleNode counter = make(PuzzleKind::Counter, "c");
    counter.input = "in";
    counter.target = 2;
    Puzzle p({counter, lever("in")});
    std::string out;
    for (bool on : {true, true, false, true, false}) {
        p.nodes[1].on = on;
        out += p.step() ? '1' : '0';
    }
    EXPECT_EQ(out, "00011");
    EXPECT_EQ(p.state("c").count, 2u);
}

TEST(PuzzleEval, LatchesAndPulsesOverrideTheValue) {
    Puzzle p({gate("g", "or", {"in"}), lever("in")});
    p.state("g").latch = true;
    EXPECT_EQ(p.run(2), "11");
    p.state("g").latch = false;
    p.state("g").pulse = true;
    EXPECT_EQ(p.run(3), "100");  // a latched-off node with a pending pulse: on once
    // A pulse waits while the computed value is on.
    p.state("g").latch.reset();
    p.nodes[1].on = true;
    p.state("g").pulse = true;
    EXPECT_EQ(p.run(2), "11");
    p.nodes[1].on = false;
    EXPECT_EQ(p.run(2), "10");
    EXPECT_EQ(p.last.changed, std::vector<std::size_t>{0});
}

// A gate fed by a timer fed by the gate: the timer reads the gate one tick late. Nodes in a
// cycle without a timer read each other's previous values.
TEST(PuzzleEval, CyclesReadThePreviousTick) {
    Puzzle loop({gate("g", "not", {"t"}), timer("t", "g", TimerMode::delay, 0.05)});
    EXPECT_EQ(loop.run(6), "110110");
    Puzzle ring({gate("x", "or", {"y", "in"}), gate("y", "or", {"x"}), lever("in", true)});
    ring.step();
    EXPECT_EQ(ring.last.outputs, (std::vector<bool>{true, true, true}));
    ring.nodes[2].on = false;
    EXPECT_EQ(ring.run(3), "111");  // each keeps the other on
    // A repeated id is never evaluated and shares the first one's state.
    Puzzle twins({lever("a", true), lever("a", false)});
    twins.step();
    EXPECT_EQ(twins.last.outputs, (std::vector<bool>{true, false}));
    twins.step();
    EXPECT_EQ(twins.last.outputs, (std::vector<bool>{true, true}));
}

}  // namespace
}  // namespace morva::blocks
