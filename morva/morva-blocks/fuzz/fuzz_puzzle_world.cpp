// A world of the puzzles, doors, inventory, save and optics blocks on real physics, filled from
// fuzzer bytes with parts holding node components, `Wired`, mirrors, receivers and beam
// sources of any values. The load check, a few puzzle ticks and beam traces with any numbers
// may not crash or hang, and the check reports a wiring cycle exactly when the graph has one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "morva/morva-blocks/block_list.h"
#include "morva/morva-blocks/blocks/optics/live/optics_trace.h"
#include "morva/morva-blocks/blocks/puzzles/live/puzzle_tick.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/blocks/puzzles/reads/puzzle_check.h"
#include "morva/morva-blocks/blocks/puzzles/reads/puzzles_context.h"
#include "morva/morva-physics/physics_world.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/scene/parts_builder.h"

namespace {

using namespace morva;
using blocks::Value;
using blocks::ValueList;

// Once the bytes are used up, every read gives zero, so the world can be filled to the end from an
// input of any length, even none.
struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::uint8_t next() { return size ? (--size, *data++) : 0; }
    // Four bytes, first one highest, become the bits of a float, so NaN and infinities reach the
    // vectors and numbers built from it.
    float number() {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits = bits << 8 | next();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
};

Value text(Bytes& in) {
    static const char* texts[] = {"a",       "b",  "c",   "",     "Door1",
                                  "count:1", "or", "not", "open", "show"};
    return Value::string(texts[in.next() % 10]);
}

// One byte picks the type and later ones the content, without regard to the field the value will
// land in. Lists hold two texts and do not nest, which bounds the depth.
Value value(Bytes& in) {
    switch (in.next() % 7) {
        case 0:
            return Value::boolean(in.next() & 1);
        case 1:
            return Value::integer(static_cast<std::int8_t>(in.next()));
        case 2:
            return Value::number(in.number());
        case 3:
            return Value::vec3(in.number(), in.number(), in.number());
        case 4:
            return Value::enumeration(in.next() % 8);
        case 5:
            return Value::list({text(in), text(in)});
        default:
            return text(in);
    }
}

// Takes all the bound core blocks but only six from the catalog, each with its default settings.
// Nothing here depends on the input, so each run starts from the same setup.
world::World fuzz_world() {
    std::vector<blocks::BlockConfig> configs;
    for (blocks::BlockDescriptor& d : blocks::bound_core_blocks())
        configs.push_back(world::block_config_defaults(std::move(d)));
    for (blocks::BlockDescriptor& d : blocks::bound_catalog()) {
        for (const char* name : {"currency", "inventory", "save", "doors", "puzzles", "optics"}) {
            if (d.name == name) configs.push_back(world::block_config_defaults(std::move(d)));
        }
    }
    auto made = world::new_world({}, std::move(configs), physics::new_physics_world());
    // The configuration is fixed, so a failure here means a broken setup and not an odd input.
    // Aborting keeps it from passing unnoticed.
    if (!made) std::abort();
    made->parts_builder = world::scene::build_parts;
    blocks::install_block_world(*made);
    return std::move(*made);
}

// Whether the graph of the node list (self edges included) has a cycle.
bool has_cycle(const std::vector<blocks::PuzzleNode>& nodes) {
    // Counts the inputs of each node and, the other way round, lists its users. An input that
    // appears twice among the edges adds two to the count and two user entries, so the later
    // decrements still balance.
    const blocks::NodeIndex index = blocks::index_nodes(nodes);
    std::vector<std::size_t> in_count(nodes.size(), 0);
    std::vector<std::vector<std::size_t>> users(nodes.size());
    for (std::size_t p = 0; p < nodes.size(); ++p) {
        for (std::size_t d : blocks::input_edges(nodes, index, p)) {
            ++in_count[p];
            users[d].push_back(p);
        }
    }
    std::vector<std::size_t> ready;
    for (std::size_t p = 0; p < nodes.size(); ++p) {
        if (in_count[p] == 0) ready.push_back(p);
    }
    std::size_t taken = 0;
    // Takes nodes whose inputs have all been taken and releases their users. With a reading b and
    // b reading a, both counts start at 1, nothing is ever ready and 0 of 2 are taken. A self edge
    // blocks its node likewise.
    while (!ready.empty()) {
        const std::size_t p = ready.back();
        ready.pop_back();
        ++taken;
        for (std::size_t u : users[p]) {
            if (--in_count[u] == 0) ready.push_back(u);
        }
    }
    // Nodes fed by a cycle stay untaken too, so this tells that a cycle exists, not which nodes
    // form it.
    return taken < nodes.size();
}

}  // namespace

// `kinds` has 13 entries, which the modulo below must match. Each name also has to be registered
// by a block that `fuzz_world` takes in, because the lookup result is dereferenced directly.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* kinds[] = {"Button", "Lever",    "Plate",     "Keyhole", "Timer",
                                  "Gate",   "Sequence", "Counter",   "Wired",   "Door",
                                  "Mirror", "Receiver", "BeamSource"};
    Bytes in{data, size};
    // A new world for each input keeps state from leaking between runs, so a failing input can be
    // replayed alone.
    world::World w = fuzz_world();
    // At most 15 parts, on whole x from 0 to 7 and z from 0 to -7 at one height, so several may
    // share a place.
    for (int n = in.next() % 16; n > 0; --n) {
        ValueList part{Value::enumeration(0), Value::vec3(1, 1, 1)};
        auto made = world::apply_world_op(
            w, world::op::Spawn{{{*world::component_by_name(w.registry, "Transform"),
                                  {Value::vec3(in.next() % 8, 1, -float(in.next() % 8))}},
                                 {*world::component_by_name(w.registry, "Part"), part}}});
        // Both levels are tested because `**made` below needs a successful call that also holds a
        // result. A part that was not made is skipped and the run goes on.
        if (!made || !*made) continue;
        // Counting down to zero inclusive gives one to three components: a remainder of 2 runs for
        // 2, 1 and 0. A kind may be drawn twice for the same part.
        for (int c = in.next() % 3; c >= 0; --c) {
            const auto kind = world::component_by_name(w.registry, kinds[in.next() % 13]);
            ValueList values;
            // Zero to eight values, whatever the component expects. The outcome of setting them is
            // ignored, as a refusal is a fine answer here.
            for (int v = in.next() % 9; v > 0; --v) values.push_back(value(in));
            (void)world::apply_world_op(w, world::op::SetComponent{**made, *kind, values});
        }
    }
    // Runs before any tick, so the check and `has_cycle` both look at the world as it was filled.
    const auto [problems, warnings] = blocks::build_puzzle_graph(w);
    bool cycle_found = false;
    // Cycles are recognised by the start of the message, so rewording it in the check means
    // changing this text as well.
    for (const auto& issue : problems) cycle_found |= issue.message.starts_with("wiring cycle");
    // Fails both ways, on a missed cycle and on one reported without cause.
    if (cycle_found != has_cycle(blocks::read_puzzle_nodes(w))) std::abort();

    // Ticks run even when a cycle was found, since evaluation has to end on such graphs too.
    for (int tick = 0; tick < 4; ++tick) {
        blocks::puzzles_evaluate(w);
        world::run_block_systems(w, 1);
        ++w.tick;
    }
    // Up to four rounds while bytes remain. Origins and directions are raw floats, and entity
    // numbers from 0 to 19 need not belong to a spawned part. Results are dropped, as only
    // returning at all matters.
    for (int n = 0; n < 4 && in.size > 0; ++n) {
        ValueList options{
            Value::number(in.number()), Value::integer(static_cast<std::int8_t>(in.next())),
            Value::list({Value::entity(in.next() % 20)}), Value::boolean(in.next() & 1)};
        (void)blocks::optics_trace_call(w, {Value::vec3(in.number(), in.number(), in.number()),
                                            Value::vec3(in.number(), in.number(), in.number()),
                                            Value::list({Value::list(std::move(options))})});
        (void)blocks::optics_path_call(w, {Value::entity(in.next() % 20)});
    }
    return 0;
}
