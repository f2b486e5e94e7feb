// The world borrow and the client write rule.

#include "dravo/dravo-script/api/world_borrow.h"

#include <fmt/format.h>

#include "dravo/dravo-script/values/entity_handle.h"
#include "dravo/dravo-script/host/host.h"
#include "morva/morva-world/world.h"

namespace dravo::script {

morva::world::World& borrow_world(lua_State* lua) {
    morva::world::World* world = lent_world(lua);
    // `raise_text` doesn't return, so the dereference below never sees null.
    if (world == nullptr) raise_text(lua, k_world_not_lent);
    return *world;
}

std::optional<std::string> check_client_write(const ScriptState& state,
                                              const morva::world::World& world,
                                              std::string_view name, morva::world::ScriptId id) {
    constexpr morva::world::ScriptId k_client_local = 0x80000000u;
    // On a client in a mirror world, id 0x80000005 may be changed and id 7 may not. Outside a
    // mirror world a client is refused for both.
    if (!state.client_side || (id >= k_client_local && world.mirror)) return std::nullopt;
    return fmt::format(
        "{}: entity {} is replicated from the server; clients may change only entities they "
        "spawned",
        name, id);
}

morva::world::ScriptId entity_arg(lua_State* lua, int position, std::string_view name) {
    if (auto id = entity_at(lua, position)) return *id;
    // The second read is made only for its error text, so `read_entity` must refuse whatever
    // `entity_at` does.
    raise_text(lua, read_entity(lua, position, name).error());
}

}  // namespace dravo::script
