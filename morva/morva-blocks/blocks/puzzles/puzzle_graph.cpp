#include "morva/morva-blocks/blocks/puzzles/puzzle_graph.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <utility>

#include "lib/base/float_narrow.h"
#include "lib/base/text.h"
#include "morva/morva-blocks/blocks/puzzles/puzzle_records.h"

namespace morva::blocks {

std::string_view puzzle_kind_name(PuzzleKind kind) {
    return puzzle_kind_names[static_cast<std::size_t>(kind)];
}

std::optional<PuzzlesAction> puzzles_action_by_name(std::string_view name) {
    for (std::size_t i = 0; i < puzzles_action_count; ++i) {
        if (puzzles_action_names[i] == name) return static_cast<PuzzlesAction>(i);
    }
    return std::nullopt;
}

bool same_wire(const Wire& a, const Wire& b) {
    return a.part == b.part && a.input == b.input && a.action == b.action &&
           a.value.x == b.value.x && a.value.y == b.value.y && a.value.z == b.value.z &&
           a.seconds == b.seconds;
}

namespace {

// The parts every node kind's record has.
template <typename R>
void take_common(PuzzleNode& node, R& record) {
    node.id = std::move(record.id);
    node.solved = record.solved;
    node.saved = record.saved;
}

}  // namespace

PuzzleNode node_from_values(PuzzleKind kind, ScriptId entity, std::span<const Value> values) {
    PuzzleNode node;
    node.kind = kind;
    node.entity = entity;
    switch (kind) {
        case PuzzleKind::Button: {
            ButtonRecord r = read_record<ButtonRecord>(values);
            node.hold_seconds = r.hold_seconds;
            take_common(node, r);
            break;
        }
        case PuzzleKind::Lever: {
            LeverRecord r = read_record<LeverRecord>(values);
            node.on = r.on;
            take_common(node, r);
            break;
        }
        case PuzzleKind::Plate: {
            PlateRecord r = read_record<PlateRecord>(values);
            node.weight = r.weight;
            take_common(node, r);
            break;
        }
        case PuzzleKind::Keyhole: {
            KeyholeRecord r = read_record<KeyholeRecord>(values);
            node.item = std::move(r.item);
            node.consume = r.consume;
            node.used = r.used;
            take_common(node, r);
            break;
        }
        case PuzzleKind::Timer: {
            TimerRecord r = read_record<TimerRecord>(values);
            node.input = std::move(r.input);
            node.seconds = r.seconds;
            node.mode = r.mode == 0   ? TimerMode::delay
                        : r.mode == 1 ? TimerMode::pulse
                                      : TimerMode::clock;
            take_common(node, r);
            break;
        }
        case PuzzleKind::Gate: {
            GateRecord r = read_record<GateRecord>(values);
            node.op = std::move(r.op);
            node.inputs = std::move(r.inputs);
            take_common(node, r);
            break;
        }
        case PuzzleKind::Sequence: {
            SequenceRecord r = read_record<SequenceRecord>(values);
            node.inputs = std::move(r.inputs);
            node.order = std::move(r.order);
            take_common(node, r);
            break;
        }
        case PuzzleKind::Counter: {
            CounterRecord r = read_record<CounterRecord>(values);
            node.input = std::move(r.input);
            node.target = r.target;
            take_common(node, r);
            break;
        }
    }
    return node;
}

Wire wire_from_values(ScriptId part, std::span<const Value> values) {
    WiredRecord r = read_record<WiredRecord>(values);
    Wire wire;
    wire.part = part;
    wire.input = std::move(r.input);
    wire.action = static_cast<PuzzlesAction>(std::min<std::uint16_t>(r.action, 5));
    wire.value = r.value;
    wire.seconds = base::narrow_to_f32(r.seconds);
    return wire;
}

std::vector<std::string> node_inputs(const PuzzleNode& node) {
    switch (node.kind) {
        case PuzzleKind::Timer:
        case PuzzleKind::Counter:
            if (node.input.empty()) return {};
            return {node.input};
        case PuzzleKind::Gate:
            return node.inputs;
        case PuzzleKind::Sequence: {
            std::vector<std::string> ids = node.inputs;
            ids.insert(ids.end(), node.order.begin(), node.order.end());
            return ids;
        }
        default:
            return {};
    }
}

NodeIndex index_nodes(std::span<const PuzzleNode> nodes) {
    NodeIndex index;
    for (std::size_t p = 0; p < nodes.size(); ++p) index.emplace(nodes[p].id, p);
    return index;
}

std::vector<std::size_t> input_edges(std::span<const PuzzleNode> nodes, const NodeIndex& index,
                                     std::size_t position) {
    std::vector<std::size_t> edges;
    if (nodes[position].kind == PuzzleKind::Timer) return edges;
    for (const std::string& id : node_inputs(nodes[position])) {
        if (const auto found = index.find(id); found != index.end()) edges.push_back(found->second);
    }
    return edges;
}

bool wire_matches(const Wire& wire, std::string_view input, PuzzlesAction action,
                  schema::Vec3 value) {
    return wire.input == input && wire.action == action && wire.value.x == value.x &&
           wire.value.y == value.y && wire.value.z == value.z;
}

std::optional<GateOp> parse_gate_op(std::string_view text) {
    using Kind = GateOp::Kind;
    const std::string_view op = base::trim_white_space(text);
    if (op == "and") return GateOp{Kind::all};
    if (op == "or") return GateOp{Kind::any};
    if (op == "not") return GateOp{Kind::negate};
    if (op == "xor") return GateOp{Kind::exclusive};
    constexpr std::string_view count = "count:";
    if (!op.starts_with(count)) return std::nullopt;
    std::string_view digits = base::trim_white_space(op.substr(count.size()));
    if (digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t n = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (error != std::errc{} || end != digits.data() + digits.size() || n == 0) return std::nullopt;
    return GateOp{Kind::count, n};
}

std::vector<std::size_t> evaluation_order(std::span<const PuzzleNode> nodes) {
    const NodeIndex index = index_nodes(nodes);
    const std::size_t n = nodes.size();
    std::vector<std::size_t> in_count(n, 0);
    std::vector<std::vector<std::size_t>> dependents(n);
    for (std::size_t p = 0; p < n; ++p) {
        std::vector<std::size_t> deps = input_edges(nodes, index, p);
        std::ranges::sort(deps);
        deps.erase(std::unique(deps.begin(), deps.end()), deps.end());
        std::erase(deps, p);
        in_count[p] = deps.size();
        for (std::size_t d : deps) dependents[d].push_back(p);
    }
    // Ties go to the smaller id, byte by byte, then to the earlier position.
    auto before = [&nodes](std::size_t a, std::size_t b) {
        if (nodes[a].id != nodes[b].id) return nodes[a].id < nodes[b].id;
        return a < b;
    };
    std::set<std::size_t, decltype(before)> ready(before);
    for (std::size_t p = 0; p < n; ++p) {
        if (in_count[p] == 0) ready.insert(p);
    }
    std::vector<std::size_t> order;
    std::vector<bool> taken(n, false);
    while (!ready.empty()) {
        const std::size_t p = *ready.begin();
        ready.erase(ready.begin());
        order.push_back(p);
        taken[p] = true;
        for (std::size_t d : dependents[p]) {
            if (--in_count[d] == 0) ready.insert(d);
        }
    }
    std::vector<std::size_t> left;
    for (std::size_t p = 0; p < n; ++p) {
        if (!taken[p]) left.push_back(p);
    }
    std::ranges::sort(left, before);
    order.insert(order.end(), left.begin(), left.end());
    return order;
}

std::string puzzle_world_key(std::string_view id) { return "puzzle." + std::string(id); }

}  // namespace morva::blocks
