/*
 * Turns taps, the primary button and the rotate and remove actions into build presses on the
 * control input. Each frame build_step reads the held placeable, then either places the ghost or,
 * in free view, works through the taps. Selection, waiting ray, rotation and a pending put-away
 * live in cw.build between frames. settle_put_away ends that pending state once an acknowledgement
 * or the world shows it is over.
 */
#include "morva/morva-client/input/client_build.h"

#include <algorithm>

#include "morva/morva-blocks/blocks/build/reads/build_context.h"
#include "morva/morva-blocks/blocks/build/reads/build_poses.h"
#include "morva/morva-blocks/blocks/build/reads/build_reads.h"
#include "morva/morva-client/input/input_frame.h"
#include "morva/morva-client/input/taps.h"
#include "morva/morva-client/session.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::client {

namespace {

bool uses_build(const world::World& world) { return blocks::build_context(world) != nullptr; }

std::optional<blocks::BuildStatus> status_of(const ClientWorld& cw) {
    if (!uses_build(cw.world)) return std::nullopt;
    return blocks::build_status_for(cw.world, cw.local_player);
}

// The player's own piece that the ray meets first.
std::optional<world::ScriptId> own_piece_at(const ClientWorld& cw, const PointerRay& ray) {
    // Only the first hit counts: when something else or another player's piece is in front, the
    // own piece behind it is not found.
    auto hit = blocks::placed_at(cw.world, ray.first, ray.second);
    if (!hit || !hit->placed) return std::nullopt;
    auto kind = cw.world.registry.known.placed;
    const schema::ValueList* placed =
        kind ? world::component_values(cw.world, hit->entity, *kind) : nullptr;
    // The owner is the second field, so a shorter list, or a second field that is not an entity,
    // counts as not owned.
    if (!placed || placed->size() < 2) return std::nullopt;
    const schema::EntityRef* owner = (*placed)[1].as_entity();
    if (!owner || owner->id != cw.local_player) return std::nullopt;
    return hit->entity;
}

// Does nothing without a placement, so callers can hand over a preview that found no spot.
void push_place(ClientWorld& cw, world::ControlInput& input,
                const std::optional<blocks::BuildPlacement>& place) {
    if (!place) return;
    push_event(cw, input,
               world::place_press({static_cast<std::uint8_t>(place->moving ? 1 : 0),
                                   place->piece,
                                   place->centre_mm,
                                   {place->index, place->face, place->turn}}));
}

// Passes the selection along, so callers must clear it only after this call.
std::optional<blocks::BuildPlacement> preview(const ClientWorld& cw, const PointerRay& ray) {
    const BuildInput& b = cw.build;
    return blocks::place_preview(cw.world, cw.local_player, b.rotate_step, ray.first, ray.second,
                                 b.selection);
}

// The taps of free building, in order.
void free_building_taps(ClientWorld& cw, world::ControlInput& input,
                        const std::optional<blocks::BuildStatus>& status,
                        const std::vector<Tap>& taps) {
    BuildInput& b = cw.build;
    for (const Tap& tap : taps) {
        if (tap.button == 0) {
            const auto ray = pointer_ray(cw.pointer.camera, tap.x, tap.y);
            if (!ray) continue;
            if (auto piece = own_piece_at(cw, *ray)) {
                // Tapping the selected piece again lets it go.
                b.selection = b.selection == piece ? std::nullopt : piece;
                b.pending_ray.reset();
                continue;
            }
            // A tap with held 0 places at once. With held 1 it only stores the ray, and the piece
            // is placed when primary is pressed.
            if (tap.held == 0) {
                push_place(cw, input, preview(cw, *ray));
                b.selection.reset();
            } else if (tap.held == 1) {
                b.pending_ray = *ray;
            }
        } else if (tap.button == 2) {
            // Ends the pass, so later taps of this frame are dropped.
            return;
        } else if (b.pending_ray || b.selection) {
            // The first such tap only cancels what is waiting or selected; it takes another, with
            // nothing left to cancel, to ask for the put-away.
            b.pending_ray.reset();
            b.selection.reset();
        } else {
            if (status) {
                // Where the request travels: this frame's input, or its place in the queue.
                const bool rides_now = input.press.kind == world::no_press;
                const std::size_t queued = cw.event_queue.size();
                push_event(cw, input, world::flag_press(world::PressKind::Equip, 1));
                // If the press neither rode this input nor made the queue longer, it was not
                // accepted, and no put-away is recorded that would wait for it.
                if (rides_now || cw.event_queue.size() > queued) {
                    const auto place =
                        rides_now ? 0u : static_cast<std::uint32_t>(cw.event_queue.size());
                    // The queue length after the push is the number of ticks to wait: at tick 100
                    // with two presses already queued, the request becomes the third and gets 103.
                    // One riding now gets 100.
                    b.put_away = PutAway{status->placeable, input.tick + place};
                }
            }
            return;
        }
    }
}

}  // namespace

bool action_pressed(const ClientWorld& cw, const world::ControlInput& input,
                    const world::ControlInput& previous, std::string_view id) {
    const auto& ids = cw.sent_actions;
    auto at = std::find(ids.begin(), ids.end(), id);
    if (at == ids.end()) return false;
    const auto i = static_cast<std::size_t>(at - ids.begin());
    if (i >= 32) return false;
    // Keeps bits that are down now and were up before: held 101 after 001 leaves 100, so only
    // index 2 counts as pressed.
    const std::uint32_t pressed = input.held_actions & ~previous.held_actions;
    return (pressed >> i) & 1u;
}

void note_held_placeable(ClientWorld& cw, std::optional<std::string> name) {
    BuildInput& b = cw.build;
    // Any change of placeable, including to or from none, starts the rotation over.
    if (name != b.held_placeable) b.rotate_step = 0;
    b.held_placeable = std::move(name);
}

void build_step(ClientWorld& cw, world::ControlInput& input, const world::ControlInput& previous,
                bool free_view) {
    BuildInput& b = cw.build;
    const auto status = status_of(cw);
    // Must come before the rotate action below, or a new placeable would lose the step just made.
    note_held_placeable(cw, status ? std::optional(status->placeable) : std::nullopt);
    if (status && action_pressed(cw, input, previous, "rotate")) {
        // Wraps round: with 4 steps, 3 goes back to 0. The max keeps a step count of 0 from
        // dividing by zero.
        b.rotate_step = static_cast<std::uint8_t>((b.rotate_step + 1) %
                                                  std::max<std::uint8_t>(status->steps, 1));
    }
    const bool primary_down = input.primary == 1 && previous.primary == 0;
    // Taken every frame whatever the mode, so taps made outside free view do not pile up and fire
    // later.
    std::vector<Tap> taps = std::move(cw.pointer.gesture_taps);
    cw.pointer.gesture_taps.clear();
    if (!free_view) {
        b.selection.reset();
        b.pending_ray.reset();
        if (status && primary_down) {
            push_place(cw, input,
                       blocks::build_ghost_for(cw.world, cw.local_player, b.rotate_step));
        }
        return;
    }
    // While a put-away is pending the placeable may still show as held; taps then go to the
    // ordinary free view handling instead of building with it.
    if (!uses_build(cw.world) || b.put_away || !status) {
        b.selection.reset();
        b.pending_ray.reset();
        free_view_tap(cw, input, taps);
        return;
    }
    // Runs before the taps, so it removes the piece selected in an earlier frame, not one tapped
    // in this frame.
    if (action_pressed(cw, input, previous, "remove") && b.selection) {
        const world::ScriptId piece = *b.selection;
        b.selection.reset();
        push_event(cw, input, world::remove_press(piece));
    }
    free_building_taps(cw, input, status, taps);
    // Runs after the taps, so a ray stored this frame can be used at once. The preview is worked
    // out anew, with the current rotation.
    if (primary_down && b.pending_ray) {
        const PointerRay ray = *b.pending_ray;
        b.pending_ray.reset();
        push_place(cw, input, preview(cw, ray));
        b.selection.reset();
    }
}

void settle_put_away(ClientWorld& cw, std::uint32_t ack) {
    BuildInput& b = cw.build;
    if (!b.put_away) return;
    const auto status = status_of(cw);
    // Any one sign is enough: nothing held, another placeable held, or the request's tick
    // acknowledged. For a request at 103, ack 102 keeps waiting and 103 clears it.
    if (!status || status->placeable != b.put_away->name || ack >= b.put_away->seq) {
        b.put_away.reset();
    }
}

}  // namespace morva::client
