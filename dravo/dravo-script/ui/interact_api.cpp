// The Interact and Device tables.

#include "dravo/dravo-script/ui/interact_api.h"

#include "dravo/dravo-script/api/world_borrow.h"
#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/values/arg_readers.h"
#include "dravo/dravo-script/values/native_work.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-world/scene/client_ui.h"
#include "morva/morva-world/world.h"

namespace dravo::script {
namespace {

// Sets the client's prompt text for an entity, or removes it when the text is missing or empty.
int interact_prompt(lua_State* lua, const ScriptState& state) {
    constexpr std::string_view api = "Interact.prompt";
    std::optional<std::string> text = read_optional_text_arg(lua, 2);
    if (auto refused = require_side(state.client_side, true, api)) raise_text(lua, *refused);
    const auto entity = entity_arg(lua, 1, api);
    morva::world::World& world = borrow_world(lua);
    auto& prompts = world.interaction_prompts;
    // Erasing first keeps at most one prompt per entity: a second call replaces the text, and a
    // call without text stops after the erase.
    std::erase_if(prompts, [&](const auto& prompt) { return prompt.first == entity; });
    if (text && !text->empty()) prompts.emplace_back(entity, std::move(*text));
    return 0;
}

// `Device.<key>`: the device texts of the client's world, "desktop" until the host sets them.
int device_index(lua_State* lua, const ScriptState& state) {
    // As an `__index` function this gets the table at 1 and the key at 2. A key that isn't a
    // string is known by its type's name, which serves the side error's text.
    const bool named = lua_type(lua, 2) == LUA_TSTRING;
    const std::string key = named ? *charged_copy(lua, 2) : luau::type_name(lua, 2);
    if (auto refused = require_side(state.client_side, true, "Device." + key)) {
        raise_text(lua, *refused);
    }
    morva::world::World& world = borrow_world(lua);
    const auto& ui = morva::world::scene::client_ui(world);
    const std::string* text = key == "kind"     ? &ui.device_kind
                              : key == "layout" ? &ui.device_layout
                                                : nullptr;
    // `named` is checked too, so that a non-string key reads nil whatever its type's name is.
    // Unknown string keys also read nil.
    if (!named || !text) {
        lua_pushnil(lua);
        return 1;
    }
    const std::string_view shown = text->empty() ? std::string_view("desktop") : *text;
    lua_pushlstring(lua, shown.data(), shown.size());
    return 1;
}

}  // namespace

// Both globals are filled first and frozen last, since a read-only table takes no more fields.
void register_interact_device(lua_State* lua, std::shared_ptr<ScriptState> state) {
    lua_createtable(lua, 0, 1);
    luau::push_function(lua, [state](lua_State* l) { return interact_prompt(l, *state); });
    lua_setfield(lua, -2, "prompt");
    luau::freeze_table(lua, -1);
    lua_setglobal(lua, "Interact");
    // Every script shares Device: its metatable is locked and both are read-only, so no script
    // can change what another reads from it.
    lua_newtable(lua);
    lua_createtable(lua, 0, 2);
    // The `Device` table itself stays empty, so a read of it misses and comes to this function,
    // which gives the world's present text and not one stored at start.
    luau::push_function(lua, [state](lua_State* l) { return device_index(l, *state); });
    lua_setfield(lua, -2, "__index");
    // With this field set, `getmetatable` gives scripts the text "locked" in place of the
    // metatable, and `setmetatable` refuses to replace it.
    lua_pushliteral(lua, "locked");
    lua_setfield(lua, -2, "__metatable");
    luau::freeze_table(lua, -1);
    lua_setmetatable(lua, -2);
    // The table is frozen after its metatable is attached, because a read-only table would refuse
    // the metatable.
    luau::freeze_table(lua, -1);
    lua_setglobal(lua, "Device");
}

}  // namespace dravo::script
