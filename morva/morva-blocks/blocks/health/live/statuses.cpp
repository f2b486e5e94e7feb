#include "morva/morva-blocks/blocks/health/live/statuses.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/runtime/contexts/abilities_context.h"
#include "morva/morva-blocks/blocks/health/live/health_state.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/scene/sprite_calls.h"

namespace morva::blocks {

namespace {

bool is_built_in(std::string_view id) { return id == "shielded" || id == "protected"; }

bool active(const StatusEntry& entry, double now) { return entry.ends_at > now; }

std::size_t active_count(const std::vector<StatusEntry>& entries, double now) {
    return static_cast<std::size_t>(std::count_if(
        entries.begin(), entries.end(), [&](const StatusEntry& e) { return active(e, now); }));
}

ValueList status_values(const std::vector<StatusEntry>& entries) {
    ValueList ids, stacks, ends, shields, sources, ticks;
    const std::size_t n = std::min(entries.size(), status_list_limit);
    for (std::size_t i = 0; i < n; ++i) {
        const StatusEntry& e = entries[i];
        ids.push_back(Value::string(e.name));
        stacks.push_back(Value::integer(std::clamp<std::int64_t>(e.stacks, 1, 99)));
        ends.push_back(Value::number(e.ends_at));
        shields.push_back(Value::number(e.shield));
        sources.push_back(Value::entity(e.source));
        ticks.push_back(Value::number(e.next_tick));
    }
    ValueList values(status_field::count);
    values[status_field::ids] = Value::list(std::move(ids));
    values[status_field::stacks] = Value::list(std::move(stacks));
    values[status_field::ends_at] = Value::list(std::move(ends));
    values[status_field::shield] = Value::list(std::move(shields));
    values[status_field::sources] = Value::list(std::move(sources));
    values[status_field::next_tick] = Value::list(std::move(ticks));
    return values;
}

// The merge of one more application into an active entry by the stack rule; none when the
// rule refuses it.
std::optional<StatusEntry> merged(const StatusEntry& entry, const StatusDef& def,
                                  const ApplyRequest& request, double now) {
    const std::uint32_t asked = std::max(request.stacks, 1u);
    const double end = now + request.seconds;
    StatusEntry out = entry;
    if (request.source) out.source = request.source;
    switch (def.stack) {
        case StackRule::refresh:
            out.ends_at = end;
            break;
        case StackRule::add:
            out.stacks = std::min(entry.stacks + std::min(asked, def.max_stacks), def.max_stacks);
            out.ends_at = std::isnan(end) ? entry.ends_at : std::max(entry.ends_at, end);
            break;
        case StackRule::ignore:
            return std::nullopt;
        case StackRule::strongest: {
            const std::uint32_t n = std::min(asked, def.max_stacks);
            if (n > entry.stacks) {
                out.stacks = n;
                out.ends_at = end;
            } else if (n == entry.stacks && end > entry.ends_at) {
                out.ends_at = end;
            } else {
                return std::nullopt;
            }
            break;
        }
    }
    out.shield = request.shield.value_or(out.stacks * def.shield);
    return out;
}

}  // namespace

std::vector<StatusEntry> read_statuses(const world::World& world, ScriptId entity) {
    const auto kind = world::kind_of(world, &HealthContext::status);
    if (!kind) return {};
    const ValueList* values = world::component_values(world, entity, *kind);
    return values ? read_status_entries(*values) : std::vector<StatusEntry>{};
}

void write_statuses(world::World& world, ScriptId entity, const std::vector<StatusEntry>& entries) {
    const auto kind = world::kind_of(world, &HealthContext::status);
    if (!kind) return;
    const ValueList* held = world::component_values(world, entity, *kind);
    if (!held && entries.empty()) return;
    if (held && read_status_entries(*held) == entries) return;
    (void)world::apply_world_op(world,
                                world::op::SetComponent{entity, *kind, status_values(entries)});
}

std::optional<StatusDef> world_status_def(const world::World& world, std::string_view id) {
    const StatusDef* def = world_status_defs(world).find(id);
    return def ? std::optional<StatusDef>(*def) : std::nullopt;
}

const StatusDefs& world_status_defs(const world::World& world) {
    static const StatusDefs built_ins;
    const AbilitiesContext* c = abilities_context(world);
    return c ? c->status_defs : built_ins;
}

StatusTotals status_multipliers(const world::World& world, ScriptId entity) {
    return status_multipliers(world, entity, world_status_defs(world));
}

StatusTotals status_multipliers(const world::World& world, ScriptId entity,
                                const StatusDefs& defs) {
    StatusTotals totals;
    const double now = world::scene::world_time(world);
    for (const StatusEntry& entry : read_statuses(world, entity)) {
        if (!active(entry, now)) continue;
        const StatusDef* def = defs.find(entry.name);
        if (!def) continue;
        const double stacks = entry.stacks;
        totals.speed *= std::pow(def->speed, stacks);
        totals.damage_taken *= std::pow(def->damage_taken, stacks);
        totals.damage_dealt *= std::pow(def->damage_dealt, stacks);
        totals.damage_over_time += stacks * def->damage_over_time;
        totals.heal_over_time += stacks * def->heal_over_time;
        totals.stunned = totals.stunned || def->stun;
        totals.invisible = totals.invisible || def->invisible;
        totals.shield += entry.shield;
    }
    return totals;
}

std::uint32_t status_stacks(const world::World& world, ScriptId entity, std::string_view id) {
    const double now = world::scene::world_time(world);
    for (const StatusEntry& entry : read_statuses(world, entity)) {
        if (entry.name == id && active(entry, now)) return entry.stacks;
    }
    return 0;
}

bool has_status_room(const world::World& world, ScriptId entity, std::string_view id) {
    if (is_built_in(id)) return true;
    const std::int64_t limit = abilities_settings_of(world).max_effects;
    const double now = world::scene::world_time(world);
    return active_count(read_statuses(world, entity), now) < static_cast<std::size_t>(limit);
}

void emit_abilities_event(world::World& world, world::EventHandle AbilitiesContext::*event,
                          ValueList payload) {
    world::emit_event(world, event, std::move(payload));
}

bool apply_status(world::World& world, ScriptId entity, const ApplyRequest& request) {
    const auto def = world_status_def(world, request.status);
    if (!def) return false;
    if (!read_health(world, entity)) return false;
    if (!(request.seconds > 0)) return false;
    if (dead_state(world, entity)) return false;
    const double now = world::scene::world_time(world);
    std::vector<StatusEntry> entries = read_statuses(world, entity);
    auto found = std::find_if(entries.begin(), entries.end(),
                              [&](const StatusEntry& e) { return e.name == request.status; });
    std::vector<std::string> dropped;
    std::uint32_t stacks = 0;
    if (found != entries.end() && active(*found, now)) {
        auto next = merged(*found, *def, request, now);
        if (!next || *next == *found) return false;
        *found = std::move(*next);
        stacks = found->stacks;
    } else {
        if (!has_status_room(world, entity, request.status)) return false;
        StatusEntry fresh;
        fresh.name = def->id;
        fresh.stacks = std::min(std::max(request.stacks, 1u), def->max_stacks);
        fresh.ends_at = now + request.seconds;
        fresh.shield = request.shield.value_or(fresh.stacks * def->shield);
        fresh.source = request.source;
        fresh.next_tick = now + 1;
        stacks = fresh.stacks;
        if (found != entries.end()) {
            *found = std::move(fresh);
        } else {
            // A full list makes room by dropping the entries that have ended; with every
            // place held by an active status the new one is refused.
            if (entries.size() >= status_list_limit) {
                if (active_count(entries, now) >= status_list_limit) return false;
                std::erase_if(entries, [&](const StatusEntry& e) {
                    if (active(e, now)) return false;
                    if (std::find(dropped.begin(), dropped.end(), e.name) == dropped.end())
                        dropped.push_back(e.name);
                    return true;
                });
            }
            entries.push_back(std::move(fresh));
        }
    }
    write_statuses(world, entity, entries);
    for (const std::string& name : dropped) {
        emit_abilities_event(world, &AbilitiesContext::expired,
                             {Value::entity(entity), Value::string(name)});
    }
    emit_abilities_event(world, &AbilitiesContext::applied,
                         {Value::entity(entity), Value::string(request.status),
                          Value::integer(static_cast<std::int64_t>(stacks))});
    return true;
}

bool remove_status(world::World& world, ScriptId entity, std::string_view id) {
    std::vector<StatusEntry> entries = read_statuses(world, entity);
    if (std::erase_if(entries, [&](const StatusEntry& e) { return e.name == id; }) == 0)
        return false;
    write_statuses(world, entity, entries);
    emit_abilities_event(world, &AbilitiesContext::expired,
                         {Value::entity(entity), Value::string(std::string(id))});
    return true;
}

void clear_statuses(world::World& world, ScriptId entity) {
    for (const StatusEntry& entry : read_statuses(world, entity)) {
        (void)remove_status(world, entity, entry.name);
    }
}

void expire_statuses(world::World& world) {
    const auto kind = world::kind_of(world, &HealthContext::status);
    if (!kind) return;
    const double now = world::scene::world_time(world);
    for (ScriptId id : world::query_ids(world, std::span(&*kind, 1))) {
        for (const StatusEntry& entry : read_statuses(world, id)) {
            if (!active(entry, now)) (void)remove_status(world, id, entry.name);
        }
    }
}

}  // namespace morva::blocks
