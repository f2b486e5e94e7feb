// System registrations and the system phase of a tick.

#include "dravo/dravo-script/host/systems.h"

#include <fmt/format.h>

#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/host/run.h"
#include "dravo/dravo-script/values/conversions.h"
#include "dravo/dravo-script/values/entity_handle.h"
#include "dravo/dravo-script/values/native_work.h"
#include "dravo/dravo-script/values/script_type.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/world.h"

namespace dravo::script {
namespace {

using morva::schema::ValueList;

// Stores the entry only as its last step: every refused argument raises before `state.systems` is
// touched, so a failed call leaves no half-made system behind.
int world_system(lua_State* lua, ScriptState& state) {
    // Lua turns numbers into text, so a number passes as a name; any other type fails with the
    // usual "string expected" error.
    if (lua_type(lua, 1) != LUA_TNUMBER) luaL_checktype(lua, 1, LUA_TSTRING);
    std::string name = *charged_copy(lua, 1);
    luaL_checktype(lua, 2, LUA_TTABLE);
    luaL_checktype(lua, 3, LUA_TFUNCTION);
    if (!state.loading) {
        raise_error(lua, "World.system: definitions are allowed only while scripts load");
    }
    // The entry keeps the running script's index, by which `run_tasks_and_systems` later charges
    // its calls and files its failures.
    if (!state.current_script) raise_error(lua, "World.system needs a running script");
    std::vector<std::string> names;
    for_each_item(lua, 2, [&](int item, int) {
        int type = lua_type(lua, item);
        if (type != LUA_TSTRING && type != LUA_TNUMBER) {
            raise_error(lua, "World.system {}: component names must be strings", name);
        }
        names.push_back(key_text(lua, item));
        return true;
    });
    if (names.empty()) {
        raise_error(lua, "World.system {}: list at least one component", name);
    }
    // Names are resolved to kind numbers now, against the lent world's registry, so a component
    // must be known there before a system lists it.
    morva::world::World* world = lent_world(lua);
    if (world == nullptr) raise_error(lua, "{}", k_world_not_lent);
    std::vector<std::uint16_t> kinds;
    for (const std::string& component : names) {
        auto kind = morva::world::component_by_name(world->registry, component);
        if (!kind) {
            raise_error(lua, "World.system {}: unknown component {}", name, component);
        }
        // The order of the list is kept, since it decides the order of the component tables passed
        // to the function.
        kinds.push_back(*kind);
    }
    state.systems.push_back(SystemEntry{std::move(name), std::move(kinds), luau::ref_at(lua, 3),
                                        *state.current_script});
    return 0;
}

// Gives the host's own message the form of a failed protected call, so that `report_host_error`
// takes both.
luau::RunError host_error(std::string message) {
    return luau::RunError{luau::ErrorKind::Runtime, std::move(message), {}};
}

}  // namespace

// Both halves of the result are copies, so they outlive changes that the system's own calls make
// to the world. An entity that gains the components during the run is not visited in it, and one
// that loses them is still listed, which is why `system_args` checks each id again.
SystemQuery system_query(const SystemEntry& entry, const morva::world::World& world) {
    SystemQuery query;
    query.descriptors.reserve(entry.kinds.size());
    for (std::uint16_t kind : entry.kinds) {
        const morva::world::ComponentKind& at = world.registry.kinds.at(kind);
        query.descriptors.push_back({at.name, at.fields, at.replicated});
    }
    query.ids = morva::world::query_ids(world, entry.kinds);
    return query;
}

bool system_args(std::span<const std::uint16_t> kinds, morva::world::ScriptId id,
                 const morva::world::World& world, SystemArgs& into) {
    // Only the pointers are dropped here; the reused buffers keep their capacity from one entity
    // to the next.
    into.values.clear();
    // Sized before any copy is kept, so that the pointers into it stay put.
    into.spares.resize(kinds.size());
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const ValueList* held =
            morva::world::component_values_or_copy(world, id, kinds[k], into.spares[k]);
        // On false `into` holds just the kinds before the lacking one, so the caller must not use
        // it.
        if (held == nullptr) return false;
        into.values.push_back(held);
    }
    return true;
}

// Either way exactly one `World` table is on the stack when the function is set: the copy pushed
// for `lua_setglobal` is popped by it. The closure shares ownership of the state, which thus lives
// at least as long as the function.
void register_world_system(lua_State* lua, std::shared_ptr<ScriptState> state) {
    lua_getglobal(lua, "World");
    if (lua_isnil(lua, -1)) {
        lua_pop(lua, 1);
        lua_newtable(lua);
        lua_pushvalue(lua, -1);
        lua_setglobal(lua, "World");
    }
    luau::push_function(lua, [state](lua_State* l) { return world_system(l, *state); });
    lua_setfield(lua, -2, "system");
    lua_pop(lua, 1);
}

void run_tasks_and_systems(ScriptHost& host) {
    run_due_tasks(host);
    ScriptState& state = *host.state;
    // The systems' resumes share clock readings like the tasks'; none is kept past the phase.
    struct ForgetReading {
        ScriptState& state;
        // Done in a destructor so that the early returns below drop the reading too.
        ~ForgetReading() { state.clock_reading.reset(); }
    } forget{state};
    // A copy, so that the entry in use stays valid whatever the calls do to `state.systems`.
    std::vector<SystemEntry> systems = state.systems;
    // The nominal tick length, not a measured time: 20 ticks per second give 0.05, and a rate of 0
    // counts as 1.
    double dt = 1.0 / static_cast<double>(std::max(state.tick_hz, 1u));
    for (const SystemEntry& system : systems) {
        // The world is borrowed only between the calls: a system may change it.
        const morva::world::World* world = lent_world(luau::raw_state(*host.lua));
        if (world == nullptr) {
            report_host_error(host, host_error(std::string(k_world_not_lent)));
            return;
        }
        const SystemQuery query = system_query(system, *world);
        if (query.ids.empty()) continue;
        // The field names of the argument tables, made once for all the system's calls.
        luau::Ref names;
        // One flat list across all kinds, counted from 1: with kinds of two and three fields, the
        // names sit at 1 to 2 and 3 to 5. Protected, because making the table and strings can fail
        // on memory.
        auto named = luau::protected_call(*host.lua, [&](lua_State* l) {
            lua_newtable(l);
            int count = 0;
            for (const SystemDescriptor& descriptor : query.descriptors) {
                for (const morva::schema::FieldDef& field : descriptor.fields) {
                    lua_pushlstring(l, field.name.data(), field.name.size());
                    lua_rawseti(l, -2, ++count);
                }
            }
            names = luau::ref_at(l, -1);
            lua_pop(l, 1);
        });
        if (!named) {
            report_host_error(host, named.error());
            return;
        }
        SystemArgs values;
        for (morva::world::ScriptId id : query.ids) {
            // Asked before each call, since an earlier one may have changed the answer. The break
            // skips only this system's remaining entities; later systems still get their turn.
            if (!may_run(host, system.script)) break;
            world = lent_world(luau::raw_state(*host.lua));
            if (world == nullptr) {
                report_host_error(host, host_error(std::string(k_world_not_lent)));
                return;
            }
            // Passes over an entity that an earlier call removed or stripped of a listed
            // component.
            if (!system_args(system.kinds, id, *world, values)) continue;
            // The arguments go straight onto the coroutine's stack. Building the tables runs no
            // script code, so the values are read where the world keeps them. The coroutine is
            // the last returned call's when there is one.
            struct Call {
                double dt;
                morva::world::ScriptId id;
                const SystemArgs& values;
                const SystemQuery& query;
                const luau::Ref& names;
                bool built = false;
            } call{dt, id, values, query, names};
            // One captured pointer: the callback is held without an allocation.
            auto thread = host.lua->new_thread(
                system.function,
                [c = &call](lua_State* l) {
                    const auto count = static_cast<int>(c->values.values.size());
                    // Room for the names table, `dt`, the entity and one table per kind: five
                    // slots for two kinds, of which four remain as arguments once the names are
                    // removed.
                    luaL_checkstack(l, count + 3, "system arguments");
                    luau::push_ref(l, c->names);
                    const int names_index = lua_gettop(l);
                    lua_pushnumber(l, c->dt);
                    push_entity(l, c->id);
                    int first_name = 1;
                    for (std::size_t k = 0; k < c->values.values.size(); ++k) {
                        const auto& fields = c->query.descriptors[k].fields;
                        component_to_lua(l, fields, *c->values.values[k], names_index,
                                         first_name);
                        // Moves to the next kind's first name: with two and three fields it goes
                        // from 1 to 3 to 6.
                        first_name += static_cast<int>(fields.size());
                    }
                    lua_remove(l, names_index);
                    c->built = true;
                    return count + 2;
                },
                std::move(state.spare_thread));
            // `built` tells the two failures apart: when the arguments were not finished, the host
            // reports it and the phase ends; otherwise it counts against the script and the next
            // entity follows.
            if (!thread && !call.built) {
                report_host_error(host, thread.error());
                return;
            }
            if (!thread) {
                auto [kind, text] = describe_failure(thread.error(), false);
                record_failure(host, system.script, kind, std::move(text));
                continue;
            }
            auto result = resume_with_deadline(host, system.script, *thread, {});
            // Unfinished without an error or a spent budget means that the function yielded. The
            // coroutine is then dropped rather than settled, so nothing resumes it later.
            if (result && !state.budget_exceeded && !result->finished) {
                state.pending_failures.push_back(
                    {system.script, ScriptErrorKind::Runtime,
                     fmt::format("system {}: systems cannot yield", system.name)});
            } else {
                settle_resume(state, system.script, *thread, result, false);
            }
            // Only a coroutine that ran to its end within budget is reused; one that yielded or
            // failed still holds its broken-off call.
            if (result && result->finished && !state.budget_exceeded) {
                state.spare_thread = std::move(*thread);
            }
            drain_failures(host);
        }
    }
}

}  // namespace dravo::script
