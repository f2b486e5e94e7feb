/*
 * Applies the puzzles block's decisions to the world: node states go to the board, lever, keyhole
 * and timer values to their components, and doors and saved flags through calls to other blocks.
 * The board's `origins` hold what a part looked like before the block touched it, so they are
 * recorded before an edit and read when something is put back. Its `applied` map holds the output
 * each wired part was last driven with, which `unwire_part` uses to decide what to undo. The tick,
 * the script calls and the round hook all pass through these functions.
 */
#include "morva/morva-blocks/blocks/puzzles/live/puzzle_targets.h"

#include <cmath>
#include <utility>

#include "morva/morva-blocks/blocks/puzzles/reads/puzzles_context.h"
#include "morva/morva-blocks/runtime/tweens/tween_part_to.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"

namespace morva::blocks {

using world::World;

namespace {

// False too when the world has no door kind, so an "open" wire then moves the part itself.
bool is_door(const World& world, ScriptId part) {
    const auto door = world::kind_of(world, &PuzzlesContext::door);
    return door && world::has_component(world, part, *door);
}

void clear_world_flag(World& world, const PuzzleNode& node) {
    const Value key[] = {Value::string(puzzle_world_key(node.id))};
    (void)world::call_function(world, &PuzzlesContext::clear_world, key);
}

}  // namespace

Board& puzzle_board(World& world) { return world.store.resource_or_insert<Board>(); }

void set_node(World& world, Board& board, const PuzzleNode& node, bool on) {
    // Recorded before the lever is edited below, because `reset_puzzles` returns a lever to the
    // origin's `lever_on`.
    remember_origin(world, board, node.entity);
    // A flag left stored could bring the node back on when `restore_saved_nodes` next asks for it.
    // Turning a node on stores nothing here; `raise_events` does that once the output has changed.
    if (!on && node.saved) clear_world_flag(world, node);
    NodeState& state = node_state(board, node.id);
    // Drops a latch left by `set_world_flag` or an earlier forcing, for every kind; only Plate,
    // Timer and Gate get a new one below. A caller that wants another kind latched must set the
    // latch after this function, as `restore_saved_nodes` does.
    state.latch.reset();
    switch (node.kind) {
        case PuzzleKind::Button:
            state.pressed = on;
            state.until = 0;
            break;
        case PuzzleKind::Lever:
            // Only the component changes: `node` keeps its old `on` until the nodes are read
            // again, which is why the tick rereads them after a restore or a press.
            set_node_field(world, node.kind, node.entity, &LeverRecord::on, Value::boolean(on));
            break;
        case PuzzleKind::Keyhole:
            set_node_field(world, node.kind, node.entity, &KeyholeRecord::used, Value::boolean(on));
            break;
        case PuzzleKind::Plate:
        case PuzzleKind::Timer:
        case PuzzleKind::Gate:
            // Forcing off stores a latch of false, which is not the same as the empty latch left
            // by the reset above.
            state.latch = on;
            break;
        case PuzzleKind::Sequence:
            state.done = on;
            state.progress = 0;
            break;
        case PuzzleKind::Counter:
            // With a target of 3, on gives 3 and off gives 0. A target of zero or less gives 0
            // both ways, since casting a negative number to unsigned would wrap to a huge count.
            state.count = on && node.target > 0 ? static_cast<std::uint64_t>(node.target) : 0;
            break;
    }
}

void set_world_flag(World& world, Board& board, const PuzzleNode& node) {
    NodeState& state = node_state(board, node.id);
    // Marks the flag as known, so `restore_saved_nodes` does not ask the save block for it again.
    state.flag_checked = true;
    state.latch = true;
    const Value arguments[] = {Value::string(puzzle_world_key(node.id)), Value::boolean(true)};
    (void)world::call_function(world, &PuzzlesContext::set_world_flag, arguments);
}

void reset_puzzles(World& world) {
    const std::vector<PuzzleNode> nodes = read_puzzle_nodes(world);
    Board& board = puzzle_board(world);
    for (const PuzzleNode& node : nodes) {
        remember_origin(world, board, node.entity);
        const auto before = board.states.find(node.id);
        // Built in full from the old state before the map entry is overwritten; null stands for an
        // id that has no state yet.
        NodeState reset =
            reset_node_state(before == board.states.end() ? nullptr : &before->second);
        board.states.insert_or_assign(node.id, std::move(reset));
        if (node.kind == PuzzleKind::Lever) {
            const auto origin = board.origins.find(node.entity);
            // A lever that began on goes back to on, not simply to off; one without a recorded
            // origin goes off.
            const bool on = origin != board.origins.end() && origin->second.lever_on;
            set_node_field(world, node.kind, node.entity, &LeverRecord::on, Value::boolean(on));
        } else if (node.kind == PuzzleKind::Keyhole) {
            set_node_field(world, node.kind, node.entity, &KeyholeRecord::used,
                           Value::boolean(false));
        } else if (node.kind == PuzzleKind::Timer) {
            set_node_field(world, node.kind, node.entity, &TimerRecord::ends_at, Value::number(0));
        }
        if (node.saved) clear_world_flag(world, node);
    }
    // Otherwise a Button pressed just before the reset would stay lit until its flash ran out.
    board.flashes.clear();
}

void reset_on_round_start(World& world, std::span<const BlockEvent> events) {
    const PuzzlesContext* c = puzzles_context(world);
    if (!c || !c->round_started || !c->settings.reset_on_round) return;
    const bool started = std::ranges::any_of(
        events, [&](const BlockEvent& event) { return c->round_started->matches(event); });
    if (!started) return;
    reset_puzzles(world);
}

void apply_wire(World& world, const std::map<ScriptId, PartOrigin>& origins, const Wire& wire,
                bool on) {
    const PuzzlesContext* c = puzzles_context(world);
    if (!c) return;
    const ScriptId part = wire.part;
    switch (wire.action) {
        case PuzzlesAction::enable:
            // A wire names only its part, not which component holds the switch, so each known
            // `enabled` place is written.
            for (const std::optional<FieldPlace>& place : c->enabled)
                set_component_field(world, part, place, Value::boolean(on));
            break;
        case PuzzlesAction::light:
            set_component_field(world, part, c->light_enabled, Value::boolean(on));
            break;
        case PuzzlesAction::open: {
            if (is_door(world, part)) {
                const Value arguments[] = {Value::entity(part), Value::boolean(on)};
                (void)world::call_function(world, &PuzzlesContext::open, arguments);
                break;
            }
            // A moving part needs its origin as the fixed point; without one it stays where it is.
            const auto origin = origins.find(part);
            if (origin == origins.end()) break;
            schema::Vec3 offset = wire.value;
            // An offset of exactly zero means none was given: the part rises by its own height, or
            // by 1 when it has no look.
            if (offset.x == 0 && offset.y == 0 && offset.z == 0) {
                const auto look = part_look(world, part);
                offset = {0, look ? std::fabs(look->first.y) : 1.0f, 0};
            }
            const schema::Vec3 from = origin->second.position;
            // Measured from the origin, not the current position, so repeated or interrupted moves
            // never add up. A part at y 1 with height 3 and no offset goes to y 4 when on and back
            // to y 1 when off.
            const schema::Vec3 to =
                on ? schema::Vec3{from.x + offset.x, from.y + offset.y, from.z + offset.z} : from;
            tween_part_to(world, part, to, wire.seconds);
            break;
        }
        case PuzzlesAction::show:
        case PuzzlesAction::hide: {
            // "hide" is "show" inverted: with the output on, "show" gives true and "hide" false.
            // Collision follows visibility, so a hidden part does not block the way.
            const bool visible = wire.action == PuzzlesAction::show ? on : !on;
            set_component_field(world, part, c->part_visible, Value::boolean(visible));
            set_component_field(world, part, c->part_collide, Value::boolean(visible));
            break;
        }
        // Nothing on the part changes; scripts can follow the node through the `changed` event
        // that the tick raises.
        case PuzzlesAction::event:
            break;
    }
}

void lock_door(World& world, ScriptId door, bool locked) {
    const Value arguments[] = {Value::entity(door), Value::boolean(locked)};
    (void)world::call_function(world, &PuzzlesContext::lock, arguments);
}

void unwire_part(World& world, Board& board, const Wire& old) {
    const auto applied = board.applied.find(old.part);
    // No entry means the part was never driven under this wiring, so there is no target to put
    // back.
    if (applied != board.applied.end()) {
        // Copied out first, because erasing the entry invalidates the iterator.
        const bool was_on = applied->second;
        board.applied.erase(applied);
        if (was_on) apply_wire(world, board.origins, old, false);
    }
    // Kept outside the check above because `drive_wires` locks an "open" wire's door whether its
    // node is on or off, so a door that was never opened still needs unlocking.
    if (old.action == PuzzlesAction::open && is_door(world, old.part))
        lock_door(world, old.part, false);
}

}  // namespace morva::blocks
