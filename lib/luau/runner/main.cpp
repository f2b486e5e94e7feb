// luau-run FILE...: runs each file as Luau's own command line does: a chunk named after the file,
// in a state of its own whose library sits in the sealed globals, with globals of the script's
// own (which `_G` names, as Luau's conformance programs expect), resumed as a coroutine of the
// main thread. Exit status 0 when every file ran without
// error, otherwise 1 with "error: <message>" on standard error.

#include <cstdio>
#include <filesystem>
#include <string>

#include "lib/luau/runtime/heap_lane.h"
#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/state.h"
#include "lib/sys/files.h"

namespace {

bool run_file(const char* path) {
    auto source = sys::read_file(path);
    if (!source) {
        std::fprintf(stderr, "error: reading %s: %s\n", path, source.error().to_string().c_str());
        return false;
    }
    // One program a run, on the thread that holds lane 0: its objects lie alike in every run.
    auto lane = luau::HeapLane::take(0);
    if (!lane) {
        std::fprintf(stderr, "error: %s\n", lane.error().to_string().c_str());
        return false;
    }
    auto state = luau::State::create({.heap_lane = &*lane});
    if (!state) {
        std::fprintf(stderr, "error: %s\n", state.error().to_string().c_str());
        return false;
    }
    std::string name = std::filesystem::path(path).filename().string();
    auto report = [](const std::string& message) {
        std::fflush(stdout);
        std::fprintf(stderr, "error: %s\n", message.c_str());
        return false;
    };
    luau::State& lua = **state;
    if (auto sealed = lua.sandbox(); !sealed) return report(sealed.error().message);
    auto env = lua.new_env();
    if (!env) return report(env.error().message);
    auto named = luau::protected_call(lua, [&](lua_State* l) {
        luau::push_ref(l, *env);
        lua_pushvalue(l, -1);
        lua_setfield(l, -2, "_G");
        lua_pop(l, 1);
    });
    if (!named) return report(named.error().message);
    auto chunk = lua.load(*source, name, &*env);
    if (!chunk) return report(chunk.error().message);
    auto thread = lua.new_thread(*chunk);
    if (!thread) return report(thread.error().message);
    auto ran = lua.resume(*thread);
    if (!ran) return report(ran.error().message);
    if (!ran->finished) return report("thread yielded unexpectedly");
    std::fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "error: usage: luau-run FILE...\n");
        return 1;
    }
    bool all_ran = true;
    for (int i = 1; i < argc; ++i) all_ran = run_file(argv[i]) && all_ran;
    return all_ran ? 0 : 1;
}
