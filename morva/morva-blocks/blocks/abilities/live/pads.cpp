/*
 * Links pads that carry a status to the movement system and back. `sync_status_pads` gives each
 * such pad a movement modifier with the status's speed and a `Linger`, and `pad_step` reads the
 * lingering entries on players, whose source names the pad, and turns them into timed statuses.
 * `Carried` holds the pads whose status the last `pad_step` kept on a player; this is how the next
 * run tells a new contact from a status that has ended meanwhile. Both steps share one
 * `PadScratch` in the store, whose contents mean nothing between uses.
 */
#include "morva/morva-blocks/blocks/abilities/live/pads.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/abilities/ability_records.h"
#include "morva/morva-blocks/blocks/abilities/reads/abilities_context.h"
#include "morva/morva-blocks/blocks/health/live/health_state.h"
#include "morva/morva-blocks/blocks/health/live/statuses.h"
#include "morva/morva-blocks/blocks/player_controller/player_controller_records.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/engine_values.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/scene/sprite_calls.h"

namespace morva::blocks {

namespace {

// What the pad steps reuse from tick to tick: the values of the `Linger` a pad would be given,
// and a player's lingering entries and pads while they are turned into statuses.
struct PadScratch {
    // Built from a full record so that every position `set_linger` writes to exists.
    ValueList linger = record_values(LingerRecord{});
    std::vector<world::LingerEntry> entries, kept;
    std::vector<ScriptId> pads;
};

// Sets the `Linger` values in place, each field found by its member.
void set_linger(ValueList& values, double seconds, std::int64_t stacks) {
    // The positions depend only on the record's table, so they are looked up once and kept for all
    // later calls.
    static const std::size_t seconds_at =
        *LingerRecord::table().position_of(&LingerRecord::seconds);
    static const std::size_t stacks_at = *LingerRecord::table().position_of(&LingerRecord::stacks);
    values[seconds_at] = Value::number(seconds);
    values[stacks_at] = Value::integer(stacks);
}

// Rounds to what a float can hold: 0.1 comes back as about 0.1000000015. A value written this way
// agrees with the float that `sync_pad` compares against.
double as_float32(double v) { return static_cast<double>(static_cast<float>(v)); }

// Null when the entity or the component is missing. The pointer reaches into the store, so do not
// keep it across a write to that component.
template <typename T>
const T* engine_component(const world::World& world, ScriptId id) {
    const auto e = world::entity_by_id(world, id);
    return e ? world.store.get<T>(*e) : nullptr;
}

bool same_entries(std::span<const world::LingerEntry> a, std::span<const world::LingerEntry> b) {
    // Giving both ends makes lists of different length unequal; the order of the entries counts
    // too.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const world::LingerEntry& x, const world::LingerEntry& y) {
                          return x.source == y.source && x.speed == y.speed &&
                                 x.stacks == y.stacks && x.until == y.until;
                      });
}

void write_lingering(world::World& world, ScriptId player,
                     const std::vector<world::LingerEntry>& kept) {
    const auto kind = world::kind_of(world, &AbilitiesContext::lingering);
    if (!kind) return;
    // A player with nothing left loses the component instead of keeping an empty list.
    if (kept.empty()) {
        (void)world::apply_world_op(world, world::op::RemoveComponent{player, *kind});
        return;
    }
    (void)world::apply_world_op(
        world, world::op::SetComponent{player, *kind, world::lingering_values({kept})});
}

// Makes the pad a movement modifier of the status's speed with a linger of the pad's seconds
// and the status's stacks, writing only what differs.
void sync_pad(world::World& world, const AbilitiesContext& c, PadScratch& scratch, ScriptId id,
              const PadStatus& pad, const StatusDef& def) {
    const float speed = static_cast<float>(def.speed);
    const world::MoveModifier* held = engine_component<world::MoveModifier>(world, id);
    // Without a speed field in the modifier kind, only the linger is kept up to date. Otherwise a
    // missing modifier, or a speed more than 0.000001 off, leads to a write, so an unchanged pad
    // costs none.
    if (c.modifier_speed && !(held && std::fabs(held->speed - speed) <= 1e-6)) {
        // The modifier is first added with its kind's default values, because the field write
        // below changes a single field of a component that is already there.
        if (!held) {
            ValueList defaults;
            for (const FieldDef& f : world.registry.kinds[*c.move_modifier].fields)
                defaults.push_back(f.default_value);
            (void)world::apply_world_op(
                world, world::op::SetComponent{id, *c.move_modifier, std::move(defaults)});
        }
        (void)world::apply_world_op(
            world,
            world::op::SetField{id, *c.move_modifier, static_cast<std::uint16_t>(*c.modifier_speed),
                                Value::number(as_float32(def.speed))});
    }
    // Only a status that adds up lets the pad build stacks: with a maximum of 5 it gets 5, under
    // another stack rule 1.
    const std::int64_t stacks =
        def.stack == StackRule::add ? static_cast<std::int64_t>(def.max_stacks) : 1;
    set_linger(scratch.linger, as_float32(pad.seconds), stacks);
    // Compared as the kind keeps it, so that a value the kind holds to its range is not written
    // again every tick.
    const world::Linger want = world::linger_from_values(scratch.linger);
    const world::Linger* lingers = engine_component<world::Linger>(world, id);
    if (!lingers || lingers->seconds != want.seconds || lingers->stacks != want.stacks) {
        (void)world::apply_world_op(
            world, world::op::SetComponent{id, *c.linger, world::linger_values(want)});
    }
}

}  // namespace

std::optional<PadStatus> status_pad_of(const world::World& world, ScriptId part) {
    const auto kind = world::kind_of(world, &AbilitiesContext::status_pad);
    const ValueList* pad = kind ? world::component_values(world, part, *kind) : nullptr;
    if (!pad) return std::nullopt;
    return PadStatus{field_of(*pad, &StatusPadRecord::status),
                     field_of(*pad, &StatusPadRecord::seconds)};
}

// A holder entry alone is not enough; the component's values must be there as well.
bool has_status_pads(const world::World& world) {
    const auto kind = world::kind_of(world, &AbilitiesContext::status_pad);
    if (!kind) return false;
    const auto holders = world::holders_ascending(world, *kind);
    return std::any_of(holders.begin(), holders.end(), [&](const world::HolderEntry& h) {
        return world::component_values(world, h.first, *kind) != nullptr;
    });
}

// The span looks into the component itself, so a caller that goes on to write the lingering
// entries has to copy it first, as `pad_step` does.
std::span<const world::LingerEntry> lingering_of(const world::World& world, ScriptId player) {
    if (!world::kind_of(world, &AbilitiesContext::lingering)) return {};
    const world::Lingering* lingering = engine_component<world::Lingering>(world, player);
    return lingering ? std::span<const world::LingerEntry>(lingering->entries)
                     : std::span<const world::LingerEntry>();
}

bool lingers_on_status_pad(const world::World& world, ScriptId player, std::string_view status) {
    for (const world::LingerEntry& entry : lingering_of(world, player)) {
        // An entry without a source cannot belong to a pad, so it does not match.
        const auto pad = entry.source ? status_pad_of(world, *entry.source) : std::nullopt;
        if (pad && pad->status == status) return true;
    }
    return false;
}

// These are the pads as the last `pad_step` left them, empty for an entity without `Carried`.
std::span<const ScriptId> carried_pads_of(const world::World& world, ScriptId entity) {
    const Carried* carried = engine_component<Carried>(world, entity);
    return carried ? std::span<const ScriptId>(carried->pads) : std::span<const ScriptId>();
}

double speed_scale_of(const world::World& world, ScriptId entity) {
    // A scale of 1 leaves the speed as it is, so it stands for both a missing kind and a missing
    // component.
    if (!world::kind_of(world, &AbilitiesContext::speed_scale)) return 1;
    const world::SpeedScale* scale = engine_component<world::SpeedScale>(world, entity);
    return scale ? static_cast<double>(scale->scale) : 1;
}

void set_speed_scale(world::World& world, ScriptId entity, double scale) {
    if (const auto kind = world::kind_of(world, &AbilitiesContext::speed_scale)) {
        (void)world::apply_world_op(
            world, world::op::SetComponent{entity, *kind,
                                           world::speed_scale_values({static_cast<float>(scale)})});
    }
}

void sync_status_pads(world::World& world) {
    const AbilitiesContext* c = abilities_context(world);
    // `sync_pad` dereferences both kinds without a check, so this has to come first.
    if (!c || !c->move_modifier || !c->linger) return;
    PadScratch& scratch = world.store.resource_or_insert<PadScratch>();
    const StatusDefs& defs = world_status_defs(world);
    // By index: a pad made a modifier gains a holder entry of another kind, never of this one.
    const auto holders = world::holders_ascending(world, c->status_pad);
    for (std::size_t i = 0; i < holders.size(); ++i) {
        const ScriptId id = holders[i].first;
        const auto pad = status_pad_of(world, id);
        const StatusDef* def = pad ? defs.find(pad->status) : nullptr;
        // A pad whose status has no definition is passed over and keeps the modifier it has.
        if (def) sync_pad(world, *c, scratch, id, *pad, *def);
    }
}

void pad_step(world::World& world, std::span<const ScriptId> players) {
    const double now = world::scene::world_time(world);
    // `until` counts ticks, and dividing by the tick rate gives seconds of world time; a rate of 0
    // is taken as 1.
    const double hz1 = std::max<double>(world.tick_hz, 1);
    const StatusDefs& defs = world_status_defs(world);
    PadScratch& scratch = world.store.resource_or_insert<PadScratch>();
    for (ScriptId player : players) {
        const std::span<const world::LingerEntry> lingering = lingering_of(world, player);
        // A player with no lingering entries but with carried pads still goes through, so that
        // `Carried` is removed below.
        if (lingering.empty() && carried_pads_of(world, player).empty()) continue;
        // Copied: the writes below change the components these were read from.
        scratch.entries.assign(lingering.begin(), lingering.end());
        const std::span<const ScriptId> held = carried_pads_of(world, player);
        const std::vector<ScriptId> carried(held.begin(), held.end());
        const bool alive = !dead_state(world, player);
        std::vector<StatusEntry> statuses = read_statuses(world, player);
        scratch.kept.clear();
        scratch.pads.clear();
        std::vector<StatusApplied> applied;
        for (const world::LingerEntry& entry : scratch.entries) {
            const auto pad = entry.source ? status_pad_of(world, *entry.source) : std::nullopt;
            const StatusDef* def = pad ? defs.find(pad->status) : nullptr;
            // Lingering that does not come from a pad with a known status is plain movement
            // lingering and is passed on untouched, for dead players too.
            if (!def) {
                scratch.kept.push_back(entry);
                continue;
            }
            // A dead player's pad entries are dropped, and with no pad kept `Carried` goes as
            // well, so a later contact counts as new.
            if (!alive) continue;
            const std::string name(pad->status);
            const double w = pad->seconds;
            // An entry with an end tick fixes the end: tick 300 at 20 a second is 15 seconds. With
            // `until` at 0 the end is the pad's seconds from now.
            const double ends = entry.until != 0 ? static_cast<double>(entry.until) / hz1 : now + w;
            // A count of 0 is taken as 1 and the status's maximum caps it: 7 with a maximum of 3
            // gives 3.
            const std::uint32_t wanted = std::min(std::max(entry.stacks, 1u), def->max_stacks);
            // A status of this name that has run out does not count as active, so it can be
            // started anew.
            auto active = std::find_if(statuses.begin(), statuses.end(), [&](const StatusEntry& s) {
                return s.name == name && s.ends_at > now;
            });
            // The source is known to be set here, since a definition was found through it.
            const bool was_carried =
                std::find(carried.begin(), carried.end(), *entry.source) != carried.end();
            if (active == statuses.end()) {
                // The pad was carried but its status is gone, so the entry is dropped instead of
                // starting the status again. The pad also leaves `Carried`, so an entry for it in
                // the run after this one counts as new and may start the status.
                if (was_carried) continue;
                if (!has_status_room(world, player, name)) continue;
                // Clears a run-out status of the same name, so the list holds the name once after
                // the new one is added.
                std::erase_if(statuses, [&](const StatusEntry& s) { return s.name == name; });
                StatusEntry fresh;
                fresh.name = name;
                fresh.ends_at = ends;
                fresh.stacks = wanted;
                // The shield grows with the stacks: 2 stacks of 10 give 20.
                fresh.shield = wanted * def->shield;
                // The first periodic effect is due one second after the start, not at once.
                fresh.next_tick = now + 1;
                statuses.push_back(std::move(fresh));
                applied.push_back({player, name, wanted});
            } else {
                // Only a higher count from the entry changes the stacks and reports the status
                // again; an equal or lower one leaves them alone.
                if (std::max(entry.stacks, 1u) > active->stacks) {
                    active->stacks = wanted;
                    applied.push_back({player, name, wanted});
                }
                // Without an end tick the status is renewed only once less than half the pad's
                // time is left, which avoids a new end time every tick. For a 4 second pad, 3
                // seconds left stay as they are, while 1.9 are set back to 4.
                const bool renew = entry.until != 0 || w / 2 > active->ends_at - now;
                // Taking the later end means a pad does not shorten a status that lasts longer,
                // and a NaN end is ignored.
                if (renew && !std::isnan(ends)) active->ends_at = std::max(active->ends_at, ends);
            }
            scratch.kept.push_back(entry);
            scratch.pads.push_back(*entry.source);
        }
        if (!same_entries(scratch.kept, scratch.entries))
            write_lingering(world, player, scratch.kept);
        write_statuses(world, player, statuses);
        if (const auto e = world::entity_by_id(world, player)) {
            // Replaced with this run's pads as a whole, so a pad whose entry was dropped or has
            // vanished is forgotten.
            if (scratch.pads.empty()) {
                world.store.remove<Carried>(*e);
            } else {
                world.store.insert(*e, Carried{scratch.pads});
            }
        }
        // Sent after all the writes for this player, so whoever handles the event finds the status
        // in place.
        for (const StatusApplied& payload : applied) {
            world::emit_event(world, &AbilitiesContext::applied, payload);
        }
    }
}

}  // namespace morva::blocks
