/*
 * Works out where a player can sit and puts it there, with the running emote's `part` as the
 * record of who sits where. A press handler offers "Stand" or "Sit"; once that press is claimed,
 * `seat_presses` looks the seat up afresh and hands it to `sit_on`, which the script call reaches
 * directly. `sit_on` takes the spot from `seat_point`, moves the player and only then starts the
 * looping emote, undoing the move if the start fails. Occupancy is read back from the emotes on
 * each check, so ending the emote is enough to free the seat.
 */
#include "morva/morva-blocks/blocks/emotes/live/seats.h"

#include <algorithm>
#include <cmath>

#include "lib/base/float_narrow.h"
#include "morva/morva-blocks/blocks/emotes/emote_records.h"
#include "morva/morva-blocks/blocks/emotes/live/emote_lookups.h"
#include "morva/morva-blocks/blocks/emotes/live/emote_play.h"
#include "morva/morva-blocks/blocks/interact/press_table.h"
#include "morva/morva-blocks/blocks/vehicles/live/status.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/actions/press_routing.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/queries/aimed.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {
namespace {

// How far a seat may be along the aim (m).
constexpr float aim_reach = 3.0f;
// A seat this close (m, across) counts in any direction.
constexpr float beside = 0.5f;
// How far (m, across) a seat ahead may be, this distance included.
constexpr float near_reach = 3.0f;
// How far above or below the eye a nearby seat may be (m).
constexpr float near_rise = 2.0f;
// The seat point lies this far (m) above the seat's top plus its offset.
constexpr float sitting_height = 0.92f;
constexpr std::string_view seated_clip = "seated";

// An emote without a seat does not count: a waving player is not seated.
bool seated(const world::World& world, ScriptId player) {
    const auto e = emote_of(world, player);
    return e && e->part;
}

// The player's own seat is left out, so a sitter may sit down again where it already sits.
bool taken(const world::World& world, ScriptId seat, ScriptId player) {
    for (ScriptId s : occupied_seats(world, player)) {
        if (s == seat) return true;
    }
    return false;
}

// The aimed seat within reach that no one else occupies.
std::optional<ScriptId> aimed_free_seat(const world::World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &EmotesContext::sittable);
    if (!kind) return std::nullopt;
    const auto seat = world::aimed_entity_with(world, player, aim_reach, *kind);
    if (!seat || taken(world, *seat, player)) return std::nullopt;
    return seat;
}

// The holders of one of the context's kinds, ascending; none without the block.
std::vector<ScriptId> holders(const world::World& world, world::KindIndex EmotesContext::*kind) {
    const auto k = world::kind_of(world, kind);
    if (!k) return {};
    const world::KindIndex kinds[] = {*k};
    return world::query_ids(world, kinds);
}

}  // namespace

bool seats_enabled(const world::World& world) {
    const EmotesContext* c = emotes_context(world);
    return c && c->settings.sit;
}

std::optional<std::string> sit_press(const world::World& world, ScriptId player) {
    if (!seats_enabled(world)) return std::nullopt;
    // Checked before the aim, so a sitter is offered "Stand" even while it looks at another free
    // seat.
    if (seated(world, player)) return "Stand";
    if (aimed_free_seat(world, player)) return "Sit";
    return std::nullopt;
}

std::optional<std::string> sit_press_nearby(const world::World& world, ScriptId player) {
    if (!seats_enabled(world) || seated(world, player)) return std::nullopt;
    if (nearest_free_seat(world, player)) return "Sit";
    return std::nullopt;
}

std::vector<ScriptId> occupied_seats(const world::World& world, std::optional<ScriptId> except) {
    std::vector<ScriptId> seats;
    for (ScriptId id : holders(world, &EmotesContext::emote)) {
        if (except && id == *except) continue;
        // A figure playing an ordinary emote has no `part` and occupies nothing.
        if (const auto e = emote_of(world, id); e && e->part) seats.push_back(*e->part);
    }
    return seats;
}

std::optional<SeatPoint> seat_point(const world::World& world, ScriptId seat) {
    const EmotesContext* c = emotes_context(world);
    if (!c || !c->transform || !c->part || !c->transform_position) return std::nullopt;
    const auto sittable = world::record<SittableRecord>(world, seat, c->sittable);
    const auto transform = world::get_component(world, seat, *c->transform);
    const auto part = world::get_component(world, seat, *c->part);
    const Value* position = transform ? item_at(*transform, *c->transform_position) : nullptr;
    if (!sittable || !part || !position || !position->as_vec3()) return std::nullopt;
    const schema::Vec3 offset = sittable->offset;
    // Half the part's height, or 0.5 m when its size cannot be read.
    float half = 0.5f;
    if (const Value* size = c->part_size ? item_at(*part, *c->part_size) : nullptr;
        size && size->as_vec3())
        half = size->as_vec3()->y / 2;
    // Offset and half height turn with the seat, while the sitting height is added after the turn
    // and stays straight up. An unturned box 0.5 m high with its centre at y 0.25 and no offset
    // gives 0.25 + 0.25 + 0.92 = 1.42.
    const auto turned = turn_by_transform(*transform, {offset.x, offset.y + half, offset.z});
    const schema::Vec3 at = *position->as_vec3();
    SeatPoint point;
    point.position = {at.x + turned[0], at.y + turned[1] + sitting_height, at.z + turned[2]};
    // The facing: the seat's heading plus the seat's own turn.
    const auto ahead = turn_by_transform(*transform, {0, 0, -1});
    // An unturned seat looks along -z and gets heading 0; one whose front points along -x gets
    // atan2(1, 0), about 1.57.
    const float heading = std::atan2(-ahead[0], -ahead[2]);
    point.facing = heading + base::narrow_to_f32(sittable->yaw);
    return point;
}

std::optional<ScriptId> nearest_free_seat(const world::World& world, ScriptId player) {
    const auto ray = world::player_aim_ray(world, player);
    if (!ray) return std::nullopt;
    // Only the level part of the look counts. A look straight up or down leaves no direction to
    // divide by, so no seat is found.
    const float across = std::hypot(ray->direction.x, ray->direction.z);
    if (!(across > 0) || !std::isfinite(across)) return std::nullopt;
    const float ux = ray->direction.x / across, uz = ray->direction.z / across;
    const schema::Vec3 eye = ray->origin;
    const std::vector<ScriptId> others = occupied_seats(world, player);
    std::optional<ScriptId> best;
    float best_h = 0;
    for (ScriptId seat : holders(world, &EmotesContext::sittable)) {
        if (std::find(others.begin(), others.end(), seat) != others.end()) continue;
        const auto point = seat_point(world, seat);
        if (!point) continue;
        const float dx = point->position.x - eye.x, dz = point->position.z - eye.z;
        const float h = std::hypot(dx, dz);
        const float v = std::fabs(point->position.y - eye.y);
        // The right side is the distance times the cosine of the angle off the look, so half the
        // distance marks 60°. A seat 2 m away at 45° gives 1 <= 1.41 and counts; one straight to
        // the side gives 1 <= 0 and does not.
        const bool ahead = h <= near_reach && 0.5f * h <= ux * dx + uz * dz;
        // Written as negations so that a NaN distance drops the seat.
        if (!(v <= near_rise) || !(h < beside || ahead)) continue;
        // At equal distance the earlier seat, the one with the lower id, stays.
        if (!best || h < best_h) {
            best = seat;
            best_h = h;
        }
    }
    return best;
}

bool sit_on(world::World& world, ScriptId player, ScriptId seat) {
    if (!world::is_player(world, player).first || world::is_spectator(world, player) ||
        world::vehicle::vehicle_drive_state(world, player))
        return false;
    if (taken(world, seat, player)) return false;
    const auto point = seat_point(world, seat);
    const EmotesContext* c = emotes_context(world);
    if (!point || !c || !c->transform || !c->transform_position) return false;
    const world::KindIndex transform = *c->transform;
    const auto position = static_cast<std::uint16_t>(*c->transform_position);
    const auto before = world::get_component(world, player, transform);
    const Value* stood = before ? item_at(*before, position) : nullptr;
    if (!stood) return false;
    // Kept so that the player can be put back if the emote does not start.
    const Value was = *stood;
    // The move comes before the emote, so a refused move returns with nothing to undo.
    if (!world::apply_world_op(
            world, world::op::SetField{player, transform, position, Value::vec3(point->position)}))
        return false;
    // Looping and without `seconds`, so sitting lasts until something stops it.
    EmoteStart start;
    start.loop = true;
    start.part = seat;
    if (!start_emote(world, player, seated_clip, start)) {
        // No seat after all: the player goes back where it stood.
        (void)world::apply_world_op(world, world::op::SetField{player, transform, position, was});
        return false;
    }
    // Announced last: a player that was already seated is heard as `Stopped`, `Stood`, then `Sat`.
    world::emit_event(world, &EmotesContext::sat, EmoteSat{player, seat});
    return true;
}

void seat_presses(world::World& world, std::span<const ScriptId> players) {
    for (ScriptId player : players) {
        const auto claim = world::current_interaction(world, player);
        if (!claim || claim->kind != press_kind::sit) continue;
        // A press that stood the player up ends here; going on could sit it straight back down.
        if (seated(world, player) && stop_emote(world, player)) continue;
        // The aimed seat wins over a closer one that is merely near.
        if (const auto seat = aimed_free_seat(world, player)) {
            (void)sit_on(world, player, *seat);
        } else if (const auto near = nearest_free_seat(world, player)) {
            (void)sit_on(world, player, *near);
        }
    }
}

// Does not ask `seats_enabled`, so scripts can seat players while the `sit` setting is off.
BlockCallResult emotes_sit_call(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    auto seat = emote_entity_arg(world, args, 1);
    if (!seat) return std::unexpected(seat.error());
    return Value::boolean(sit_on(world, *player, *seat));
}

BlockCallResult emotes_stand_call(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    // An ordinary emote is left playing and gives false.
    return Value::boolean(seated(world, *player) && stop_emote(world, *player));
}

}  // namespace morva::blocks
