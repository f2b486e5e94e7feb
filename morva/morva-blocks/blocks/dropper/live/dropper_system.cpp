/*
 * Runs one tick of the ore economy as four passes over live entities: ore on collectors is sold,
 * ore on conveyors is moved, old ore is destroyed and due droppers spawn more. A pass copies the
 * ids it will visit into the shared scratch, then looks the components up again by id, since
 * earlier writes may have removed them. Dropping runs last, so it counts the ore that the other
 * passes left, and new ore is first sold or moved on the next tick. The player-left hook uses the
 * same helpers.
 */
#include "morva/morva-blocks/blocks/dropper/live/dropper_system.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "morva/morva-blocks/blocks/currency/live/wallet.h"
#include "morva/morva-blocks/blocks/dropper/dropper_records.h"
#include "morva/morva-blocks/blocks/dropper/reads/dropper_context.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/scene/body_lookups.h"

namespace morva::blocks {

namespace {

// Parts touch within this margin (m).
constexpr float touch_margin = 0.05f;
constexpr std::int64_t u32_max = 4294967295;

// The room the system keeps from tick to tick (a world resource), so that a steady tick
// allocates nothing: the holders of one kind at a time, the ores moved this tick, and the parts
// touching one collector or conveyor with the bodies of that query. Only the system and the
// player-left hook use it, never code that their writes call into.
struct DropperScratch {
    std::vector<ScriptId> ids;
    std::vector<ScriptId> moved;
    std::vector<ScriptId> touching;
    std::vector<physics::BodyHandle> bodies;
};

// The parts that touch the part, into the scratch (see `part_overlap_ids`).
const std::vector<ScriptId>& touching(world::World& world, ScriptId part) {
    DropperScratch& scratch = world.store.resource_or_insert<DropperScratch>();
    world::scene::part_overlap_ids_into(world, part, touch_margin, scratch.touching,
                                        scratch.bodies);
    return scratch.touching;
}

// The holders of the kind into the scratch, ascending; the ids are kept first because the
// passes destroy and spawn entities.
const std::vector<ScriptId>& holders(world::World& world, world::KindIndex kind) {
    // Each call refills this one list, so a second call ends the use of the first result. Looping
    // over touching() inside is fine, as that fills other vectors.
    std::vector<ScriptId>& ids = world.store.resource_or_insert<DropperScratch>().ids;
    ids.clear();
    for (const auto& holder : world::holders_ascending(world, kind)) {
        if (world::component_values(world, holder.first, kind)) ids.push_back(holder.first);
    }
    return ids;
}

struct OreRead {
    std::int64_t value = 0;
    ScriptId owner = 0;
};

// Ore without an owner gives nothing, just as an entity that is no ore does, so it is never sold
// and stays until it expires.
std::optional<OreRead> read_ore(const world::World& world, world::KindIndex kind, ScriptId id) {
    const ValueList* ore = world::component_values(world, id, kind);
    if (!ore) return std::nullopt;
    const auto owner = field_of(*ore, &OreRecord::owner);
    if (!owner) return std::nullopt;
    return OreRead{field_of(*ore, &OreRecord::value), *owner};
}

// A number rounded half away from zero into the 64-bit range; not-a-number gives 0.
std::int64_t round_saturating(double x) {
    if (std::isnan(x)) return 0;
    const double r = std::round(x);
    // The bounds are 2^63 itself because 2^63 - 1 has no exact double, and casting a value out of
    // range is undefined behaviour.
    if (r >= 0x1.0p63) return std::numeric_limits<std::int64_t>::max();
    if (r <= -0x1.0p63) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

void destroy(world::World& world, ScriptId id) {
    (void)world::apply_world_op(world, world::op::Destroy{id});
}

// Pays the ore's owner and takes the ore away; an ore whose payment fails stays.
void sell_ore(world::World& world, ScriptId id, const OreRead& ore, double multiplier) {
    // An owner who is no longer a player cannot be paid, so the ore goes without payment or event.
    if (!world::is_player(world, ore.owner).first) {
        destroy(world, id);
        return;
    }
    const auto before = wallet_balance(world, ore.owner);
    if (!before) return;
    const Value args[] = {
        Value::entity(ore.owner),
        Value::integer(round_saturating(static_cast<double>(ore.value) * multiplier))};
    const auto paid = world::call_function(world, &DropperContext::add, args);
    // The call may fail, return nothing or return no integer; each leaves the ore in place for a
    // later try.
    if (!paid || !*paid || !(*paid)->as_int()) return;
    destroy(world, id);
    // The returned integer is read as the new balance, so the event tells the gain and not the
    // price: 8 before and 10 returned gives 2, even for an ore priced 12.
    world::emit_event(
        world, &DropperContext::collected,
        OreCollected{ore.owner, std::max<std::int64_t>(*(*paid)->as_int() - *before, 0)});
}

void collect(world::World& world, const DropperContext& c) {
    for (ScriptId collector : holders(world, c.collector)) {
        const ValueList* values = world::component_values(world, collector, c.collector);
        if (!values) continue;
        const double multiplier = field_of(*values, &CollectorRecord::multiplier);
        for (ScriptId id : touching(world, collector)) {
            if (const auto ore = read_ore(world, c.ore, id)) sell_ore(world, id, *ore, multiplier);
        }
    }
}

void convey(world::World& world, const DropperContext& c) {
    if (!c.transform) return;
    // At least 1, so that a tick rate of 0 cannot divide by zero.
    const double rate = std::max<std::uint32_t>(world.tick_hz, 1);
    std::vector<ScriptId>& moved = world.store.resource_or_insert<DropperScratch>().moved;
    moved.clear();
    for (ScriptId conveyor : holders(world, c.conveyor)) {
        const auto transform = world::transform_of(world, conveyor);
        if (!transform) continue;
        const ValueList* values = world::component_values(world, conveyor, c.conveyor);
        const double speed = values ? field_of(*values, &ConveyorRecord::speed) : 2;
        // Forward is -z turned with the conveyor; speed 3 at 30 ticks a second gives a step of
        // 0.1.
        const schema::Vec3 step =
            rotation::rotate_vector(transform->rotation, {0, 0, static_cast<float>(-speed / rate)});
        for (ScriptId id : touching(world, conveyor)) {
            if (!world::has_component(world, id, c.ore)) continue;
            // Ore on two conveyors moves once a tick, by the one with the lower id.
            if (std::find(moved.begin(), moved.end(), id) != moved.end()) continue;
            moved.push_back(id);
            const auto at = world::transform_of(world, id);
            if (!at) continue;
            const schema::Vec3 p = at->position;
            (void)world::apply_world_op(
                world, world::op::SetField{id, *c.transform,
                                           static_cast<std::uint16_t>(c.transform_position),
                                           Value::vec3(p.x + step.x, p.y + step.y, p.z + step.z)});
        }
    }
}

void expire(world::World& world, const DropperContext& c) {
    const std::int64_t lifetime =
        round_saturating(static_cast<double>(world.tick_hz) * c.settings.ore_seconds);
    const std::int64_t now = world.tick;
    for (ScriptId id : holders(world, c.ore)) {
        const ValueList* ore = world::component_values(world, id, c.ore);
        if (!ore) continue;
        // Strictly greater: 60 seconds at 30 ticks a second is 1800, so ore born at tick 100
        // remains at 1900 and goes at 1901.
        if (now - field_of(*ore, &OreRecord::born) > lifetime) destroy(world, id);
    }
}

void spawn_ore(world::World& world, const DropperContext& c, ScriptId dropper,
               const DropperRecord& values) {
    if (!c.transform || !c.part) return;
    const auto transform = world::transform_of(world, dropper);
    if (!transform) return;
    const schema::Vec3 at = transform->position;
    double height = 1;
    const auto entity = world::entity_by_id(world, dropper);
    if (const world::Part* part = entity ? world.store.get<world::Part>(*entity) : nullptr)
        height = std::fabs(part->size.y);
    world::op::Spawn spawn;
    // The centre lies half the dropper's height and half the ore's own 0.5 below the dropper's
    // centre, so their faces meet: height 2 at y 10 gives 10 - 1 - 0.25 = 8.75.
    spawn.components.emplace_back(
        *c.transform,
        ValueList{Value::vec3(at.x, static_cast<float>(at.y - height / 2 - 0.25), at.z),
                  Value::number(0)});
    spawn.components.emplace_back(
        *c.part, ValueList{Value::enumeration(0), Value::vec3(0.5f, 0.5f, 0.5f),
                           Value::color(0.95f, 0.8f, 0.2f), Value::enumeration(0)});
    // The dropper's value and owner are copied at birth, so later changes to the dropper do not
    // reach ore already dropped.
    spawn.components.emplace_back(c.ore,
                                  record_values(OreRecord{values.value, values.owner, world.tick}));
    (void)world::apply_world_op(world, std::move(spawn));
}

void drop(world::World& world, const DropperContext& c) {
    const std::int64_t limit = c.settings.max_ore;
    // Reduced to a number before the next holders() call overwrites the list.
    std::int64_t count = static_cast<std::int64_t>(holders(world, c.ore).size());
    const std::int64_t now = world.tick;
    const double rate = world.tick_hz;
    for (ScriptId id : holders(world, c.dropper)) {
        const ValueList* held = world::component_values(world, id, c.dropper);
        if (!held) continue;
        const bool enabled = field_of(*held, &DropperRecord::enabled);
        const auto owner = field_of(*held, &DropperRecord::owner);
        // Tick 0 is left out because it is a multiple of any period. At the limit a drop is
        // skipped rather than queued, so the dropper waits for its next multiple.
        if (!enabled || !owner || !world::is_player(world, *owner).first || now == 0 ||
            count >= limit)
            continue;
        // 0.2 seconds at 30 ticks a second gives 6. The lower bound of 1 makes a zero interval
        // drop every tick and keeps the remainder below from dividing by zero.
        const std::int64_t period = std::clamp<std::int64_t>(
            round_saturating(rate * field_of(*held, &DropperRecord::every)), 1, u32_max);
        if (now % period != 0) continue;
        // Counted at once, so the lowest ids take the last free places.
        ++count;
        spawn_ore(world, c, id, read_record<DropperRecord>(*held));
    }
}

}  // namespace

void dropper_system(world::World& world) {
    const DropperContext* c = dropper_context(world);
    if (!c) return;
    collect(world, *c);
    convey(world, *c);
    expire(world, *c);
    drop(world, *c);
}

void dropper_player_left(world::World& world, ScriptId player) {
    const DropperContext* c = dropper_context(world);
    if (!c) return;
    for (ScriptId id : holders(world, c->dropper)) {
        auto dropper = world::record<DropperRecord>(world, id, c->dropper);
        if (!dropper || dropper->owner != player) continue;
        dropper->owner.reset();
        dropper->enabled = false;
        (void)world::set_record(world, id, c->dropper, *dropper);
    }
    // Ore left behind would count towards the limit until it expired or met a collector.
    for (ScriptId id : holders(world, c->ore)) {
        const auto ore = read_ore(world, c->ore, id);
        if (ore && ore->owner == player) destroy(world, id);
    }
}

}  // namespace morva::blocks
