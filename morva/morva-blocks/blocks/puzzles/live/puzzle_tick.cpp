#include "morva/morva-blocks/blocks/puzzles/live/puzzle_tick.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/interact/press_table.h"
#include "morva/morva-blocks/blocks/puzzles/live/puzzle_targets.h"
#include "morva/morva-blocks/blocks/puzzles/puzzle_eval.h"
#include "morva/morva-blocks/blocks/puzzles/reads/puzzles_context.h"
#include "morva/morva-blocks/runtime/tweens/tween_part_to.h"
#include "morva/morva-world/actions/press_routing.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/entities/place_events.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/queries/aimed.h"
#include "morva/morva-world/scene/body_lookups.h"
#include "morva/morva-world/scene/sprite_calls.h"

namespace morva::blocks {

using world::World;

namespace {

// How long a pressed Button shows lit (s).
constexpr double press_flash_seconds = 0.3;
// How far around a plate bodies count as standing on it (m).
constexpr float plate_margin = 0.3f;
// How far a lit plate sinks (m) and how long it takes (s).
constexpr float plate_sink = 0.05f;
constexpr float plate_sink_seconds = 0.15f;
// The share of the way from a part's own colour to the tint that a lit input shows.
constexpr float tint_strength = 0.65f;
constexpr schema::Rgb plate_tint{0.1f, 0.75f, 0.2f};
constexpr schema::Rgb input_tint{1.0f, 0.62f, 0.12f};
// A Timer's `ends_at` is rewritten only when it moves by more than this (s).
constexpr double ends_at_slack = 0.001;

// The room one tick works in, kept between ticks (a world resource) so that a quiet tick
// allocates nothing: the nodes and wires read afresh, the joined players, the bodies on each
// plate with the room of its overlap query, and the evaluation.
struct PuzzlesScratch {
    std::vector<PuzzleNode> nodes;
    std::vector<Wire> wires;
    std::vector<ScriptId> players;
    std::vector<std::int64_t> plate_counts;
    std::vector<ScriptId> on_plate;
    std::vector<physics::BodyHandle> plate_bodies;
    PuzzleEvaluation eval;
};

template <class Map>
void prune_to_live(const World& world, Map& map) {
    std::erase_if(
        map, [&world](const auto& entry) { return !world::entity_exists(world, entry.first); });
}

// Step 3: a new graph rebuilds the board's order and index; surviving ids keep their states.
void rebuild_board(const World& world, Board& board, const std::vector<PuzzleNode>& nodes,
                   const std::vector<Wire>& wires) {
    for (const PuzzleNode& node : nodes) remember_origin(world, board, node.entity);
    for (const Wire& wire : wires) remember_origin(world, board, wire.part);
    NodeIndex index = index_nodes(nodes);
    std::erase_if(board.states,
                  [&index](const auto& entry) { return !index.contains(entry.first); });
    prune_to_live(world, board.origins);
    prune_to_live(world, board.applied);
    prune_to_live(world, board.lit);
    prune_to_live(world, board.flashes);
    board.nodes = nodes;
    board.wires = wires;
    board.order = evaluation_order(nodes);
    board.index = std::move(index);
    resolve_positions(board, board.nodes, board.wires);
}

// Step 4: saved nodes not yet on ask the save block for their world flag; true brings them back
// on (without a second `Solved`), an error stops the asking, anything else asks again next tick.
bool restore_saved_nodes(World& world, Board& board, const std::vector<PuzzleNode>& nodes) {
    bool restored = false;
    for (const PuzzleNode& node : nodes) {
        if (!node.saved) continue;
        const NodeState& state = node_state(board, node.id);
        if (state.flag_checked || state.on) continue;
        const Value key[] = {Value::string(puzzle_world_key(node.id))};
        const BlockCallResult answer =
            world::call_function(world, &PuzzlesContext::world_flag, key);
        if (!answer) {
            node_state(board, node.id).flag_checked = true;
        } else if (*answer && (*answer)->as_bool() && *(*answer)->as_bool()) {
            set_node(world, board, node, true);
            NodeState& now_on = node_state(board, node.id);
            now_on.announced = true;
            now_on.flag_checked = true;
            now_on.latch = true;
            restored = true;
        }
    }
    return restored;
}

enum class PressResult : std::uint8_t { none, pressed, refused };

// The node id of a pressable input, read through its own kind's record.
std::string_view input_id(const PuzzleInput& input) {
    switch (input.kind) {
        case PuzzleKind::Lever:
            return field_of(input.values, &LeverRecord::id);
        case PuzzleKind::Keyhole:
            return field_of(input.values, &KeyholeRecord::id);
        default:
            return field_of(input.values, &ButtonRecord::id);
    }
}

PressResult press_keyhole(World& world, ScriptId player, ScriptId entity,
                          const KeyholeRecord& keyhole, bool automatic) {
    if (keyhole.used) return PressResult::none;
    if (!automatic) return PressResult::pressed;
    if (!has_item(world, player, keyhole.item)) return PressResult::refused;
    if (keyhole.consume) {
        const Value take[] = {Value::entity(player), Value::string(keyhole.item),
                              Value::integer(1)};
        const BlockCallResult answer = world::call_function(world, &PuzzlesContext::take, take);
        if (!answer || !*answer || !(*answer)->as_bool() || !*(*answer)->as_bool())
            return PressResult::refused;
    }
    set_node_field(world, PuzzleKind::Keyhole, entity, &KeyholeRecord::used, Value::boolean(true));
    return PressResult::pressed;
}

// Step 5: each joined player's routed puzzle press, ascending ids; true when an event was raised.
bool handle_presses(World& world, Board& board, bool automatic, double now,
                    std::vector<ScriptId>& players) {
    bool any = false;
    const float reach = puzzle_press_reach(world);
    world::joined_player_ids_into(world, players);
    for (ScriptId player : players) {
        const auto claim = world::current_interaction(world, player);
        if (!claim || claim->kind != press_kind::puzzle_input) continue;
        const auto entity = world::aimed_entity(world, player, reach);
        if (!entity) continue;
        const auto input = input_component(world, *entity);
        if (!input) continue;
        // The values are read before any edit below, which may move them.
        const PuzzleKind kind = input->kind;
        std::string id(input_id(*input));
        PressResult result = PressResult::pressed;
        if (kind == PuzzleKind::Button) {
            if (automatic) {
                node_state(board, id).pressed = true;
                board.flashes[*entity] = now + press_flash_seconds;
            }
        } else if (kind == PuzzleKind::Lever) {
            if (automatic) {
                const bool flipped = !field_of(input->values, &LeverRecord::on);
                set_node_field(world, PuzzleKind::Lever, *entity, &LeverRecord::on,
                               Value::boolean(flipped));
            }
        } else {
            const KeyholeRecord keyhole = read_record<KeyholeRecord>(input->values);
            result = press_keyhole(world, player, *entity, keyhole, automatic);
        }
        if (result == PressResult::none) continue;
        if (const PuzzlesContext* c = puzzles_context(world)) {
            world::emit_place_event(world, result == PressResult::pressed ? c->pressed : c->refused,
                                    record_values(PuzzlePress{player, std::move(id), *entity}));
        }
        any = true;
    }
    return any;
}

// How many joined players and grabbable bodies stand on each indexed Plate, into the scratch's
// counts; what stands on a plate is read into its kept room.
void plate_bodies(const World& world, const Board& board, const std::vector<PuzzleNode>& nodes,
                  PuzzlesScratch& scratch) {
    std::vector<std::int64_t>& counts = scratch.plate_counts;
    counts.assign(nodes.size(), 0);
    const auto grabbable = world::kind_of(world, &PuzzlesContext::grabbable);
    for (std::size_t p = 0; p < nodes.size(); ++p) {
        if (nodes[p].kind != PuzzleKind::Plate) continue;
        const auto indexed = board.index.find(nodes[p].id);
        if (indexed == board.index.end() || indexed->second != p) continue;
        world::scene::part_overlap_ids_into(world, nodes[p].entity, plate_margin,
                                            scratch.on_plate, scratch.plate_bodies);
        for (ScriptId id : scratch.on_plate) {
            if ((grabbable && world::has_component(world, id, *grabbable)) ||
                world::is_player(world, id).first)
                ++counts[p];
        }
    }
}

// The `ends_at` of each evaluated Timer that shows its time, written when it moved.
void show_timers(World& world, const Board& board, const std::vector<PuzzleNode>& nodes,
                 const std::vector<double>& display) {
    const auto kind = puzzle_node_kind(world, PuzzleKind::Timer);
    if (!kind) return;
    for (std::size_t p = 0; p < nodes.size(); ++p) {
        if (nodes[p].kind != PuzzleKind::Timer) continue;
        const auto indexed = board.index.find(nodes[p].id);
        if (indexed == board.index.end() || indexed->second != p) continue;
        // Read in place: a Timer's values live in the store's pools.
        const ValueList* values = world::component_values(world, nodes[p].entity, *kind);
        if (!values || !field_of(*values, &TimerRecord::show_timer)) continue;
        const double shown = field_of(*values, &TimerRecord::ends_at);
        if (std::fabs(shown - display[p]) > ends_at_slack) {
            set_node_field(world, PuzzleKind::Timer, nodes[p].entity, &TimerRecord::ends_at,
                           Value::number(display[p]));
        }
    }
}

// Step 8: `Changed` for each change; `Solved` the first time a goal turns on; saved nodes store
// their flag whenever they turn on.
void raise_events(World& world, Board& board, const std::vector<PuzzleNode>& nodes,
                  const PuzzleEvaluation& eval) {
    for (std::size_t p : eval.changed) {
        const PuzzleNode& node = nodes[p];
        const bool on = eval.outputs[p];
        world::emit_event(world, &PuzzlesContext::changed, PuzzleChanged{node.id, on});
        if (!on) continue;
        NodeState& state = node_state(board, node.id);
        if (node.solved && !state.announced) {
            state.announced = true;
            world::emit_event(world, &PuzzlesContext::solved, PuzzleSolved{node.id, node.entity});
        }
        if (node.saved) set_world_flag(world, board, node);
    }
}

schema::Rgb tinted(schema::Rgb from, schema::Rgb tint) {
    return {from.r + (tint.r - from.r) * tint_strength, from.g + (tint.g - from.g) * tint_strength,
            from.b + (tint.b - from.b) * tint_strength};
}

// Step 9: inputs show their state on their parts; a plate also sinks while lit.
void show_feedback(World& world, Board& board, const std::vector<PuzzleNode>& nodes,
                   const PuzzleEvaluation& eval, double now) {
    const PuzzlesContext* c = puzzles_context(world);
    const std::optional<FieldPlace> part_color = c ? c->part_color : std::nullopt;
    for (std::size_t p = 0; p < nodes.size(); ++p) {
        const PuzzleNode& node = nodes[p];
        // The state's output is its first node's: every node of an id shares one state.
        const std::size_t first = p < board.first_of.size() ? board.first_of[p] : no_node;
        const bool state_on = first < eval.outputs.size() && eval.outputs[first];
        bool lit = false;
        switch (node.kind) {
            case PuzzleKind::Button: {
                const auto flash = board.flashes.find(node.entity);
                lit = state_on || (flash != board.flashes.end() && flash->second > now);
                break;
            }
            case PuzzleKind::Lever:
                lit = node.on;
                break;
            case PuzzleKind::Plate:
                lit = state_on;
                break;
            case PuzzleKind::Keyhole:
                lit = node.used;
                break;
            default:
                continue;
        }
        const auto shown = board.lit.find(node.entity);
        const bool act = shown == board.lit.end() ? lit : shown->second != lit;
        board.lit[node.entity] = lit;
        if (!act) continue;
        const auto origin = board.origins.find(node.entity);
        if (origin == board.origins.end()) continue;
        const bool plate = node.kind == PuzzleKind::Plate;
        const schema::Rgb color =
            lit ? tinted(origin->second.color, plate ? plate_tint : input_tint)
                : origin->second.color;
        set_component_field(world, node.entity, part_color, Value::color(color));
        if (plate) {
            schema::Vec3 at = origin->second.position;
            if (lit) at.y -= plate_sink;
            tween_part_to(world, node.entity, at, plate_sink_seconds);
        }
    }
    std::erase_if(board.flashes, [now](const auto& entry) { return !(entry.second > now); });
}

// Step 10: each wired part follows its node; an "open" wire keeps its door locked.
void drive_wires(World& world, Board& board, const std::vector<Wire>& wires,
                 const PuzzleEvaluation& eval) {
    const auto door_kind = world::kind_of(world, &PuzzlesContext::door);
    const PuzzlesContext* c = puzzles_context(world);
    const std::optional<FieldPlace> door_locked = c ? c->door_locked : std::nullopt;
    for (std::size_t i = 0; i < wires.size(); ++i) {
        const Wire& wire = wires[i];
        const std::size_t input = i < board.wire_inputs.size() ? board.wire_inputs[i] : no_node;
        const bool on = input < eval.outputs.size() && eval.outputs[input];
        const auto previous = board.applied.find(wire.part);
        const std::optional<bool> before =
            previous == board.applied.end() ? std::nullopt : std::optional(previous->second);
        board.applied[wire.part] = on;
        const bool door = wire.action == PuzzlesAction::open && door_kind &&
                          world::has_component(world, wire.part, *door_kind);
        if (door) {
            const auto locked = component_field(world, wire.part, door_locked);
            if (!locked || !locked->as_bool() || !*locked->as_bool())
                lock_door(world, wire.part, true);
        }
        const bool apply =
            before ? *before != on : on || door || wire.action != PuzzlesAction::open;
        if (apply) apply_wire(world, board.origins, wire, on);
    }
}

}  // namespace

void puzzles_evaluate(World& world) {
    const PuzzlesSettings& settings = puzzles_settings(world);
    PuzzlesScratch& scratch = world.store.resource_or_insert<PuzzlesScratch>();
    std::vector<PuzzleNode>& nodes = scratch.nodes;
    std::vector<Wire>& wires = scratch.wires;
    read_puzzle_nodes_into(world, settings.max_nodes, nodes);
    read_wires_into(world, wires);
    if (nodes.empty() && wires.empty()) return;
    const double now = world::scene::world_time(world);

    Board& board = puzzle_board(world);
    if (!graph_unchanged(board, nodes, wires)) rebuild_board(world, board, nodes, wires);
    const bool restored = restore_saved_nodes(world, board, nodes);
    const bool pressed = handle_presses(world, board, settings.automatic, now, scratch.players);
    // Toggled levers and used keyholes show in the same tick.
    if (restored || pressed) read_puzzle_nodes_into(world, settings.max_nodes, nodes);

    plate_bodies(world, board, nodes, scratch);
    PuzzleEvaluation& eval = scratch.eval;
    evaluate_puzzle_into(board, nodes, now, scratch.plate_counts, eval);
    show_timers(world, board, nodes, eval.display);
    raise_events(world, board, nodes, eval);
    if (settings.feedback) show_feedback(world, board, nodes, eval, now);
    drive_wires(world, board, wires, eval);
}

}  // namespace morva::blocks
