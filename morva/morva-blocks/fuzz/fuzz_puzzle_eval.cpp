// Puzzle node lists decoded from fuzzer bytes (ids from a small set, so that inputs name nodes,
// repeat ids and close cycles; any kind, op, mode, weight, time and order), evaluated over a
// few ticks at random times with random latches and pulses. No list may crash or hang; the
// evaluation order is a permutation of the positions; every output is reported per position.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/puzzles/puzzle_eval.h"

namespace {

using namespace morva::blocks;

// Reading past the end yields zeros instead of failing, so a decoder never has to check the size
// and a short input still gives whole nodes.
struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::uint8_t next() { return size ? (--size, *data++) : 0; }
    // Joins eight bytes, the first one highest, and copies the bits into a double. Any bit pattern
    // can come out, NaN, infinities and negative values included.
    double number() {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits = bits << 8 | next();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
};

// The list holds "a" twice, so two of the seven remainders give it and repeated ids turn up more
// often. The empty and the blank id are there as edge cases.
std::string id(Bytes& in) {
    static const char* ids[] = {"a", "b", "c", "d", "", " ", "a"};
    return ids[in.next() % 7];
}

std::vector<std::string> ids(Bytes& in) {
    std::vector<std::string> out;
    for (int n = in.next() % 5; n > 0; --n) out.push_back(id(in));
    return out;
}

PuzzleNode node(Bytes& in) {
    static const char* ops[] = {"and", "or", "not", "xor", "count:2", " count: +1", "count:0", "?"};
    PuzzleNode n;
    n.kind = static_cast<PuzzleKind>(in.next() % puzzle_kind_count);
    n.id = id(in);
    n.on = in.next() & 1;
    n.used = in.next() & 1;
    // The signed cast lets weights go below zero: byte 255 becomes -1.
    n.weight = static_cast<std::int8_t>(in.next());
    // One byte picks the form of the time, either a raw double or a plain value in tenths from 0
    // to 25.5.
    n.hold_seconds = in.next() & 1 ? in.number() : in.next() / 10.0;
    n.seconds = in.next() & 1 ? in.number() : in.next() / 20.0;
    n.mode = static_cast<TimerMode>(in.next() % 3);
    n.target = static_cast<std::int8_t>(in.next());
    n.op = ops[in.next() % 8];
    n.input = id(in);
    n.inputs = ids(in);
    n.order = ids(in);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in{data, size};
    std::vector<PuzzleNode> nodes;
    for (int n = in.next() % 12; n > 0; --n) nodes.push_back(node(in));
    Board board;
    // Order and index are built once from the list. The tick loop below writes only `on` in the
    // nodes, so the ids and inputs behind both are left as they were.
    board.order = evaluation_order(nodes);
    board.index = index_nodes(nodes);
    std::vector<bool> seen(nodes.size(), false);
    // Equal size, positions in range and no repeat together prove a permutation. The range test
    // must come first, since it guards the read of `seen[p]`.
    if (board.order.size() != nodes.size()) std::abort();
    for (std::size_t p : board.order) {
        if (p >= nodes.size() || seen[p]) std::abort();
        seen[p] = true;
    }
    double now = 0;
    // Stops early once the bytes run out, as further ticks would decode nothing but zeros.
    for (int tick = 0; tick < 8 && in.size > 0; ++tick) {
        // An odd byte jumps to a raw time, which may lie in the past or be NaN. An even one steps
        // forward by 0 to 8.5 from the next byte.
        now = in.next() & 1 ? in.number() : now + in.next() / 30.0;
        std::vector<std::int64_t> plates(nodes.size());
        for (auto& count : plates) count = in.next() % 4;
        // The empty test also keeps the modulo below from dividing by zero.
        if (!nodes.empty() && (in.next() & 1)) {
            NodeState& state = node_state(board, nodes[in.next() % nodes.size()].id);
            switch (in.next() % 4) {
                case 0:
                    state.latch = in.next() & 1;
                    break;
                case 1:
                    state.pulse = true;
                    break;
                case 2:
                    state.pressed = true;
                    break;
                default:
                    state.latch.reset();
                    break;
            }
        }
        const PuzzleEvaluation eval = evaluate_puzzle(board, nodes, now, plates);
        if (eval.outputs.size() != nodes.size() || eval.display.size() != nodes.size())
            std::abort();
        for (std::size_t p : eval.changed) {
            if (p >= nodes.size()) std::abort();
        }
        // New `on` values take effect at the next tick's evaluation.
        for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i].on = in.next() & 1;
    }
    return 0;
}
