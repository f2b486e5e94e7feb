#include "morva/morva-blocks/blocks/abilities/live/pads.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/runtime/contexts/abilities_context.h"
#include "morva/morva-blocks/blocks/health/live/health_state.h"
#include "morva/morva-blocks/blocks/health/live/statuses.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/scene/sprite_calls.h"

namespace morva::blocks {

namespace {

double as_float32(double v) { return static_cast<double>(static_cast<float>(v)); }

template <typename K>
const ValueList* values_of(const world::World& world, ScriptId id, K AbilitiesContext::*member,
                           std::optional<ValueList>& copy) {
    const auto kind = world::kind_of(world, member);
    if (!kind) return nullptr;
    if (const ValueList* in_place = world::component_values(world, id, *kind)) return in_place;
    copy = world::get_component(world, id, *kind);
    return copy ? &*copy : nullptr;
}

void write_lingering(world::World& world, ScriptId player, const std::vector<LingerEntry>& kept) {
    const auto kind = world::kind_of(world, &AbilitiesContext::lingering);
    if (!kind) return;
    if (kept.empty()) {
        (void)world::apply_world_op(world, world::op::RemoveComponent{player, *kind});
        return;
    }
    ValueList sources, speeds, stacks, untils;
    for (const LingerEntry& e : kept) {
        sources.push_back(Value::entity(e.source));
        speeds.push_back(Value::number(e.speed));
        stacks.push_back(Value::integer(e.stacks));
        untils.push_back(Value::integer(e.until));
    }
    (void)world::apply_world_op(
        world,
        world::op::SetComponent{player,
                                *kind,
                                {Value::list(std::move(sources)), Value::list(std::move(speeds)),
                                 Value::list(std::move(stacks)), Value::list(std::move(untils))}});
}

}  // namespace

std::optional<std::pair<std::string, double>> status_pad_of(const world::World& world,
                                                            ScriptId part) {
    std::optional<ValueList> copy;
    const ValueList* pad = values_of(world, part, &AbilitiesContext::status_pad, copy);
    if (!pad) return std::nullopt;
    return std::pair{std::string(text_of(item_at(*pad, 0))), float_of(item_at(*pad, 1), 5)};
}

std::vector<LingerEntry> lingering_of(const world::World& world, ScriptId player) {
    std::optional<ValueList> copy;
    const ValueList* lists = values_of(world, player, &AbilitiesContext::lingering, copy);
    std::vector<LingerEntry> out;
    if (!lists) return out;
    for (const ValueList& row : rows_from_columns(*lists)) {
        LingerEntry entry;
        entry.source = entity_of(item_at(row, 0));
        entry.speed = float_of(item_at(row, 1), 1);
        entry.stacks = std::max<std::int64_t>(int_of(item_at(row, 2), 1), 1);
        entry.until = std::max<std::int64_t>(int_of(item_at(row, 3), 0), 0);
        out.push_back(entry);
    }
    return out;
}

std::vector<ScriptId> carried_pads_of(const world::World& world, ScriptId entity) {
    const auto e = world::entity_by_id(world, entity);
    const Carried* carried = e ? world.store.get<Carried>(*e) : nullptr;
    return carried ? carried->pads : std::vector<ScriptId>{};
}

double speed_scale_of(const world::World& world, ScriptId entity) {
    std::optional<ValueList> copy;
    const ValueList* values = values_of(world, entity, &AbilitiesContext::speed_scale, copy);
    return values ? float_of(item_at(*values, 0), 1) : 1;
}

void set_speed_scale(world::World& world, ScriptId entity, double scale) {
    if (const auto kind = world::kind_of(world, &AbilitiesContext::speed_scale)) {
        (void)world::apply_world_op(world,
                                    world::op::SetComponent{entity, *kind, {Value::number(scale)}});
    }
}

std::vector<ValueList> rows_from_columns(const ValueList& lists) {
    std::vector<ValueList> rows;
    const ValueList* first = lists.empty() ? nullptr : lists[0].as_list();
    if (!first) return rows;
    for (std::size_t i = 0; i < first->size(); ++i) {
        ValueList row;
        for (const Value& list : lists) {
            const ValueList* items = list.as_list();
            row.push_back(items && i < items->size() ? (*items)[i] : Value::integer(0));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void sync_status_pads(world::World& world) {
    const auto pad_kind = world::kind_of(world, &AbilitiesContext::status_pad);
    const auto modifier = world::kind_of(world, &AbilitiesContext::move_modifier);
    const auto linger = world::kind_of(world, &AbilitiesContext::linger);
    if (!pad_kind || !modifier || !linger) return;
    const auto& fields = world.registry.kinds[*modifier].fields;
    std::optional<std::uint16_t> speed_at;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name == "speed") speed_at = static_cast<std::uint16_t>(i);
    }
    for (ScriptId id : world::query_ids(world, std::span(&*pad_kind, 1))) {
        const auto pad = status_pad_of(world, id);
        const auto def = pad ? world_status_def(world, pad->first) : std::nullopt;
        if (!def) continue;
        const double speed = as_float32(def->speed);
        const auto held = world::get_component(world, id, *modifier);
        const Value* now_speed = held && speed_at ? item_at(*held, *speed_at) : nullptr;
        const bool same =
            now_speed && now_speed->as_float() && std::fabs(*now_speed->as_float() - speed) <= 1e-6;
        if (!same && speed_at) {
            if (!held) {
                ValueList defaults;
                for (const FieldDef& f : fields) defaults.push_back(f.default_value);
                (void)world::apply_world_op(world,
                                            world::op::SetComponent{id, *modifier, defaults});
            }
            (void)world::apply_world_op(
                world, world::op::SetField{id, *modifier, *speed_at, Value::number(speed)});
        }
        const std::int64_t stacks =
            def->stack == StackRule::add ? static_cast<std::int64_t>(def->max_stacks) : 1;
        const ValueList want{Value::number(as_float32(pad->second)), Value::integer(stacks)};
        const auto lingers = world::get_component(world, id, *linger);
        if (!lingers || *lingers != want) {
            (void)world::apply_world_op(world, world::op::SetComponent{id, *linger, want});
        }
    }
}

void pad_step(world::World& world) {
    const double now = world::scene::world_time(world);
    const double hz1 = std::max<double>(world.tick_hz, 1);
    for (ScriptId player : world::joined_player_ids(world)) {
        const std::vector<LingerEntry> entries = lingering_of(world, player);
        const std::vector<ScriptId> carried = carried_pads_of(world, player);
        if (entries.empty() && carried.empty()) continue;
        const bool alive = !dead_state(world, player);
        std::vector<StatusEntry> statuses = read_statuses(world, player);
        std::vector<LingerEntry> kept;
        std::vector<ScriptId> pads;
        std::vector<std::pair<std::string, std::uint32_t>> applied;
        for (const LingerEntry& entry : entries) {
            const auto pad = entry.source ? status_pad_of(world, *entry.source) : std::nullopt;
            const auto def = pad ? world_status_def(world, pad->first) : std::nullopt;
            if (!def) {
                kept.push_back(entry);
                continue;
            }
            if (!alive) continue;
            const double w = pad->second;
            const double ends = entry.until != 0 ? static_cast<double>(entry.until) / hz1 : now + w;
            const std::uint32_t wanted =
                static_cast<std::uint32_t>(std::min<std::int64_t>(entry.stacks, def->max_stacks));
            auto active = std::find_if(statuses.begin(), statuses.end(), [&](const StatusEntry& s) {
                return s.name == pad->first && s.ends_at > now;
            });
            const bool was_carried =
                std::find(carried.begin(), carried.end(), *entry.source) != carried.end();
            if (active == statuses.end()) {
                if (was_carried) continue;
                if (!has_status_room(world, player, pad->first)) continue;
                std::erase_if(statuses, [&](const StatusEntry& s) { return s.name == pad->first; });
                StatusEntry fresh;
                fresh.name = pad->first;
                fresh.ends_at = ends;
                fresh.stacks = wanted;
                fresh.shield = wanted * def->shield;
                fresh.next_tick = now + 1;
                statuses.push_back(std::move(fresh));
                applied.emplace_back(pad->first, wanted);
            } else {
                if (static_cast<std::uint32_t>(entry.stacks) > active->stacks) {
                    active->stacks = wanted;
                    applied.emplace_back(pad->first, wanted);
                }
                const bool renew = entry.until != 0 || w / 2 > active->ends_at - now;
                if (renew && !std::isnan(ends)) active->ends_at = std::max(active->ends_at, ends);
            }
            kept.push_back(entry);
            pads.push_back(*entry.source);
        }
        for (LingerEntry& e : kept) e.speed = as_float32(e.speed);
        if (kept != entries) write_lingering(world, player, kept);
        write_statuses(world, player, statuses);
        if (const auto e = world::entity_by_id(world, player)) {
            if (pads.empty()) {
                world.store.remove<Carried>(*e);
            } else {
                world.store.insert(*e, Carried{pads});
            }
        }
        for (const auto& [name, stacks] : applied) {
            emit_abilities_event(world, &AbilitiesContext::applied,
                                 {Value::entity(player), Value::string(name),
                                  Value::integer(static_cast<std::int64_t>(stacks))});
        }
    }
}

}  // namespace morva::blocks
