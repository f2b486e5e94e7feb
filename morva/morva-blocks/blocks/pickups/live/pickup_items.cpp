/*
 * Makes pickups and moves them from the world into players' hands. On a tick, `collect_pickups`
 * first destroys the expired ones, then lists the joined players and lets each remaining pickup
 * fly to the nearest one who can take it. Close enough, it goes through `collect_pickup`, the same
 * path a script's `collect` takes, which gives the items, shrinks or destroys the pickup, and
 * reports to the player's feed and as an event. The lists of a tick live in a scratch resource
 * that later passes overwrite.
 */
#include "morva/morva-blocks/blocks/pickups/live/pickup_items.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/currency/live/wallet.h"
#include "morva/morva-blocks/blocks/pickups/reads/pickups_context.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/state.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// A player within this distance (m) of a pickup takes it, or hears that it has no room.
constexpr double take_reach = 1.5;
// Pickups fly at this speed (m/s).
constexpr double fly_speed = 8;
// Seconds between two `Full` notices to one player.
constexpr double full_every = 2;

/// The world time of a player's last `Full` notice; kept on the player's entity only.
struct FullAt {
    double at = 0;
};

// A pickup without an owner is never locked. With an owner and `free_at` 105, another player is
// kept off at 104.9 and let in at 105, while the owner can take it throughout.
bool locked_to_other(const PickupRecord& pickup, ScriptId player, double now) {
    return pickup.owner && *pickup.owner != player && now < pickup.free_at;
}

// One joined player as the pull sees it this tick.
struct Puller {
    ScriptId id = 0;
    // Where pickups fly to and distances are measured to: half a metre below the player's
    // position.
    schema::Vec3 target;
    /// Visitors and spectators take no part.
    bool barred = false;
    // Handed to the ray cast of `blocked` along with the ray.
    std::optional<physics::BodyHandle> body;
};

// Points into the scratch's list of pullers, so it must not outlive the handling of one pickup or
// a refill of that list.
struct Candidate {
    const Puller* player = nullptr;
    double distance = 0;
};

double distance(schema::Vec3 a, schema::Vec3 b) {
    // Widened to double before subtracting, so the difference isn't rounded to float.
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, dz = double(b.z) - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Whether anything stands between the pickup and the player's target point.
bool blocked(const world::World& world, schema::Vec3 from, const Puller& player, double d) {
    // At almost no distance the division below would have no usable direction. A world without
    // physics has nothing to stand in the way.
    if (d < 0.001 || !world.physics) return false;
    const schema::Vec3 to = player.target;
    // Dividing by the distance gives a unit vector: from (0, 0, 0) to (0, 3, 4), `d` is 5 and the
    // direction (0, 0.6, 0.8). The ray is `d` long, so things behind the target don't count.
    const schema::Vec3 direction{static_cast<float>((to.x - from.x) / d),
                                 static_cast<float>((to.y - from.y) / d),
                                 static_cast<float>((to.z - from.z) / d)};
    return world.physics->cast_ray(from, direction, static_cast<float>(d), player.body).has_value();
}

// A no-room notice, at most every `full_every` seconds a player.
void notice_full(world::World& world, ScriptId player, const std::string& item, double now) {
    const auto entity = world::entity_by_id(world, player);
    if (!entity) return;
    // The first notice has no earlier time and goes through. After one at 10 s, another at 11.9 s
    // is dropped and one at 12 s passes. The time is kept per player and not per item, so a
    // different item is silenced too.
    if (const FullAt* last = world.store.get<FullAt>(*entity);
        last && now - last->at < full_every) {
        return;
    }
    world.store.insert(*entity, FullAt{now});
    note_pickup_feed(world, player, item, 0, true);
    world::emit_event(world, &PickupsContext::full, PickupFull{player, item});
}

// The room the pickups system keeps from tick to tick (a world resource), so that a steady tick
// allocates nothing: the pickups and the joined players. Only the system uses it.
struct PickupsScratch {
    std::vector<ScriptId> ids, players;
    std::vector<Puller> pullers;
};

// The pickups into the scratch, ascending; the ids are kept first because the passes destroy
// pickups.
const std::vector<ScriptId>& pickups_now(world::World& world, world::KindIndex kind,
                                         PickupsScratch& scratch) {
    // Clearing keeps the memory for the next tick. The returned list is the scratch's own, so
    // another call while looping over it would change it underfoot.
    scratch.ids.clear();
    for (const auto& holder : world::holders_ascending(world, kind)) {
        if (world::component_values(world, holder.first, kind)) scratch.ids.push_back(holder.first);
    }
    return scratch.ids;
}

void expire_pickups(world::World& world, world::KindIndex kind, double now,
                    PickupsScratch& scratch) {
    for (ScriptId id : pickups_now(world, kind, scratch)) {
        const ValueList* values = world::component_values(world, id, kind);
        if (!values) continue;
        const double expires = field_of(*values, &PickupRecord::expires);
        // An `expires` of 0 means the pickup stays until taken or removed.
        if (expires > 0 && now >= expires)
            (void)world::apply_world_op(world, world::op::Destroy{id});
    }
}

void pullers(const world::World& world, PickupsScratch& scratch) {
    scratch.pullers.clear();
    world::joined_player_ids_into(world, scratch.players);
    for (ScriptId player : scratch.players) {
        const auto position = world::position_of(world, player);
        // A player without a position can't be measured to and is left out, whereas visitors and
        // spectators are listed but marked as barred.
        if (!position) continue;
        scratch.pullers.push_back(
            {player,
             {position->x, position->y - 0.5f, position->z},
             world::is_visitor(world, player) || world::is_spectator(world, player),
             world::player_body_handle(world, player)});
    }
}

// The pull, take or notice of one pickup.
void pull_pickup(world::World& world, ScriptId id, const PickupRecord& pickup, schema::Vec3 at,
                 std::span<const Puller> players, double reach, double now) {
    std::optional<Candidate> nearest;
    for (const Puller& player : players) {
        const double d = distance(at, player.target);
        // These cheap tests come before the ray cast, so a ray is spent only on players who are in
        // reach and allowed to take the pickup.
        if (d > reach || player.barred || locked_to_other(pickup, player.id, now)) continue;
        if (blocked(world, at, player, d)) continue;
        // Only players with room compete, so a full player standing on the pickup doesn't keep it
        // from one further off. The full player gets a notice, and only within `take_reach`. On
        // equal distances the earlier player in the list wins.
        if (can_receive_item(world, player.id, pickup.item)) {
            if (!nearest || d < nearest->distance) nearest = Candidate{&player, d};
        } else if (d <= take_reach) {
            notice_full(world, player.id, pickup.item, now);
        }
    }
    if (!nearest) return;
    if (nearest->distance <= take_reach) {
        (void)collect_pickup(world, id, nearest->player->id);
        return;
    }
    const double d = nearest->distance;
    // Speed becomes metres a tick: at 20 ticks a second, 8 / 20 = 0.4 m. The floor of 1 prevents a
    // division by zero.
    const double step = fly_speed / std::max<std::uint32_t>(world.tick_hz, 1);
    // Capped at the distance left so that it can't overshoot: at 1 tick a second the step is 8 m,
    // but a player 5 m away gets a move of 5.
    const double move = std::isnan(d) ? step : std::min(step, d);
    const schema::Vec3 to = nearest->player->target;
    // Covers the fraction `move / d` of the way: 0.4 m of 4 m is a tenth. Distances up to
    // `take_reach` have returned above, so `d` isn't 0 here.
    const schema::Vec3 moved{static_cast<float>(at.x + (to.x - at.x) / d * move),
                             static_cast<float>(at.y + (to.y - at.y) / d * move),
                             static_cast<float>(at.z + (to.z - at.z) / d * move)};
    if (const PickupsContext* c = pickups_context(world); c && c->transform) {
        (void)world::apply_world_op(
            world, world::op::SetField{id, *c->transform,
                                       static_cast<std::uint16_t>(c->transform_position),
                                       Value::vec3(moved)});
    }
}

}  // namespace

std::optional<PickupRecord> read_pickup(const world::World& world, ScriptId pickup) {
    const auto kind = world::kind_of(world, &PickupsContext::pickup);
    const ValueList* values = kind ? world::component_values(world, pickup, *kind) : nullptr;
    if (!values) return std::nullopt;
    return read_record<PickupRecord>(*values);
}

std::vector<ScriptId> pickup_ids(const world::World& world) {
    const auto kind = world::kind_of(world, &PickupsContext::pickup);
    if (!kind) return {};
    return world::query_ids(world, std::span(&*kind, 1));
}

std::expected<ScriptId, std::string> spawn_pickup(world::World& world, std::string item,
                                                  std::int64_t count, schema::Vec3 position,
                                                  std::optional<ScriptId> owner) {
    const PickupsContext* c = pickups_context(world);
    if (!c || !c->transform) return std::unexpected(std::string("the pickups block isn't loaded"));
    const auto transform = c->transform;
    const auto kind = std::optional(c->pickup);
    const std::int64_t most = c->settings.max_pickups;
    const double lifetime = c->settings.lifetime;
    const double owner_seconds = c->settings.owner_seconds;

    const std::vector<ScriptId> held = pickup_ids(world);
    if (static_cast<std::int64_t>(held.size()) >= most) {
        // Makes room for the new one as well: with a limit of 200 and 203 held, 4 go, leaving 199
        // before the spawn. Those at the front of the list are destroyed first.
        const std::size_t remove = held.size() - static_cast<std::size_t>(most) + 1;
        for (std::size_t i = 0; i < remove; ++i) {
            (void)world::apply_world_op(world, world::op::Destroy{held[i]});
        }
    }
    const double now = world_seconds(world);
    PickupRecord record;
    record.item = std::move(item);
    record.count = count;
    // An owner who isn't a player is dropped. `free_at` is still set then, but locks nobody,
    // because the lock needs an owner.
    if (owner && world::is_player(world, *owner).first) record.owner = owner;
    record.free_at = owner ? now + owner_seconds : 0;
    // No lifetime is stored as 0, which `expire_pickups` skips.
    record.expires = lifetime > 0 ? now + lifetime : 0;
    world::op::Spawn spawn;
    // Both components go into one spawn, so the pickup comes into being with its position and its
    // record.
    spawn.components.emplace_back(*transform, ValueList{Value::vec3(position)});
    spawn.components.emplace_back(*kind, record_values(record));
    auto made = world::apply_world_op(world, std::move(spawn));
    // Two ways to fail: the operation reports an error, or it succeeds without giving an id.
    if (!made) return std::unexpected(made.error().to_string());
    if (!*made) return std::unexpected(std::string("the pickup didn't spawn"));
    return **made;
}

// True when at least one item changed hands, even if part of the pickup stays behind.
bool collect_pickup(world::World& world, ScriptId pickup, ScriptId player) {
    const auto kind = world::kind_of(world, &PickupsContext::pickup);
    auto record = read_pickup(world, pickup);
    if (!kind || !record) return false;
    // Checked here again because scripts arrive without the tests of `pull_pickup`. Distance isn't
    // checked, so a script can collect from afar.
    if (world::is_visitor(world, player) || world::is_spectator(world, player) ||
        locked_to_other(*record, player, world_seconds(world)) ||
        !world::is_player(world, player).first) {
        return false;
    }
    const std::int64_t given = give_item(world, player, record->item, record->count);
    if (given <= 0) return false;
    // With room for 6 of 10, the pickup stays with 4 and the feed and event report 6. The rest
    // keeps its owner, lock and expiry.
    if (given < record->count) {
        PickupRecord rest = *record;
        rest.count = record->count - given;
        (void)world::set_record(world, pickup, *kind, rest);
    } else {
        (void)world::apply_world_op(world, world::op::Destroy{pickup});
    }
    // `record` is a copy, so its item can still be read after the pickup is destroyed.
    note_pickup_feed(world, player, record->item, given, false);
    world::emit_event(world, &PickupsContext::picked_up, ItemsPicked{player, record->item, given});
    return true;
}

void note_pickup_feed(world::World& world, ScriptId player, std::string item, std::int64_t count,
                      bool full) {
    const auto kind = world::kind_of(world, &PickupsContext::pickup_feed);
    if (!kind) return;
    // A player holds one entry, which the next replaces. The number rises by one each time, so
    // taking the same item and count twice still gives two different entries.
    std::int64_t seq = 1;
    if (const ValueList* held = world::component_values(world, player, *kind))
        seq = field_of(*held, &PickupFeedEntry::seq) + 1;
    (void)world::set_record(world, player, *kind,
                            PickupFeedEntry{std::move(item), count, seq, full});
}

std::optional<PickupFeedEntry> pickup_feed_of(const world::World& world, ScriptId player) {
    return world::record<PickupFeedEntry>(world, player, &PickupsContext::pickup_feed);
}

void collect_pickups(world::World& world) {
    const PickupsContext* c = pickups_context(world);
    if (!c) return;
    PickupsScratch& scratch = world.store.resource_or_insert<PickupsScratch>();
    const world::KindIndex kind = c->pickup;
    const double now = world_seconds(world);
    // Expiry comes before the early returns below, so pickups also run out when touch taking is
    // off or nobody has joined.
    expire_pickups(world, kind, now, scratch);
    if (!c->settings.take_on_touch) return;
    // A magnet shorter than the taking distance is raised to it: 0 gives 1.5 m, so touching still
    // works without a pull.
    const double reach = std::max(c->settings.magnet, take_reach);
    pullers(world, scratch);
    if (scratch.pullers.empty()) return;
    // The ids are gathered anew, since expiry may have destroyed some of the earlier list.
    for (ScriptId id : pickups_now(world, kind, scratch)) {
        const ValueList* values = world::component_values(world, id, kind);
        const auto at = world::position_of(world, id);
        if (!values || !at) continue;
        pull_pickup(world, id, read_record<PickupRecord>(*values), *at, scratch.pullers, reach,
                    now);
    }
}

}  // namespace morva::blocks
