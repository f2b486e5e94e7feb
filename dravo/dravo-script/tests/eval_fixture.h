#pragma once
// Runs Luau snippets in a real host with the world lent: each result or the error text as a
// string, so that tests can be tables of (source, expected text).

#include <functional>
#include <string>

#include "dravo/dravo-script/tests/host_fixture.h"
#include "lib/base/number_text.h"

namespace dravo::script::testing {

struct EvalFixture : HostFixture {
    using HostFixture::HostFixture;

    /// The results of `source` (with `log` lines prefixed "main: ") joined by " | " (each as
    /// `tostring` gives it, numbers in the shortest text), or "error: <message>". `setup` may fill
    /// the snippet's environment (its table at the given index) first.
    using Setup = std::function<void(lua_State*, int env_index)>;
    std::string eval(const std::string& source, const Setup& setup = {}) {
        std::string out;
        with_world_scope(host, world, [&](ScriptHost& h) { out = run_chunk(h, source, setup); });
        return out;
    }

    /// Like `eval`, without a world lent.
    std::string eval_outside(const std::string& source, const Setup& setup = {}) {
        return run_chunk(host, source, setup);
    }

  private:
    static std::string run_chunk(ScriptHost& h, const std::string& source, const Setup& setup) {
        auto env = h.lua->new_env();
        if (!env) return "error: " + env.error().message;
        auto logged = luau::protected_call(*h.lua, [&](lua_State* l) {
            luau::push_ref(l, *env);
            push_log_function(l, "main: ", h.state);
            lua_setfield(l, -2, "log");
            lua_pop(l, 1);
        });
        if (!logged) return "error: " + logged.error().message;
        if (setup) {
            auto filled = luau::protected_call(*h.lua, [&](lua_State* l) {
                luau::push_ref(l, *env);
                setup(l, lua_gettop(l));
                lua_settop(l, 0);
            });
            if (!filled) return "error: " + filled.error().message;
        }
        auto chunk = h.lua->load(source, "snippet", &*env);
        if (!chunk) return "error: " + chunk.error().message;
        auto results = h.lua->call(*chunk);
        if (!results) return "error: " + results.error().message;
        std::string out;
        for (std::size_t i = 0; i < results->size(); ++i) {
            if (i > 0) out += " | ";
            out += text_of(h, (*results)[i]);
        }
        return out;
    }

    static std::string text_of(ScriptHost& h, const luau::Value& value) {
        if (std::holds_alternative<luau::Nil>(value)) return "nil";
        if (const bool* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
        if (const double* d = std::get_if<double>(&value)) return base::number_text(*d);
        if (const std::string* s = std::get_if<std::string>(&value)) return *s;
        std::string text;
        auto done = luau::protected_call(*h.lua, [&](lua_State* l) {
            lua_getglobal(l, "tostring");
            luau::push_value(l, value);
            lua_call(l, 1, 1);
            text = lua_tostring(l, -1);
            lua_pop(l, 1);
        });
        return done ? text : "error: " + done.error().message;
    }
};

/// One snippet and what it gives.
struct Case {
    const char* source;
    const char* expected;
};

}  // namespace dravo::script::testing
