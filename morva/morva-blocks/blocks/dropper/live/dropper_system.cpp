#include "morva/morva-blocks/blocks/dropper/live/dropper_system.h"

#include <cmath>
#include <limits>
#include <set>

#include "morva/morva-blocks/blocks/currency/live/wallet.h"
#include "morva/morva-blocks/blocks/dropper/live/dropper_context.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/scene/body_lookups.h"

namespace morva::blocks {

namespace {

// Parts touch within this margin (m).
constexpr float touch_margin = 0.05f;
constexpr std::int64_t u32_max = 4294967295;

struct Kinds {
    std::optional<world::KindIndex> dropper, conveyor, collector, ore, transform, part;
};

// The kinds of the world's dropper block; none when the game does not use it.
Kinds kinds_of(const world::World& world) {
    const DropperContext* c = world::block_context<DropperContext>(world);
    if (!c) return {};
    return {c->dropper, c->conveyor, c->collector, c->ore, c->transform, c->part};
}

std::vector<ScriptId> holders(const world::World& world, world::KindIndex kind) {
    return world::query_ids(world, std::span(&kind, 1));
}

struct OreRead {
    std::int64_t value = 0;
    ScriptId owner = 0;
};

std::optional<OreRead> read_ore(const world::World& world, world::KindIndex kind, ScriptId id) {
    const ValueList* ore = world::component_values(world, id, kind);
    if (!ore || ore->size() < 2) return std::nullopt;
    const auto owner = entity_of(&(*ore)[1]);
    if (!owner) return std::nullopt;
    return OreRead{int_of(&(*ore)[0], 0), *owner};
}

// A number rounded half away from zero into the 64-bit range; not-a-number gives 0.
std::int64_t round_saturating(double x) {
    if (std::isnan(x)) return 0;
    const double r = std::round(x);
    if (r >= 0x1.0p63) return std::numeric_limits<std::int64_t>::max();
    if (r <= -0x1.0p63) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

void destroy(world::World& world, ScriptId id) {
    (void)world::apply_world_op(world, world::op::Destroy{id});
}

// Pays the ore's owner and takes the ore away; an ore whose payment fails stays.
void sell_ore(world::World& world, ScriptId id, const OreRead& ore, double multiplier) {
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
    if (!paid || !*paid || !(*paid)->as_int()) return;
    destroy(world, id);
    world::emit_event(world, &DropperContext::collected,
                      {Value::entity(ore.owner),
                       Value::integer(std::max<std::int64_t>(*(*paid)->as_int() - *before, 0))});
}

void collect(world::World& world, const Kinds& k) {
    if (!k.collector || !k.ore) return;
    for (ScriptId collector : holders(world, *k.collector)) {
        const ValueList* values = world::component_values(world, collector, *k.collector);
        if (!values) continue;
        const double multiplier = float_of(item_at(*values, 0), 1);
        for (ScriptId id : world::scene::part_overlap_ids(world, collector, touch_margin)) {
            if (const auto ore = read_ore(world, *k.ore, id)) sell_ore(world, id, *ore, multiplier);
        }
    }
}

void convey(world::World& world, const Kinds& k) {
    if (!k.conveyor || !k.ore || !k.transform) return;
    const double rate = std::max<std::uint32_t>(world.tick_hz, 1);
    std::set<ScriptId> moved;
    for (ScriptId conveyor : holders(world, *k.conveyor)) {
        const auto transform = world::get_component(world, conveyor, *k.transform);
        if (!transform || transform->empty() || !(*transform)[0].as_vec3()) continue;
        const ValueList* values = world::component_values(world, conveyor, *k.conveyor);
        const double speed = values ? float_of(item_at(*values, 0), 2) : 2;
        const auto step = turn_by_transform(*transform, {0, 0, static_cast<float>(-speed / rate)});
        for (ScriptId id : world::scene::part_overlap_ids(world, conveyor, touch_margin)) {
            if (!world::has_component(world, id, *k.ore) || !moved.insert(id).second) continue;
            const auto at = world::get_component(world, id, *k.transform);
            if (!at || at->empty() || !(*at)[0].as_vec3()) continue;
            const schema::Vec3 p = *(*at)[0].as_vec3();
            (void)world::apply_world_op(
                world,
                world::op::SetField{id, *k.transform, 0,
                                    Value::vec3(p.x + step[0], p.y + step[1], p.z + step[2])});
        }
    }
}

void expire(world::World& world, const Kinds& k) {
    const DropperContext* c = world::block_context<DropperContext>(world);
    if (!k.ore || !c) return;
    const double seconds = c->settings.ore_seconds;
    const std::int64_t lifetime = round_saturating(static_cast<double>(world.tick_hz) * seconds);
    const std::int64_t now = world.tick;
    for (ScriptId id : holders(world, *k.ore)) {
        const ValueList* ore = world::component_values(world, id, *k.ore);
        if (!ore) continue;
        const std::int64_t born = int_of(item_at(*ore, 2), now);
        if (now - born > lifetime) destroy(world, id);
    }
}

void spawn_ore(world::World& world, const Kinds& k, ScriptId dropper, const ValueList& values) {
    if (!k.transform || !k.part) return;
    const auto transform = world::get_component(world, dropper, *k.transform);
    if (!transform || transform->empty() || !(*transform)[0].as_vec3()) return;
    const schema::Vec3 at = *(*transform)[0].as_vec3();
    double height = 1;
    if (auto part = world::get_component(world, dropper, *k.part)) {
        if (const schema::Vec3* size = item_at(*part, 1) ? (*part)[1].as_vec3() : nullptr) {
            height = std::fabs(size->y);
        }
    }
    world::op::Spawn spawn;
    spawn.components.emplace_back(
        *k.transform,
        ValueList{Value::vec3(at.x, static_cast<float>(at.y - height / 2 - 0.25), at.z),
                  Value::number(0)});
    spawn.components.emplace_back(
        *k.part, ValueList{Value::enumeration(0), Value::vec3(0.5f, 0.5f, 0.5f),
                           Value::color(0.95f, 0.8f, 0.2f), Value::enumeration(0)});
    spawn.components.emplace_back(*k.ore, ValueList{Value::integer(int_of(item_at(values, 0), 1)),
                                                    values[3], Value::integer(world.tick)});
    (void)world::apply_world_op(world, std::move(spawn));
}

void drop(world::World& world, const Kinds& k) {
    const DropperContext* c = world::block_context<DropperContext>(world);
    if (!k.dropper || !k.ore || !c) return;
    const std::int64_t limit = c->settings.max_ore;
    std::int64_t count = static_cast<std::int64_t>(holders(world, *k.ore).size());
    const std::int64_t now = world.tick;
    const double rate = world.tick_hz;
    for (ScriptId id : holders(world, *k.dropper)) {
        const ValueList* held = world::component_values(world, id, *k.dropper);
        if (!held || held->size() < 4) continue;
        const ValueList values = *held;
        const std::int64_t period =
            std::clamp<std::int64_t>(round_saturating(rate * float_of(&values[1], 2)), 1, u32_max);
        const auto owner = entity_of(&values[3]);
        const bool due = bool_of(&values[2], false) && owner &&
                         world::is_player(world, *owner).first && now != 0 && count < limit &&
                         now % period == 0;
        if (!due) continue;
        ++count;
        spawn_ore(world, k, id, values);
    }
}

}  // namespace

void dropper_system(world::World& world) {
    const Kinds k = kinds_of(world);
    collect(world, k);
    convey(world, k);
    expire(world, k);
    drop(world, k);
}

void dropper_player_left(world::World& world, ScriptId player) {
    const Kinds k = kinds_of(world);
    if (k.dropper) {
        for (ScriptId id : holders(world, *k.dropper)) {
            const ValueList* values = world::component_values(world, id, *k.dropper);
            if (!values || values->size() < 4 || entity_of(&(*values)[3]) != player) continue;
            (void)world::apply_world_op(
                world, world::op::SetField{id, *k.dropper, 3, Value::entity(std::nullopt)});
            (void)world::apply_world_op(
                world, world::op::SetField{id, *k.dropper, 2, Value::boolean(false)});
        }
    }
    if (k.ore) {
        for (ScriptId id : holders(world, *k.ore)) {
            const auto ore = read_ore(world, *k.ore, id);
            if (ore && ore->owner == player) destroy(world, id);
        }
    }
}

}  // namespace morva::blocks
