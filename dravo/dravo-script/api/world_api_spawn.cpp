// World.spawn: a new entity from a table of components.

#include <fmt/format.h>

#include <algorithm>

#include "dravo/dravo-script/api/world_api.h"
#include "dravo/dravo-script/api/world_borrow.h"
#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/host/kept_memory.h"
#include "dravo/dravo-script/values/api_errors.h"
#include "dravo/dravo-script/values/conversions.h"
#include "dravo/dravo-script/values/entity_handle.h"
#include "dravo/dravo-script/values/native_work.h"
#include "dravo/dravo-script/values/script_type.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/world.h"

namespace dravo::script::detail {
namespace {

namespace mw = morva::world;

/// One component of the argument: its name, its fields table (a reference) and, once looked
/// up, its kind with the kind's name and fields.
struct SpawnEntry {
    std::string name;
    // Holds the table by reference, so it can be pushed again after the walk over the argument has
    // moved on from its stack slot.
    luau::Ref fields_table;
    // Means nothing until the lookup in `world_spawn` fills it, together with the two fields
    // below.
    mw::KindIndex kind = 0;
    std::string kind_name;
    std::vector<morva::schema::FieldDef> fields;
};

}  // namespace

// Works in stages: collect the entries, look up all kinds in one borrow, convert the fields with
// no world in use, then reserve, spawn and recount. An error in an early stage leaves the world
// unchanged. The client write rule isn't asked, as there is no existing entity to judge.
int world_spawn(lua_State* lua, ScriptState& state) {
    if (state.loading) {
        raise_text(lua,
                   "World.spawn: scripts may not spawn entities while loading; spawn from a "
                   "handler or a later task");
    }
    if (lua_type(lua, 1) != LUA_TTABLE) {
        raise_error(lua, "World.spawn: expected a table of components, got {}",
                    script_type_name(lua, 1));
    }
    std::vector<SpawnEntry> entries;
    for_each_entry(lua, 1, [&](int key, int value) {
        int key_type = lua_type(lua, key);
        // A number key passes and becomes text, so a list such as `{ {} }`, whose key is 1, is
        // judged by the name lookup and not here.
        if (key_type != LUA_TSTRING && key_type != LUA_TNUMBER) {
            raise_error(lua,
                        "World.spawn: expected {{ [name] = fields }}: a component name is a "
                        "string, got {}",
                        script_type_name(lua, key));
        }
        std::string name = key_text(lua, key);
        if (lua_type(lua, value) != LUA_TTABLE) {
            raise_error(lua,
                        "World.spawn: expected {{ [name] = fields }}: the fields of {} are a "
                        "table, got {}",
                        charged_shown(lua, name), script_type_name(lua, value));
        }
        entries.push_back({std::move(name), luau::ref_at(lua, value)});
        return true;
    });
    {
        mw::World& world = borrow_world(lua);
        for (SpawnEntry& entry : entries) {
            auto kind = mw::component_by_name(world.registry, entry.name);
            if (!kind) {
                raise_text(lua, api_error("World.spawn",
                                          "unknown component " + charged_shown(lua, entry.name)));
            }
            entry.kind = *kind;
            // Copied out of the registry, since the conversions below run after this borrow has
            // ended.
            entry.kind_name = world.registry.kinds[*kind].name;
            entry.fields = world.registry.kinds[*kind].fields;
        }
    }
    std::vector<mw::ComponentValues> components;
    components.reserve(entries.size());
    for (const SpawnEntry& entry : entries) {
        // Pushed on top, so `lua_gettop` is its absolute position. The pop after the conversion
        // keeps the stack from growing with each component.
        luau::push_ref(lua, entry.fields_table);
        auto values = lua_table_to_fields(lua, entry.kind_name, entry.fields, lua_gettop(lua),
                                          LongTexts::Cut);
        lua_pop(lua, 1);
        if (!values) raise_text(lua, api_error("World.spawn", values.error()));
        components.emplace_back(entry.kind, std::move(*values));
    }
    // Puts the components in rising kind order, so the order of the table walk doesn't matter:
    // kinds 7, 2, 5 become 2, 5, 7.
    std::stable_sort(components.begin(), components.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::uint64_t kept = 0;
    // Adds up the charge of every component first, so one reservation covers the whole entity
    // before any of it exists.
    for (const SpawnEntry& entry : entries) {
        kept += holder_charge(borrow_world(lua).registry.kinds[entry.kind]);
    }
    reserve_kept_memory(lua, state, "World.spawn", kept);
    auto spawned = mw::apply_world_op(borrow_world(lua), mw::op::Spawn{std::move(components)});
    // Recounted before the result is looked at, so a refused spawn is followed by a fresh count
    // too.
    charge_kept_memory(state, borrow_world(lua));
    if (!spawned) raise_text(lua, api_error("World.spawn", spawned.error().to_string()));
    // The result has two layers: an error when the edit is refused, and an optional id when it is
    // applied. Both must be checked before the double dereference below.
    if (!*spawned) raise_text(lua, "World.spawn: the world gave no id");
    push_entity(lua, **spawned);
    return 1;
}

}  // namespace dravo::script::detail
