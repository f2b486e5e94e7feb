#include "morva/morva-world/players/player_calls.h"

#include <fmt/format.h>

#include "morva/morva-world/players/players.h"

namespace morva::world {

std::expected<ScriptId, std::string> player_argument(const World& world, const ValueList& args,
                                                     std::string_view call, bool server_only) {
    if (server_only && world.mirror) return std::unexpected(fmt::format("{} is server-only", call));
    const schema::EntityRef* ref = args.empty() ? nullptr : args[0].as_entity();
    if (!ref || !ref->id)
        return std::unexpected(std::string("argument 0: expected a player entity"));
    if (!player_entry(world, *ref->id)) {
        return std::unexpected(fmt::format("entity {} is not a player", *ref->id));
    }
    return *ref->id;
}

const std::string* text_argument(const ValueList& args, std::size_t index) {
    return index < args.size() ? args[index].as_str() : nullptr;
}

bool bool_argument(const ValueList& args, std::size_t index) {
    const bool* b = index < args.size() ? args[index].as_bool() : nullptr;
    return b && *b;
}

}  // namespace morva::world
