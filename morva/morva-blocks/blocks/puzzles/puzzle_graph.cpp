#include "morva/morva-blocks/blocks/puzzles/puzzle_graph.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <utility>

#include "lib/base/float_narrow.h"
#include "lib/base/text.h"
#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

namespace {

// A `Float` as it is, an `Int` converted, else 0.
double number_or_zero(const Value* value) { return number_of(value).value_or(0); }

}  // namespace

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

PuzzleNode node_from_values(PuzzleKind kind, ScriptId entity, std::span<const Value> values) {
    PuzzleNode node;
    node.kind = kind;
    node.entity = entity;
    node.id = std::string(text_of(item_at(values, 0)));
    if (values.size() >= 2) {
        node.solved = bool_at(values, values.size() - 2);
        node.saved = bool_at(values, values.size() - 1);
    }
    switch (kind) {
        case PuzzleKind::Button:
            node.hold_seconds = number_or_zero(item_at(values, 1));
            break;
        case PuzzleKind::Lever:
            node.on = bool_at(values, 1);
            break;
        case PuzzleKind::Plate:
            node.weight = int_of(item_at(values, 1), 0);
            break;
        case PuzzleKind::Keyhole:
            node.item = std::string(text_of(item_at(values, 1)));
            node.consume = bool_at(values, 2);
            node.used = bool_at(values, 3);
            break;
        case PuzzleKind::Timer: {
            node.input = std::string(text_of(item_at(values, 1)));
            node.seconds = number_or_zero(item_at(values, 2));
            const auto mode = enum_of(item_at(values, 3));
            node.mode = !mode        ? TimerMode::delay
                        : *mode == 0 ? TimerMode::delay
                        : *mode == 1 ? TimerMode::pulse
                                     : TimerMode::clock;
            break;
        }
        case PuzzleKind::Gate:
            node.op = std::string(text_of(item_at(values, 1)));
            node.inputs = list_texts(item_at(values, 2));
            break;
        case PuzzleKind::Sequence:
            node.inputs = list_texts(item_at(values, 1));
            node.order = list_texts(item_at(values, 2));
            break;
        case PuzzleKind::Counter:
            node.input = std::string(text_of(item_at(values, 1)));
            node.target = int_of(item_at(values, 2), 0);
            break;
    }
    return node;
}

Wire wire_from_values(ScriptId part, std::span<const Value> values) {
    Wire wire;
    wire.part = part;
    wire.input = std::string(text_of(item_at(values, 0)));
    if (const auto action = enum_of(item_at(values, 1)))
        wire.action = static_cast<PuzzlesAction>(std::min<std::uint16_t>(*action, 5));
    if (values.size() >= 3) wire.value = vec3_of(&values[2]);
    if (values.size() >= 4) wire.seconds = base::narrow_to_f32(number_or_zero(&values[3]));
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
