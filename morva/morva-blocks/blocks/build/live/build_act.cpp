/*
 * Runs one tick of building for the joined players, in passes that share a single player list read
 * at the start. Plots are offered and claimed first, then each builder's ghost is brought up to
 * date, and after that the place, move and remove requests from client input are carried out. What
 * lasts between ticks (buttons held before, the running remove hold) is stored on the player's
 * entity. The passes mark changed builds, and the save step at the end of the tick picks up those
 * marks.
 */
#include "morva/morva-blocks/blocks/build/live/build_act.h"

#include <cmath>

#include "morva/morva-blocks/blocks/build/build_records.h"
#include "morva/morva-blocks/blocks/build/live/build_persist.h"
#include "morva/morva-blocks/blocks/build/live/build_pieces.h"
#include "morva/morva-blocks/blocks/build/live/build_settings.h"
#include "morva/morva-blocks/blocks/build/live/build_state.h"
#include "morva/morva-blocks/blocks/build/reads/build_context.h"
#include "morva/morva-blocks/blocks/build/reads/build_reads.h"
#include "morva/morva-blocks/blocks/interact/press_table.h"
#include "morva/morva-blocks/blocks/plots/live/plot_ops.h"
#include "morva/morva-blocks/blocks/plots/plot_records.h"
#include "morva/morva-blocks/blocks/transform/transform_block.h"
#include "morva/morva-blocks/runtime/building/places_reads.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/actions/press_layout.h"
#include "morva/morva-world/actions/press_routing.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// Whether `rotate` and `build` were held on the previous tick.
struct BuildDown {
    bool rotate = false;
    bool build = false;
};

// A held `remove` on a piece: the piece, the tick the hold on it began, and whether it has
// removed a piece already.
struct BuildHold {
    ScriptId target = 0;
    std::uint32_t since = 0;
    bool done = false;
};

// The act's room, kept by the world from tick to tick so that a steady tick allocates nothing:
// the joined players (read once a tick; nothing the act does joins or removes one) and the
// `Building` a builder's ghost is written from.
struct BuildScratch {
    std::vector<ScriptId> players;
    BuildingRecord building;
};

// Gives back the player's press only when it is of the wanted kind. An input carries one press, so
// in a given tick a player's press can serve the build pass or the remove pass but not both.
std::optional<world::Press> press_of(const world::World& world, ScriptId player,
                                     world::PressKind kind) {
    auto input = world::control_input_of(world, player);
    if (!input || input->press.kind != static_cast<std::int32_t>(kind)) return std::nullopt;
    return input->press;
}

void offer_and_claim(world::World& world, const BuildSettings& settings,
                     std::span<const ScriptId> players) {
    if (!settings.plots) return;
    for (const ScriptId player : players) {
        // The plot-claim press: the press the routing gave the build block's handler, while a
        // free plot is still aimed at.
        const auto claim = world::current_interaction(world, player);
        // This only announces the offer through an event. The press alone claims nothing here.
        if (claim && claim->kind == press_kind::plot) {
            if (auto plot = aimed_free_plot(world, player)) {
                emit_place_event(world, &BuildContext::plot_offered, PlotChanged{player, *plot});
            }
        }
        // Tried on each tick for as long as the player has no plot, so a claim that fails now is
        // simply attempted again on the next tick.
        if (settings.auto_claim && !plot_of(world, player)) {
            claim_plot(world, player, std::nullopt);
        }
    }
}

// Turns held buttons into single presses and rewrites each player's `Building`. The turn lives in
// that component between ticks: it is read back, stepped by a `rotate` press and written again.
void presses_and_ghosts(world::World& world, const BuildContext& c, BuildScratch& scratch) {
    for (const ScriptId player : scratch.players) {
        const bool rotate = world::action_held(world, player, "rotate");
        const bool build = world::action_held(world, player, "build");
        bool rotate_press = false;
        if (auto entity = world::entity_by_id(world, player)) {
            // The old state is copied out before the insert below replaces it. A player without a
            // stored state counts as having held nothing, so a button already down on the first
            // tick counts as a press.
            const BuildDown before =
                world.store.get<BuildDown>(*entity) ? *world.store.get<BuildDown>(*entity) : BuildDown{};
            world.store.insert(*entity, BuildDown{rotate, build});
            rotate_press = rotate && !before.rotate;
            if (build && !before.build && c.settings.menu) {
                world::emit_event(world, &BuildContext::menu_opened, BuildPlayer{player});
            }
        }
        // Every builder every tick: the row's geometry only, not the whole row, and the
        // `Building` read in place.
        auto held = held_placeable(world, player);
        const PlaceableShape* shape = held ? first_placeable_shape(c, held->id) : nullptr;
        // With no placeable in hand the ghost is cleared. The button state was stored above
        // already, so holding `rotate` while switching to a placeable does not turn it.
        if (!shape) {
            write_building(world, player, nullptr);
            continue;
        }
        // The turn carries over only while the same placeable is held. Switching to another one
        // starts again at turn 0.
        const ValueList* building = world::component_values(world, player, c.building);
        std::uint8_t turn = 0;
        if (building && field_of(*building, &BuildingRecord::placeable) == shape->id)
            turn = static_cast<std::uint8_t>(field_of(*building, &BuildingRecord::turn));
        if (rotate_press) {
            // Steps and wraps: if `rotate_steps` gives 4, turn 3 becomes 4 % 4 = 0. The step count
            // must not be zero, since it is the divisor.
            turn = static_cast<std::uint8_t>(static_cast<std::uint8_t>(turn + 1) %
                                             rotate_steps(shape->rotate));
        }
        // The record is shared by the builders in this loop, so each field is assigned anew. A
        // field left out would carry the previous builder's value over.
        BuildingRecord& state = scratch.building;
        state.placeable = shape->id;
        state.turn = turn;
        state.at = {0, 0, 0};
        // Zero position and face -1 stand when there is no ghost pose; the placeable and turn are
        // still written.
        state.face = -1;
        if (auto ghost = ghost_pose(world, player, *shape, turn)) {
            state.at = ghost->centre;
            state.face = ghost->face;
        }
        write_building(world, player, &state);
    }
}

// Moves a placed piece by rewriting its transform, so it keeps its entity id and other components,
// and nothing is paid or refunded. The verdict comes first; a refusal is reported and leaves the
// piece where it was.
void move_piece(world::World& world, ScriptId player, const Placeable& row, const PiecePose& pose,
                ScriptId piece) {
    if (auto reason = move_verdict(world, player, row.shape, pose, piece)) {
        emit_refused(world, player, row.shape.id, *reason);
        return;
    }
    auto transform = world::kind_of(world, &BuildContext::transform);
    if (!transform) return;
    // The yaw and the full rotation are both stored and must agree, so both come from the same
    // pose.
    const TransformRecord moved{pose.centre, rotation::rotation_yaw(pose.rotation), pose.rotation};
    if (!world::set_record(world, piece, *transform, moved)) return;
    world::emit_event(world, &BuildContext::moved, PieceChanged{player, piece, row.shape.id});
    mark_build_changed(world, player);
}

// Handles place and move requests. Requests that do not match what the server knows are dropped
// without a refusal event; refusals come from `move_piece` and `place_piece`.
void build_requests(world::World& world, const BuildSettings& settings,
                    std::span<const ScriptId> players) {
    for (const ScriptId player : players) {
        auto press = press_of(world, player, world::PressKind::Build);
        if (!press) continue;
        auto request = world::read_place(*press);
        const Placeable* held = held_placeable_of(world, player);
        if (!request || !held) continue;
        // Only the lowest bit decides: 1 means move, 0 means place, and the other bits are
        // ignored.
        const bool moving = (request->moving & 1u) != 0;
        const std::uint8_t index = request->orientation[0];
        const Placeable* row = nullptr;
        // For a move the row comes from the piece itself, not from the item in hand, though the
        // player must still hold some placeable to get this far.
        if (moving) {
            auto info = placed_of(world, request->piece);
            if (!info) continue;
            row = placeable_by_id(world, info->placeable);
        } else {
            row = held;
        }
        // The client names the placeable by index, and it has to match the server's row. A request
        // sent just before the player switched items is dropped here instead of placing the wrong
        // thing.
        if (!row || row->shape.index != index) continue;
        // Admission is counted after the checks above, so a mismatched request costs none of the
        // player's allowance. A request whose pose turns out invalid below has already been
        // counted.
        if (!admit_build_request(world, player)) continue;
        auto pose = pose_of_request(row->shape, request->point, request->orientation[1],
                                    request->orientation[2]);
        if (!pose) continue;
        if (moving) {
            move_piece(world, player, *row, *pose, request->piece);
            continue;
        }
        // The requested turn is written back so that the next tick's ghost carries on from the
        // turn the player just used.
        if (auto building = read_building(world, player)) {
            building->turn = pose->turn;
            write_building(world, player, &*building);
        }
        // With `auto_place` the piece is checked, paid for and spawned at once. Otherwise only the
        // event goes out, and no verdict or payment happens here.
        if (settings.auto_place) {
            (void)place_piece(world, player, *row, *pose);
        } else {
            world::emit_event(
                world, &BuildContext::requested,
                PieceRequested{player, row->shape.id, pose->centre, pose->turn, pose->face});
        }
    }
}

void remove_requests(world::World& world, const BuildSettings& settings,
                     std::span<const ScriptId> players) {
    for (const ScriptId player : players) {
        auto press = press_of(world, player, world::PressKind::BuildExtra);
        if (!press || !held_placeable(world, player)) continue;
        // Shares one allowance with placing and moving. It is spent before the piece is looked up,
        // so a request naming something that is not a piece still counts.
        if (!admit_build_request(world, player)) continue;
        const ScriptId piece = world::press_load<world::press_offset::remove_piece, std::uint32_t>(*press);
        auto info = placed_of(world, piece);
        if (!info) continue;
        auto at = world::transform_of(world, piece);
        // A piece without a transform cannot be measured and is refused as out of range.
        if (at && in_reach(world, player, settings.range, at->position)) {
            remove_by_player(world, player, piece);
        } else {
            emit_refused(world, player, info->placeable, RefusalReason::range);
        }
    }
}

// Times a held `remove` on the aimed piece. The hold starts over when the aim leaves the piece or
// moves to another one, and it is forgotten when the button or the placeable is let go.
void remove_holds(world::World& world, std::span<const ScriptId> players) {
    const std::uint32_t now = world.tick;
    const std::uint32_t hold = remove_hold_ticks(world.tick_hz);
    for (const ScriptId player : players) {
        auto entity = world::entity_by_id(world, player);
        if (!entity) continue;
        const bool holding =
            world::action_held(world, player, "remove") && held_placeable(world, player);
        const BuildHold* old = world.store.get<BuildHold>(*entity);
        if (!holding) {
            if (old) world.store.remove<BuildHold>(*entity);
            continue;
        }
        // One hold removes at most one piece. The player has to release before the next, even when
        // already aiming at something else.
        if (old && old->done) continue;
        auto target = aimed_piece(world, player);
        if (!target) {
            if (old) world.store.remove<BuildHold>(*entity);
            continue;
        }
        BuildHold next{*target, old && old->target == *target ? old->since : now, false};
        // The current tick counts as held, hence the + 1. At 60 ticks a second the hold is 30, so
        // one begun at tick 100 completes at tick 129 (129 + 1 - 100 = 30). The unsigned
        // difference stays right when the tick counter wraps.
        if (static_cast<std::uint32_t>(now + 1 - next.since) >= hold) {
            remove_by_player(world, player, *target);
            // Set even when the removal was refused, so that the player gets one refusal per hold
            // and not one each tick.
            next.done = true;
        }
        // The entity is looked up again because the removal may have changed the world since the
        // first lookup.
        if (auto again = world::entity_by_id(world, player)) world.store.insert(*again, next);
    }
}

}  // namespace

std::uint32_t remove_hold_ticks(std::uint32_t tick_hz) {
    // At 25 ticks a second, 12.5 rounds to 13.
    return static_cast<std::uint32_t>(std::round(tick_hz * 0.5));
}

void build_act(world::World& world) {
    const BuildContext* c = build_context(world);
    if (!c) return;
    BuildScratch& scratch = world.store.resource_or_insert<BuildScratch>();
    world::joined_player_ids_into(world, scratch.players);
    offer_and_claim(world, c->settings, scratch.players);
    presses_and_ghosts(world, *c, scratch);
    build_requests(world, c->settings, scratch.players);
    remove_requests(world, c->settings, scratch.players);
    remove_holds(world, scratch.players);
    // Restoring comes before saving, so a restore that finishes in this tick can be written in the
    // same tick.
    restore_builds(world);
    save_changed_builds(world);
}

}  // namespace morva::blocks
