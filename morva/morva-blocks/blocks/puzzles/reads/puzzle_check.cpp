/*
 * Checks a world's puzzle nodes and wires and gathers what it finds as problems and warnings.
 * build_puzzle_graph reads the nodes, gives up early if there are too many, and collects the ids
 * before it judges any node, so an input may name a node that is read later. Each node then passes
 * through NodeCheck, whose methods append to one shared Findings; the cycle search and the wires
 * follow. check_puzzles_scene hands the result on to the scene's findings. The world is only read.
 */
#include "morva/morva-blocks/blocks/puzzles/reads/puzzle_check.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "lib/base/text.h"
#include "morva/morva-blocks/blocks/puzzles/reads/puzzles_context.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"

namespace morva::blocks {

using dravo::package::Issue;
using dravo::package::Issues;
using world::World;

namespace {

// None without a puzzles context or a `collide` field on Part; component_field then answers none
// as well, and the collide warning is left out.
std::optional<FieldPlace> collide_place(const world::World& world) {
    const PuzzlesContext* c = puzzles_context(world);
    return c ? c->part_collide : std::nullopt;
}

// Shared by reference between NodeCheck and find_cycle, so the entries stand in the order the
// steps ran.
struct Findings {
    Issues problems;
    Issues warnings;
};

bool uses(const World& world, std::string_view block) {
    return find_config(world.blocks, block) != nullptr;
}

// The kinds that are worked by aiming at them, the same three that input_component looks for. A
// Plate is stood on, so it isn't among them.
bool is_input_kind(PuzzleKind kind) {
    return kind == PuzzleKind::Button || kind == PuzzleKind::Lever || kind == PuzzleKind::Keyhole;
}

// The field an issue about a node's inputs points at.
std::string_view inputs_field(PuzzleKind kind) {
    // Timer and Counter records hold a single `input`, Gate and Sequence a list.
    return kind == PuzzleKind::Timer || kind == PuzzleKind::Counter ? "input" : "inputs";
}

// Capitals don't pass: "lever_2" is a valid key, "Lever_2" fails at its first character.
bool key_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

bool is_item(const World& world, std::string_view id) {
    for (const auto& item : world.items) {
        if (item.id == id) return true;
    }
    return false;
}

// The rules for one node at a time. It holds references, so the world, the id set and the findings
// must outlive it, and `ids` must be complete before known_inputs runs.
struct NodeCheck {
    const World& world;
    const std::set<std::string, std::less<>>& ids;
    Findings& out;

    void problem(const PuzzleNode& node, std::string_view field, std::string message) {
        out.problems.push_back(
            {puzzle_issue_path(world, node.entity, puzzle_kind_name(node.kind), field),
             std::move(message)});
    }
    void warning(const PuzzleNode& node, std::string_view field, std::string message) {
        out.warnings.push_back(
            {puzzle_issue_path(world, node.entity, puzzle_kind_name(node.kind), field),
             std::move(message)});
    }

    // Warns about buttons, levers, plates and keyholes that no player can work. The four kinds
    // driven by other nodes leave at once, as they need no body in the world. Where the Part kind
    // itself isn't resolved, the node is warned about just as if its entity had no Part.
    void pressable(const PuzzleNode& node) {
        const std::string_view name = puzzle_kind_name(node.kind);
        if (node.kind == PuzzleKind::Timer || node.kind == PuzzleKind::Gate ||
            node.kind == PuzzleKind::Sequence || node.kind == PuzzleKind::Counter)
            return;
        const auto part = world::kind_of(world, &PuzzlesContext::part);
        if (!part || !world::has_component(world, node.entity, *part)) {
            warning(node, "id",
                    fmt::format("a {} without a Part can't be pressed or stood on; only scripts "
                                "can set it",
                                name));
        }
        if (!is_input_kind(node.kind)) return;
        const auto collide = component_field(world, node.entity, collide_place(world));
        // Only a definite false warns. as_bool gives an optional, so an absent field or a value of
        // another type stays silent.
        if (collide && collide->as_bool() && !*collide->as_bool()) {
            warning(node, "id",
                    fmt::format("a {} on a Part with collide = false can't be aimed at, so it "
                                "can't be pressed",
                                name));
        }
    }

    void saved(const PuzzleNode& node) {
        if (!node.saved) return;
        if (!uses(world, "save")) {
            warning(node, "saved",
                    "a saved node needs the save block to keep its state; add [blocks.save]");
        }
        // The id's characters matter only for saved nodes, since those become world keys. An empty
        // id passes this loop and is reported by build_puzzle_graph instead.
        for (char c : node.id) {
            if (key_char(c)) continue;
            problem(node, "saved",
                    fmt::format("a saved node's id becomes the world key puzzle.<id>: use a-z, "
                                "0-9 and _ (\"{}\")",
                                node.id));
            // One report a node is enough, as the message quotes the whole id.
            break;
        }
    }

    // Checks what the field tables can't express. A Keyhole, Timer, Gate or Counter gets at most
    // one finding, because its branches exclude each other; a Sequence can get one for having no
    // inputs and one more for each stray entry of its order.
    void kind_rules(const PuzzleNode& node) {
        switch (node.kind) {
            case PuzzleKind::Keyhole:
                if (!uses(world, "inventory")) {
                    problem(node, "item",
                            "a keyhole needs the inventory block (keys are items); add "
                            "[blocks.inventory]");
                } else if (node.item.empty()) {
                    problem(node, "item", "a keyhole needs an item");
                } else if (!is_item(world, node.item)) {
                    warning(node, "item",
                            fmt::format("no [[items]] entry \"{}\": the prompt and the item bar "
                                        "show its id",
                                        node.item));
                }
                break;
            case PuzzleKind::Timer:
                if (node.input.empty() && node.mode != TimerMode::clock)
                    problem(node, "input",
                            "a delay or pulse timer needs an input (only a clock runs alone)");
                break;
            case PuzzleKind::Gate: {
                const auto op = parse_gate_op(node.op);
                // Tested before the general rule for empty inputs, so a not gate without inputs is
                // told that it takes exactly one, not 0.
                if (op && op->kind == GateOp::Kind::negate) {
                    if (node.inputs.size() != 1) {
                        problem(node, "inputs",
                                fmt::format("a not gate takes exactly one input, not {}",
                                            node.inputs.size()));
                    }
                } else if (!op) {
                    problem(
                        node, "op",
                        fmt::format("unknown op \"{}\": and, or, not, xor or count:N", node.op));
                } else if (node.inputs.empty()) {
                    problem(node, "inputs", "a gate needs inputs");
                } else if (op->kind == GateOp::Kind::count && node.inputs.size() < op->n) {
                    // For count:3 with two inputs, 2 < 3 holds and the gate can't turn on. The
                    // wiring is still well formed, hence a warning; an empty list was caught above
                    // as a problem.
                    warning(node, "op",
                            fmt::format("count:{} of {} inputs is never true", op->n,
                                        node.inputs.size()));
                }
                break;
            }
            case PuzzleKind::Sequence:
                if (node.inputs.empty()) problem(node, "inputs", "a sequence needs inputs");
                // Membership is all that counts: with inputs a and b the order a, b, a passes,
                // while a, c reports c. An empty order passes too.
                for (const std::string& entry : node.order) {
                    if (!holds_text(node.inputs, entry)) {
                        problem(
                            node, "order",
                            fmt::format("\"{}\" is in the order but not among the inputs", entry));
                    }
                }
                break;
            case PuzzleKind::Counter:
                if (node.input.empty()) problem(node, "input", "a counter needs an input");
                break;
            default:
                break;
        }
    }

    // A node's own id is in the set, so a node wired to itself passes here and is left to the
    // cycle search.
    void known_inputs(const PuzzleNode& node) {
        for (const std::string& id : node_inputs(node)) {
            if (!ids.contains(id))
                problem(node, inputs_field(node.kind),
                        fmt::format("no puzzle node has the id \"{}\"", id));
        }
    }
};

// The first wiring cycle, searched depth first from each unseen node in reading order with an
// explicit stack; reported once, at the first node bearing the cycle's first id.
void find_cycle(const World& world, std::span<const PuzzleNode> nodes, Findings& out) {
    // `open` nodes are on the current path, `done` nodes have had all their edges followed. An
    // edge to an open node closes a cycle; an edge to a done one can't, so it is skipped.
    enum class Mark : std::uint8_t { unseen, open, done };
    const NodeIndex index = index_nodes(nodes);
    std::vector<Mark> marks(nodes.size(), Mark::unseen);
    // One step of the path. `next` is the edge to follow when the search returns to this node,
    // which lets the loop do without recursion, however long a chain is.
    struct Frame {
        std::size_t node;
        std::vector<std::size_t> edges;
        std::size_t next = 0;
    };
    for (std::size_t start = 0; start < nodes.size(); ++start) {
        if (marks[start] != Mark::unseen) continue;
        std::vector<Frame> path;
        marks[start] = Mark::open;
        path.push_back({start, input_edges(nodes, index, start)});
        while (!path.empty()) {
            Frame& top = path.back();
            if (top.next == top.edges.size()) {
                marks[top.node] = Mark::done;
                path.pop_back();
                continue;
            }
            // `next` moves on before the edge is followed, so coming back to this frame doesn't
            // take the same edge again.
            const std::size_t to = top.edges[top.next++];
            if (marks[to] == Mark::done) continue;
            if (marks[to] == Mark::unseen) {
                marks[to] = Mark::open;
                // The push may reallocate `path` and leave `top` dangling, so the loop starts over
                // and takes the back anew.
                path.push_back({to, input_edges(nodes, index, to)});
                continue;
            }
            // The cycle is the part of the path from `to` onward; the nodes before it merely lead
            // there. With the path a, b, c, d and an edge from d to b, the ring reads b -> c -> d
            // -> b. A node wired to itself gives a -> a.
            std::vector<std::string> ring;
            bool in_ring = false;
            for (const Frame& frame : path) {
                in_ring = in_ring || frame.node == to;
                if (in_ring) ring.push_back(nodes[frame.node].id);
            }
            ring.push_back(nodes[to].id);
            const PuzzleNode& first = nodes[index.at(ring.front())];
            out.problems.push_back(
                {puzzle_issue_path(world, first.entity, puzzle_kind_name(first.kind),
                                   inputs_field(first.kind)),
                 fmt::format("wiring cycle {}; put a Timer in it to break it",
                             fmt::join(ring, " -> "))});
            return;
        }
    }
}

}  // namespace

// Entity ids count from 1 and the scene's array from 0: a field `op` of a Gate on entity 3 named
// "exit" gives scene.json: entities[2] ("exit").Gate.op. Without a name it is entity 3.Gate.op. Id
// 0 is held at index 0 instead of going below it.
std::string puzzle_issue_path(const World& world, ScriptId entity, std::string_view component,
                              std::string_view field) {
    const auto name = world::entity_name(world, entity);
    const std::string label =
        name ? fmt::format("scene.json: entities[{}] (\"{}\")", entity == 0 ? 0 : entity - 1, *name)
             : fmt::format("entity {}", entity);
    return fmt::format("{}.{}.{}", label, component, field);
}

std::pair<Issues, Issues> build_puzzle_graph(const World& world) {
    Findings out;
    const std::vector<PuzzleNode> nodes = read_puzzle_nodes(world);
    const std::int64_t max_nodes = puzzles_settings(world).max_nodes;
    // With a limit of 512 and 513 nodes this is the sole finding, and neither the nodes nor the
    // wires are looked at further. The size is cast because the setting is signed.
    if (static_cast<std::int64_t>(nodes.size()) > max_nodes) {
        out.problems.push_back(
            {"tovlen.toml: blocks.puzzles.settings.max_nodes",
             fmt::format("{} puzzle nodes; at most {}", nodes.size(), max_nodes)});
        return {std::move(out.problems), {}};
    }
    std::set<std::string, std::less<>> ids;
    for (const PuzzleNode& node : nodes) ids.insert(node.id);

    NodeCheck check{world, ids, out};
    // The first node to bear each id. The pointers go into `nodes`, which must not grow or be
    // reordered while they are in use.
    std::map<std::string, const PuzzleNode*, std::less<>> holders;
    for (const PuzzleNode& node : nodes) {
        if (base::trim_white_space(node.id).empty()) {
            check.problem(node, "id", "a puzzle node needs an id");
        } else if (const auto earlier = holders.find(node.id); earlier != holders.end()) {
            // The later node is the one reported. A third node with the id also names the first,
            // because a repeat never replaces the holder. Both kinds of id problem still let the
            // other checks run on the node.
            check.problem(
                node, "id",
                fmt::format("the id \"{}\" is already the {} on entity {}", node.id,
                            puzzle_kind_name(earlier->second->kind), earlier->second->entity));
        } else {
            holders.emplace(node.id, &node);
        }
        check.pressable(node);
        check.saved(node);
        check.kind_rules(node);
        check.known_inputs(node);
    }
    find_cycle(world, nodes, out);
    for (const Wire& wire : read_wires(world)) {
        if (!ids.contains(wire.input)) {
            out.problems.push_back({puzzle_issue_path(world, wire.part, "Wired", "input"),
                                    fmt::format("no puzzle node has the id \"{}\"", wire.input)});
        }
        // The action's number picks its name, so the array has to keep the order of the enum.
        const std::string_view action = puzzles_action_names[static_cast<std::size_t>(wire.action)];
        // An empty result means the entity can carry out the action.
        if (auto message = check_wire_target(world, wire.part, action))
            out.problems.push_back(
                {puzzle_issue_path(world, wire.part, "Wired", "action"), std::move(*message)});
    }
    return {std::move(out.problems), std::move(out.warnings)};
}

// The block's config goes unused, since the settings are read through the world. Findings are
// appended, so what `out` already holds stays.
void check_puzzles_scene(const world::World& world, const BlockConfig&, SceneFindings& out) {
    auto [problems, warnings] = build_puzzle_graph(world);
    std::ranges::move(problems, std::back_inserter(out.errors));
    std::ranges::move(warnings, std::back_inserter(out.warnings));
}

}  // namespace morva::blocks
