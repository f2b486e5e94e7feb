#include "morva/morva-blocks/blocks/abilities/live/effects_step.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "morva/morva-blocks/blocks/abilities/live/pads.h"
#include "morva/morva-blocks/blocks/health/live/health_state.h"
#include "morva/morva-blocks/blocks/health/live/statuses.h"
#include "morva/morva-blocks/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/scene/sprite_calls.h"

namespace morva::blocks {

namespace {

constexpr std::string_view status_prefix = "status:";

struct TickRecord {
    std::string status;
    double damage = 0;
    double healing = 0;
    std::optional<ScriptId> source;
};

void over_time(world::World& world, ScriptId entity, double now) {
    std::vector<StatusEntry> entries = read_statuses(world, entity);
    std::vector<TickRecord> records;
    for (StatusEntry& entry : entries) {
        const auto def = world_status_def(world, entry.name);
        if (!def || !(def->damage_over_time > 0 || def->heal_over_time > 0)) continue;
        // At most one record per second the status can run, so a broken time cannot loop long.
        for (int guard = 0; guard < 100000 && entry.next_tick <= now + 1e-9 &&
                            entry.next_tick <= entry.ends_at + 1e-9;
             ++guard) {
            records.push_back({entry.name, def->damage_over_time * entry.stacks,
                               def->heal_over_time * entry.stacks, entry.source});
            entry.next_tick += 1.0;
        }
    }
    if (records.empty()) return;
    write_statuses(world, entity, entries);
    for (const TickRecord& record : records) {
        if (is_dead(world, entity)) return;
        if (record.damage > 0) {
            const Value args[] = {Value::entity(entity), Value::number(record.damage),
                                  Value::entity(record.source)};
            (void)world::call_block_function(world, "health", "damage", args);
        }
        if (record.healing > 0) {
            const Value args[] = {Value::entity(entity), Value::number(record.healing)};
            (void)world::call_block_function(world, "health", "heal", args);
        }
        world::emit_block_event(world, "abilities", "Ticked",
                                {Value::entity(entity), Value::string(record.status)});
    }
}

bool has_status_key(const ValueList& row, std::optional<std::size_t> keys_at) {
    const Value* key = keys_at ? item_at(row, *keys_at) : nullptr;
    const std::string* text = key ? key->as_str() : nullptr;
    return text && text->size() >= status_prefix.size() && text->starts_with(status_prefix);
}

std::optional<std::size_t> field_at(std::span<const FieldDef> fields, std::string_view name) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name == name) return i;
    }
    return std::nullopt;
}

// One status movement entry in the kind's field order.
ValueList status_row(std::span<const FieldDef> fields, const std::string& status, float speed,
                     std::uint32_t until, bool stun) {
    ValueList row;
    for (const FieldDef& f : fields) {
        const std::string& n = f.name;
        if (n == "keys") row.push_back(Value::string(std::string(status_prefix) + status));
        else if (n == "speeds") row.push_back(Value::number(speed));
        else if (n == "untils") row.push_back(Value::integer(until));
        else if (n == "freezes") row.push_back(Value::boolean(stun));
        else if (n == "stacks") row.push_back(Value::enumeration(0));
        else if (n == "jumps" || n == "gravities" || n == "frictions") row.push_back(Value::number(1));
        else if (n == "bounces") row.push_back(Value::number(0));
        else if (n == "places") row.push_back(Value::boolean(false));
        else if (n == "tos" || n == "flows" || n == "forces" || n == "blinks")
            row.push_back(Value::vec3(0, 0, 0));
        else row.push_back(Value::integer(0));
    }
    return row;
}

// The status names of the pads the player lingers on.
std::vector<std::string> pad_statuses(const world::World& world, ScriptId player) {
    std::vector<std::string> names;
    for (const LingerEntry& entry : lingering_of(world, player)) {
        const auto pad = entry.source ? status_pad_of(world, *entry.source) : std::nullopt;
        if (pad) names.push_back(pad->first);
    }
    return names;
}

void player_movement(world::World& world, ScriptId player, world::KindIndex kind, double now) {
    const auto& fields = world.registry.kinds[kind].fields;
    const auto keys_at = field_at(fields, "keys");
    const std::vector<std::string> pads = pad_statuses(world, player);
    const double hz = std::max<double>(world.tick_hz, 1);
    std::vector<ValueList> added;
    for (const StatusEntry& entry : read_statuses(world, player)) {
        if (!(entry.ends_at > now)) continue;
        const auto def = world_status_def(world, entry.name);
        if (!def) continue;
        const bool moves = std::fabs(def->speed - 1) >= 1e-9;
        const bool on_pad = std::find(pads.begin(), pads.end(), entry.name) != pads.end();
        double factor = 1;
        if (moves && !on_pad) {
            factor = std::clamp(std::pow(def->speed, entry.stacks), 0.0, 4.0);
        } else if (!def->stun) {
            continue;
        }
        const double until = std::clamp(std::ceil(hz * entry.ends_at - 1e-6), 1.0, 4294967295.0);
        added.push_back(status_row(fields, entry.name, static_cast<float>(factor),
                                   static_cast<std::uint32_t>(until), def->stun));
    }
    const auto held = world::get_component(world, player, kind);
    const std::vector<ValueList> current = held ? rows_from_columns(*held) : std::vector<ValueList>{};
    std::vector<ValueList> next;
    for (const ValueList& row : current) {
        if (!has_status_key(row, keys_at)) next.push_back(row);
    }
    next.insert(next.end(), added.begin(), added.end());
    if (next == current) return;
    if (next.empty()) {
        (void)world::apply_world_op(world, world::op::RemoveComponent{player, kind});
        return;
    }
    ValueList lists(fields.size(), Value::list({}));
    for (const ValueList& row : next) {
        for (std::size_t f = 0; f < fields.size() && f < row.size(); ++f) {
            lists[f].as_list()->push_back(row[f]);
        }
    }
    (void)world::apply_world_op(world, world::op::SetComponent{player, kind, std::move(lists)});
}

// Sets `SpeedScale` and reads it back.
double scale_to(world::World& world, ScriptId entity, double scale) {
    set_speed_scale(world, entity, scale);
    return speed_scale_of(world, entity);
}

void scaled_speed(world::World& world, ScriptId entity) {
    const auto e = world::entity_by_id(world, entity);
    if (!e) return;
    const double speed = status_multipliers(world, entity).speed;
    const bool neutral = std::fabs(speed - 1) < 1e-9;
    if (const SpeedShare* share = world.store.get<SpeedShare>(*e)) {
        const double current = speed_scale_of(world, entity);
        const double own = std::fabs(current - share->applied) < 1e-4 ? share->base : current;
        if (neutral) {
            (void)set_speed_scale(world, entity, own);
            if (const auto again = world::entity_by_id(world, entity))
                world.store.remove<SpeedShare>(*again);
            return;
        }
        const double target = std::clamp(own * speed, 0.25, 4.0);
        if (std::fabs(share->applied - target) > 1e-4 || std::fabs(share->base - own) > 1e-4) {
            const double applied = scale_to(world, entity, target);
            if (const auto again = world::entity_by_id(world, entity))
                world.store.insert(*again, SpeedShare{own, applied});
        }
        return;
    }
    if (neutral) return;
    const double current = speed_scale_of(world, entity);
    const double applied = scale_to(world, entity, std::clamp(current * speed, 0.25, 4.0));
    if (const auto again = world::entity_by_id(world, entity))
        world.store.insert(*again, SpeedShare{current, applied});
}

}  // namespace

void ability_effects_step(world::World& world) {
    const double now = world::scene::world_time(world);
    const auto status = world::component_by_name(world.registry, "Status");
    std::vector<ScriptId> holders;
    if (status) holders = world::query_ids(world, std::span(&*status, 1));
    for (ScriptId id : holders) over_time(world, id, now);
    expire_statuses(world);

    std::vector<ScriptId> list = holders;
    std::set<ScriptId> seen(list.begin(), list.end());
    const auto moves = world::component_by_name(world.registry, "MoveEffects");
    if (moves) {
        const auto keys_at = field_at(world.registry.kinds[*moves].fields, "keys");
        for (ScriptId id : world::query_ids(world, std::span(&*moves, 1))) {
            if (seen.contains(id)) continue;
            const auto held = world::get_component(world, id, *moves);
            if (!held) continue;
            const auto rows = rows_from_columns(*held);
            if (std::any_of(rows.begin(), rows.end(),
                            [&](const ValueList& r) { return has_status_key(r, keys_at); })) {
                list.push_back(id);
                seen.insert(id);
            }
        }
    }
    world.store.for_each<SpeedShare>([&](ecs::Entity e, const SpeedShare&) {
        const auto id = world::id_of_entity(world, e);
        if (id && seen.insert(*id).second) list.push_back(*id);
    });
    for (ScriptId id : list) {
        if (!world::entity_exists(world, id)) continue;
        if (world::is_player(world, id).first) {
            if (moves) player_movement(world, id, *moves, now);
        } else {
            scaled_speed(world, id);
        }
    }
}

}  // namespace morva::blocks
