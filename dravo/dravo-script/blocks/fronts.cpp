// The front table (the built-in fronts, then the kits' block fronts) and the running of a front.

#include "dravo/dravo-script/blocks/fronts.h"

#include <span>

#include "lib/base/embedded_file.h"
#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/state.h"
#include "morva/morva-blocks/kits/kit_dispatch.h"

namespace dravo::script {

std::span<const base::EmbeddedFile> front_files();

namespace {

std::string_view front_file(std::string_view group, std::string_view block) {
    for (const base::EmbeddedFile& file : front_files()) {
        if (file.group == group && file.path == block) return file.bytes;
    }
    return {};
}

}  // namespace

std::optional<BlockFront> block_front(std::string_view block) {
    std::string_view source = front_file("front", block);
    if (!source.empty()) return BlockFront{source, front_file("stub", block)};
    // The built-in kits' records live as long as the process, and so do their texts.
    if (auto kit = morva::blocks::kit_block_module(block)) {
        return BlockFront{kit->first, kit->second};
    }
    return std::nullopt;
}

luau::RunResult<luau::Value> load_front(luau::State& lua, const std::string& block,
                                        std::string_view source, const luau::Value& raw) {
    auto env = lua.new_env();
    if (!env) return std::unexpected(env.error());
    // Compiling the engine's front is the host's work, not that of the script that asked for
    // the block; running it is the script's.
    const auto compile_start = lua.cpu_time();
    auto chunk = lua.load(source, "@blocks/" + block, &*env);
    lua.exclude_host_work(compile_start);
    if (!chunk) return std::unexpected(chunk.error());
    auto results = lua.call(*chunk, {&raw, 1});
    if (!results) return std::unexpected(results.error());
    luau::Value module = results->empty() ? luau::Value(luau::Nil{}) : results->front();
    auto sealed = luau::protected_call(lua, [&](lua_State* l) {
        luau::push_value(l, module);
        if (lua_type(l, -1) != LUA_TTABLE) {
            lua_pop(l, 1);
            lua_pushfstring(l, "@blocks/%s: the front must return a table, got %s", block.c_str(),
                            luaL_typename(l, -1));
            lua_error(l);
        }
        luau::freeze_table(l, -1);
        lua_pop(l, 1);
    });
    if (!sealed) return std::unexpected(sealed.error());
    return module;
}

}  // namespace dravo::script
