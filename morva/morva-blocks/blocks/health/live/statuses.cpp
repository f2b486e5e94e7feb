#include "morva/morva-blocks/blocks/health/live/statuses.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/abilities/ability_records.h"
#include "morva/morva-blocks/blocks/abilities/reads/abilities_context.h"
#include "morva/morva-blocks/blocks/health/health_records.h"
#include "morva/morva-blocks/blocks/health/live/health_state.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/kind_pools.h"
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

// The ids of the entities whose statuses the expiry ends this tick (a world resource, so that
// a steady tick allocates nothing). Only the expiry uses it.
struct StatusScratch {
    std::vector<ScriptId> ended;
};

// One status as the `Status` lists hold it, read in place: what the totals and the expiry
// need, without copying the lists.
struct HeldStatus {
    std::string_view name;
    double ends_at = 0;
    double shield = 0;
    std::uint32_t stacks = 1;
};

double number_in(std::span<const Value> items, std::size_t at) {
    const double* d = at < items.size() ? items[at].as_float() : nullptr;
    return d ? *d : 0.0;
}

// Calls `f` with each status of the entity's `Status`, in stored order, read as
// `status_entries` reads them.
template <typename F>
void each_held_status(const world::World& world, ScriptId entity, F&& f) {
    const auto kind = world::kind_of(world, &HealthContext::status);
    const ValueList* values = kind ? world::component_values(world, entity, *kind) : nullptr;
    if (!values) return;
    const auto ids = field_of(*values, &StatusRecord::ids);
    const auto ends = field_of(*values, &StatusRecord::ends_at);
    const auto shields = field_of(*values, &StatusRecord::shield);
    const auto stacks = field_of(*values, &StatusRecord::stacks);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        HeldStatus held;
        if (const std::string* name = ids[i].as_str()) held.name = *name;
        held.ends_at = number_in(ends, i);
        held.shield = number_in(shields, i);
        const std::int64_t* n = i < stacks.size() ? stacks[i].as_int() : nullptr;
        held.stacks = n && *n > 1 ? static_cast<std::uint32_t>(std::min<std::int64_t>(*n, 99)) : 1;
        f(held);
    }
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
    const auto status = world::record<StatusRecord>(world, entity, &HealthContext::status);
    return status ? status_entries(*status) : std::vector<StatusEntry>{};
}

void write_statuses(world::World& world, ScriptId entity, const std::vector<StatusEntry>& entries) {
    const auto kind = world::kind_of(world, &HealthContext::status);
    if (!kind) return;
    const ValueList* held = world::component_values(world, entity, *kind);
    if (!held && entries.empty()) return;
    if (held && read_status_entries(*held) == entries) return;
    (void)world::set_record(world, entity, *kind, status_record(entries));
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
    each_held_status(world, entity, [&](const HeldStatus& entry) {
        if (!(entry.ends_at > now)) return;
        const StatusDef* def = defs.find(entry.name);
        if (!def) return;
        const double stacks = entry.stacks;
        totals.speed *= std::pow(def->speed, stacks);
        totals.damage_taken *= std::pow(def->damage_taken, stacks);
        totals.damage_dealt *= std::pow(def->damage_dealt, stacks);
        totals.damage_over_time += stacks * def->damage_over_time;
        totals.heal_over_time += stacks * def->heal_over_time;
        totals.stunned = totals.stunned || def->stun;
        totals.invisible = totals.invisible || def->invisible;
        totals.shield += entry.shield;
    });
    return totals;
}

std::uint32_t status_stacks(const world::World& world, ScriptId entity, std::string_view id) {
    const double now = world::scene::world_time(world);
    std::uint32_t found = 0;
    bool seen = false;
    each_held_status(world, entity, [&](const HeldStatus& entry) {
        if (seen || entry.name != id || !(entry.ends_at > now)) return;
        seen = true;
        found = entry.stacks;
    });
    return found;
}

bool has_status_room(const world::World& world, ScriptId entity, std::string_view id) {
    if (is_built_in(id)) return true;
    const std::int64_t limit = abilities_settings_of(world).max_effects;
    const double now = world::scene::world_time(world);
    std::size_t active_now = 0;
    each_held_status(world, entity, [&](const HeldStatus& entry) {
        if (entry.ends_at > now) ++active_now;
    });
    return active_now < static_cast<std::size_t>(limit);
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
        world::emit_event(world, &AbilitiesContext::expired, StatusOf{entity, name});
    }
    world::emit_event(world, &AbilitiesContext::applied,
                      StatusApplied{entity, request.status, static_cast<std::int64_t>(stacks)});
    return true;
}

bool remove_status(world::World& world, ScriptId entity, std::string_view id) {
    std::vector<StatusEntry> entries = read_statuses(world, entity);
    if (std::erase_if(entries, [&](const StatusEntry& e) { return e.name == id; }) == 0)
        return false;
    write_statuses(world, entity, entries);
    world::emit_event(world, &AbilitiesContext::expired, StatusOf{entity, std::string(id)});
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
    // Only an entity with an ended status is read whole; the ids are kept first because the
    // removals rewrite the components.
    std::vector<ScriptId>& ended = world.store.resource_or_insert<StatusScratch>().ended;
    ended.clear();
    for (const auto& holder : world::holders_ascending(world, *kind)) {
        bool any = false;
        each_held_status(world, holder.first,
                         [&](const HeldStatus& entry) { any = any || !(entry.ends_at > now); });
        if (any) ended.push_back(holder.first);
    }
    for (const ScriptId id : ended) {
        for (const StatusEntry& entry : read_statuses(world, id)) {
            if (!active(entry, now)) (void)remove_status(world, id, entry.name);
        }
    }
}

}  // namespace morva::blocks
