/*
 * Turns the raw component values of puzzle entities into nodes and wires, and derives from the
 * node list how one tick has to run. read_node and read_wire_values fill existing objects through
 * the record tables, so repeated reads can reuse their strings and lists. index_nodes maps ids to
 * positions, input_edges uses that map to turn the ids a node reads into edges, and
 * evaluation_order sorts the positions along those edges. Gate ops stay text in the node and are
 * parsed by parse_gate_op when needed.
 */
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
    // The enum value is the array index, so the names have to stay in the order of the
    // enumerators.
    return puzzle_kind_names[static_cast<std::size_t>(kind)];
}

std::optional<PuzzlesAction> puzzles_action_by_name(std::string_view name) {
    for (std::size_t i = 0; i < puzzles_action_count; ++i) {
        // The match is exact, case included, and the index found is the enum value.
        if (puzzles_action_names[i] == name) return static_cast<PuzzlesAction>(i);
    }
    return std::nullopt;
}

bool same_wire(const Wire& a, const Wire& b) {
    // A wire holding a NaN differs even from itself, so graph_unchanged then answers false on
    // every call.
    return a.part == b.part && a.input == b.input && a.action == b.action &&
           a.value.x == b.value.x && a.value.y == b.value.y && a.value.z == b.value.z &&
           a.seconds == b.seconds;
}

namespace {

// A text field of the record read into `out`, which keeps its room.
template <typename R>
void read_text(std::string& out, std::span<const Value> values, std::string R::*member) {
    const std::string_view text = field_of(values, member);
    out.assign(text.data(), text.size());
}

// A number, flag or index of the record as its table's row reads it (the puzzle records' number
// rows take integers too), without making the rest of the record.
template <typename R, typename M>
M scalar_of(std::span<const Value> values, M R::*member) {
    const FieldTable<R>& table = table_of<R>();
    // The position is used unchecked: the member must have a row in the table of R.
    const std::size_t at = *table.position_of(member);
    // A scratch record takes the one field; a list of values too short for it, or a value the row
    // does not accept, leads to the row's default.
    R record{};
    if (at >= values.size() || !table.row(at).read(record, values[at]))
        table.row(at).set_default(record);
    return record.*member;
}

// A list-of-texts field of the record read into `out` item for item as the record's table
// reads its lists (an item of another kind reads as the empty text), each item keeping its
// room.
template <typename R>
void read_texts(std::vector<std::string>& out, std::span<const Value> values,
                std::vector<std::string> R::*member) {
    const FieldTable<R>& table = table_of<R>();
    const schema::FieldDef& def = table.row(*table.position_of(member)).def;
    const schema::FieldType& element =
        def.type.as_list() ? def.type.as_list()->element() : def.type;
    // A value that is absent or not a list gives way to the field's default; if that is no list
    // either, items stays null and out ends up empty.
    const Value* held = held_field(values, member);
    const ValueList* items =
        held && held->as_list() ? held->as_list() : def.default_value.as_list();
    std::size_t n = 0;
    if (items) {
        for (const Value& item : *items) {
            if (n == out.size()) out.emplace_back();
            // The slot may still hold text from an earlier read, so a failed item has to be
            // cleared explicitly.
            if (!field_table_detail::read_into(out[n], element, item)) out[n].clear();
            ++n;
        }
    }
    // Drops what a longer earlier read left behind: with 5 old items and 3 new ones, the last 2
    // go.
    out.resize(n);
}

// The parts every node kind's record has.
template <typename R>
void read_common(PuzzleNode& node, std::span<const Value> values) {
    read_text(node.id, values, &R::id);
    node.solved = scalar_of(values, &R::solved);
    node.saved = scalar_of(values, &R::saved);
}

}  // namespace

PuzzleNode node_from_values(PuzzleKind kind, ScriptId entity, std::span<const Value> values) {
    PuzzleNode node;
    read_node(node, kind, entity, values);
    return node;
}

void read_node(PuzzleNode& node, PuzzleKind kind, ScriptId entity, std::span<const Value> values) {
    // Every field back to a made node's, the texts and lists keeping their room.
    node.kind = kind;
    node.entity = entity;
    // The node may have been of another kind at its last read, so fields that the switch fills
    // only for some kinds are reset first. The id, solved and saved are left out because
    // read_common rewrites them in every case, and inputs and order are dealt with after the
    // switch.
    node.hold_seconds = 0;
    node.on = false;
    node.weight = 0;
    node.item.clear();
    node.consume = false;
    node.used = false;
    node.input.clear();
    node.seconds = 0;
    node.mode = TimerMode::delay;
    node.target = 0;
    node.op.clear();
    switch (kind) {
        case PuzzleKind::Button:
            node.hold_seconds = scalar_of(values, &ButtonRecord::hold_seconds);
            read_common<ButtonRecord>(node, values);
            break;
        case PuzzleKind::Lever:
            node.on = scalar_of(values, &LeverRecord::on);
            read_common<LeverRecord>(node, values);
            break;
        case PuzzleKind::Plate:
            node.weight = scalar_of(values, &PlateRecord::weight);
            read_common<PlateRecord>(node, values);
            break;
        case PuzzleKind::Keyhole:
            read_text(node.item, values, &KeyholeRecord::item);
            node.consume = scalar_of(values, &KeyholeRecord::consume);
            node.used = scalar_of(values, &KeyholeRecord::used);
            read_common<KeyholeRecord>(node, values);
            break;
        case PuzzleKind::Timer: {
            read_text(node.input, values, &TimerRecord::input);
            node.seconds = scalar_of(values, &TimerRecord::seconds);
            const std::uint16_t mode = scalar_of(values, &TimerRecord::mode);
            // Any index other than 0 and 1 reads as clock, so the cast of an unknown value to the
            // enum is avoided.
            node.mode = mode == 0   ? TimerMode::delay
                        : mode == 1 ? TimerMode::pulse
                                    : TimerMode::clock;
            read_common<TimerRecord>(node, values);
            break;
        }
        case PuzzleKind::Gate:
            read_text(node.op, values, &GateRecord::op);
            read_texts(node.inputs, values, &GateRecord::inputs);
            read_common<GateRecord>(node, values);
            break;
        case PuzzleKind::Sequence:
            read_texts(node.inputs, values, &SequenceRecord::inputs);
            read_texts(node.order, values, &SequenceRecord::order);
            read_common<SequenceRecord>(node, values);
            break;
        case PuzzleKind::Counter:
            read_text(node.input, values, &CounterRecord::input);
            node.target = scalar_of(values, &CounterRecord::target);
            read_common<CounterRecord>(node, values);
            break;
    }
    // Cleared only for kinds that did not just fill them. Clearing before the switch would destroy
    // the strings whose room read_texts reuses.
    if (kind != PuzzleKind::Gate && kind != PuzzleKind::Sequence) node.inputs.clear();
    if (kind != PuzzleKind::Sequence) node.order.clear();
}

Wire wire_from_values(ScriptId part, std::span<const Value> values) {
    Wire wire;
    read_wire_values(wire, part, values);
    return wire;
}

void read_wire_values(Wire& wire, ScriptId part, std::span<const Value> values) {
    wire.part = part;
    read_text(wire.input, values, &WiredRecord::input);
    // Clamped before the cast, so an index of 9 becomes 5, event, and the result is a declared
    // enumerator.
    wire.action = static_cast<PuzzlesAction>(
        std::min<std::uint16_t>(scalar_of(values, &WiredRecord::action), 5));
    wire.value = scalar_of(values, &WiredRecord::value);
    wire.seconds = base::narrow_to_f32(scalar_of(values, &WiredRecord::seconds));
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
            // The inputs have to come first: the evaluation pairs the resolved positions with
            // node.inputs by index.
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
    // emplace leaves an existing entry alone, so the first node of an id wins: ids a, b, a give a
    // at 0 and b at 1.
    for (std::size_t p = 0; p < nodes.size(); ++p) index.emplace(nodes[p].id, p);
    return index;
}

std::vector<std::size_t> input_edges(std::span<const PuzzleNode> nodes, const NodeIndex& index,
                                     std::size_t position) {
    std::vector<std::size_t> edges;
    // A Timer reads the previous evaluation's output, so it does not have to wait for its input. A
    // loop through a Timer can thus still be ordered, though node_inputs does report the id.
    if (nodes[position].kind == PuzzleKind::Timer) return edges;
    for (const std::string& id : node_inputs(nodes[position])) {
        if (const auto found = index.find(id); found != index.end()) edges.push_back(found->second);
    }
    return edges;
}

bool wire_matches(const Wire& wire, std::string_view input, PuzzlesAction action,
                  schema::Vec3 value) {
    // The part and the seconds are not compared, so wires of different parts can match the same
    // request.
    return wire.input == input && wire.action == action && wire.value.x == value.x &&
           wire.value.y == value.y && wire.value.z == value.z;
}

// The op names are matched in lower case only. The text " count: +3 " is trimmed, loses its
// prefix, is trimmed again and loses one plus sign, which leaves 3.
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
    // Only digits may remain, so count:-1, count:++2 and count:2.5 all give no op, and gate_value
    // then returns off.
    if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t n = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // A number past 64 bits comes back as an error and is refused. Zero is refused too, since a
    // gate asking for at least 0 inputs would be on at all times.
    if (error != std::errc{} || end != digits.data() + digits.size() || n == 0) return std::nullopt;
    return GateOp{Kind::count, n};
}

// Repeatedly takes a node whose inputs have all been placed, then releases the nodes that wait for
// it. Each position ends up in the result exactly once, loops included.
std::vector<std::size_t> evaluation_order(std::span<const PuzzleNode> nodes) {
    const NodeIndex index = index_nodes(nodes);
    const std::size_t n = nodes.size();
    std::vector<std::size_t> in_count(n, 0);
    std::vector<std::vector<std::size_t>> dependents(n);
    for (std::size_t p = 0; p < n; ++p) {
        std::vector<std::size_t> deps = input_edges(nodes, index, p);
        // Sorted because unique removes only neighbouring repeats; a Sequence usually names the
        // same id in both its lists, and one edge is enough.
        std::ranges::sort(deps);
        deps.erase(std::unique(deps.begin(), deps.end()), deps.end());
        // A node that reads itself would otherwise wait for itself and be put among the leftovers.
        std::erase(deps, p);
        in_count[p] = deps.size();
        for (std::size_t d : deps) dependents[d].push_back(p);
    }
    // Ties go to the smaller id, byte by byte, then to the earlier position.
    auto before = [&nodes](std::size_t a, std::size_t b) {
        if (nodes[a].id != nodes[b].id) return nodes[a].id < nodes[b].id;
        // The position is needed as well as the id: the set below treats elements that compare
        // equal as one and would drop the second node of a repeated id.
        return a < b;
    };
    std::set<std::size_t, decltype(before)> ready(before);
    for (std::size_t p = 0; p < n; ++p) {
        if (in_count[p] == 0) ready.insert(p);
    }
    std::vector<std::size_t> order;
    std::vector<bool> taken(n, false);
    // Take b reading a, then a, then c, at positions 0, 1, 2. At first a and c are ready; a is
    // taken and releases b, which sorts before c, so the order is 1, 0, 2.
    while (!ready.empty()) {
        const std::size_t p = *ready.begin();
        ready.erase(ready.begin());
        order.push_back(p);
        taken[p] = true;
        for (std::size_t d : dependents[p]) {
            if (--in_count[d] == 0) ready.insert(d);
        }
    }
    // These are the nodes on a loop and also those that depend on one, since their counts never
    // reach 0. Where one of them reads another that comes later, it sees the previous output.
    std::vector<std::size_t> left;
    for (std::size_t p = 0; p < n; ++p) {
        if (!taken[p]) left.push_back(p);
    }
    std::ranges::sort(left, before);
    order.insert(order.end(), left.begin(), left.end());
    return order;
}

// The id door gives puzzle.door; nodes that repeat an id also share the key.
std::string puzzle_world_key(std::string_view id) { return "puzzle." + std::string(id); }

}  // namespace morva::blocks
