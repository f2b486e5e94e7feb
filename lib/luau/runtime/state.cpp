// The state: allocator with its limit, the interrupt hook, protected calls and coroutines.

#include "lib/luau/runtime/state.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/state_impl.h"

namespace luau {
namespace detail {

State::Impl& impl_of(lua_State* lua) {
    void* data = nullptr;
    lua_getallocf(lua, &data);
    return *static_cast<State::Impl*>(data);
}

}  // namespace detail

namespace {

// LuaJIT's own allocator does the work; this layer counts the bytes and refuses growth past
// the limit, which LuaJIT raises as its out-of-memory error in the running code. Shrinking and
// freeing never fail.
void* limited_alloc(void* data, void* block, size_t old_size, size_t new_size) {
    auto* impl = static_cast<State::Impl*>(data);
    if (block == nullptr) old_size = 0;
    if (new_size > old_size && impl->limit != 0 && impl->used - old_size + new_size > impl->limit) {
        return nullptr;
    }
    void* result = impl->inner_alloc(impl->inner_data, block, old_size, new_size);
    if (result != nullptr || new_size == 0) impl->used = impl->used - old_size + new_size;
    return result;
}

// Once the callback has raised an error, the hook fires at every instruction until the
// callback lets code go on again: a pcall that caught the error then meets it again at the
// very next instruction of its caller, so no loop around a pcall can keep running.
void interrupt_hook(lua_State* lua, lua_Debug*) {
    auto& impl = detail::impl_of(lua);
    if (!impl.interrupt) return;
    {
        std::optional<std::string> verdict = impl.interrupt();
        if (!verdict) {
            if (impl.aborting) {
                impl.aborting = false;
                lua_sethook(lua, interrupt_hook, LUA_MASKCOUNT, impl.interrupt_instructions);
            }
            return;
        }
        if (!impl.aborting) {
            impl.aborting = true;
            lua_sethook(lua, interrupt_hook, LUA_MASKCOUNT, 1);
        }
        lua_pushlstring(lua, verdict->data(), verdict->size());
    }
    lua_error(lua);
}

// Message handler of protected calls: keeps the traceback beside the untouched error value.
int keep_traceback(lua_State* lua) {
    luaL_traceback(lua, lua, nullptr, 1);
    detail::impl_of(lua).last_traceback = lua_tostring(lua, -1);
    lua_pop(lua, 1);
    return 1;
}

std::string error_value_text(lua_State* lua, int index) {
    index = detail::abs_index(lua, index);
    if (lua_type(lua, index) == LUA_TSTRING) {
        size_t length = 0;
        const char* text = lua_tolstring(lua, index, &length);
        return std::string(text, length);
    }
    // Non-string error values get their tostring text; a failing __tostring gets a fixed text.
    lua_pushcfunction(lua, [](lua_State* l) {
        detail::push_tostring(l, 1);
        return 1;
    });
    lua_pushvalue(lua, index);
    if (lua_pcall(lua, 1, 1, 0) != 0) {
        lua_pop(lua, 1);
        return "(error object is not a string)";
    }
    std::string text = lua_tostring(lua, -1);
    lua_pop(lua, 1);
    return text;
}

}  // namespace

RunError detail::failure_from(lua_State* lua, int status, std::string traceback) {
    ErrorKind kind = status == LUA_ERRMEM      ? ErrorKind::Memory
                     : status == LUA_ERRSYNTAX ? ErrorKind::Syntax
                                               : ErrorKind::Runtime;
    std::string text = error_value_text(lua, -1);
    if (kind == ErrorKind::Runtime) text = detail::reword_error(text);
    return RunError{kind, std::move(text), std::move(traceback)};
}

lua_State* raw_state(State& state) { return state.impl_->lua; }

State::State() : impl_(std::make_unique<Impl>()) {}

State::~State() {
    if (impl_->lua) {
        impl_->anchor->lua = nullptr;
        lua_close(impl_->lua);
    }
}

base::Result<std::unique_ptr<State>> State::create(const StateOptions& options) {
    std::unique_ptr<State> state(new State());
    lua_State* lua = luaL_newstate();
    if (lua == nullptr) return base::fail("opening a Luau state: out of memory");
    // From here on every allocation passes the counter; it starts at what the state holds.
    Impl& impl = *state->impl_;
    impl.inner_alloc = lua_getallocf(lua, &impl.inner_data);
    impl.used = static_cast<std::uint64_t>(lua_gc(lua, LUA_GCCOUNT, 0)) * 1024 +
                static_cast<std::uint64_t>(lua_gc(lua, LUA_GCCOUNTB, 0));
    lua_setallocf(lua, limited_alloc, &impl);
    state->impl_->lua = lua;
    state->impl_->anchor->lua = lua;
    state->impl_->print = [](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    };
    auto opened = protected_call(*state, [](lua_State* l) { detail::open_libraries(l); });
    if (!opened) {
        return base::fail("opening a Luau state: {}", opened.error().message);
    }
    state->impl_->limit = options.memory_limit;
    return state;
}

RunResult<std::string> State::compile(std::string_view source, std::string_view chunk_name) const {
    return detail::compile_luau(source, chunk_name);
}

RunResult<Ref> State::load(std::string_view source, std::string_view chunk_name, const Ref* env) {
    auto lua_text = compile(source, chunk_name);
    if (!lua_text) return std::unexpected(std::move(lua_text.error()));
    lua_State* lua = impl_->lua;
    std::string name(1, '=');
    name += chunk_name;
    int status = luaL_loadbuffer(lua, lua_text->data(), lua_text->size(), name.c_str());
    if (status != 0) {
        RunError failure = detail::failure_from(lua, status, {});
        lua_pop(lua, 1);
        return std::unexpected(std::move(failure));
    }
    if (env != nullptr) {
        push_ref(lua, *env);
        if (!lua_istable(lua, -1)) {
            lua_pop(lua, 2);
            return run_fail(ErrorKind::Runtime, "the environment of a chunk must be a table");
        }
        lua_setfenv(lua, -2);
    }
    return Ref::take_top(impl_->anchor, lua);
}

RunResult<std::vector<Value>> State::call(const Ref& function, std::span<const Value> args) {
    lua_State* lua = impl_->lua;
    int base = lua_gettop(lua);
    if (!lua_checkstack(lua, static_cast<int>(args.size()) + 4)) {
        return run_fail(ErrorKind::Memory, "not enough memory");
    }
    lua_pushcfunction(lua, keep_traceback);
    push_ref(lua, function);
    for (const Value& arg : args) push_value(lua, arg);
    impl_->last_traceback.clear();
    int status = lua_pcall(lua, static_cast<int>(args.size()), LUA_MULTRET, base + 1);
    if (status != 0) {
        RunError failure = detail::failure_from(lua, status, std::move(impl_->last_traceback));
        lua_settop(lua, base);
        if (failure.kind == ErrorKind::Memory) collect_garbage();
        return std::unexpected(std::move(failure));
    }
    std::vector<Value> results;
    for (int i = base + 2; i <= lua_gettop(lua); ++i) results.push_back(to_value(lua, i));
    lua_settop(lua, base);
    return results;
}

RunResult<std::vector<Value>> State::run(std::string_view source, std::string_view chunk_name) {
    auto chunk = load(source, chunk_name);
    if (!chunk) return std::unexpected(std::move(chunk.error()));
    return call(*chunk);
}

RunResult<Ref> State::new_thread(const Ref& function) {
    lua_State* lua = impl_->lua;
    Ref thread;
    auto made = protected_call(*this, [&](lua_State* l) {
        lua_State* co = lua_newthread(l);
        push_ref(l, function);
        if (!lua_isfunction(l, -1)) luaL_error(l, "a coroutine needs a function");
        lua_xmove(l, co, 1);
        thread = Ref::take_top(impl_->anchor, l);
    });
    (void)lua;
    if (!made) return std::unexpected(std::move(made.error()));
    return thread;
}

ThreadStatus State::thread_status(const Ref& thread) {
    lua_State* lua = impl_->lua;
    push_ref(lua, thread);
    lua_State* co = lua_tothread(lua, -1);
    lua_pop(lua, 1);
    if (co == nullptr) return ThreadStatus::Dead;
    if (co == lua) return ThreadStatus::Running;
    lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_closed_key);
    push_ref(lua, thread);
    lua_rawget(lua, -2);
    bool closed = lua_toboolean(lua, -1) != 0;
    lua_pop(lua, 2);
    if (closed) return ThreadStatus::Dead;
    int status = lua_status(co);
    if (status == LUA_YIELD) return ThreadStatus::Suspended;
    if (status != 0) return ThreadStatus::Dead;
    lua_Debug frame;
    if (lua_getstack(co, 0, &frame) > 0) return ThreadStatus::Normal;
    return lua_gettop(co) == 0 ? ThreadStatus::Dead : ThreadStatus::Suspended;
}

RunResult<Resumed> State::resume(const Ref& thread, std::span<const Value> args) {
    lua_State* lua = impl_->lua;
    if (thread_status(thread) != ThreadStatus::Suspended) {
        return run_fail(ErrorKind::Runtime, "cannot resume a coroutine that is not suspended");
    }
    push_ref(lua, thread);
    lua_State* co = lua_tothread(lua, -1);
    // Keep the coroutine on the main stack so that it stays alive during the resume.
    int base = lua_gettop(lua);
    if (!lua_checkstack(co, static_cast<int>(args.size()) + 4)) {
        lua_settop(lua, base - 1);
        return run_fail(ErrorKind::Memory, "not enough memory");
    }
    for (const Value& arg : args) {
        push_value(lua, arg);
        lua_xmove(lua, co, 1);
    }
    int status = lua_resume(co, static_cast<int>(args.size()));
    if (status != 0 && status != LUA_YIELD) {
        luaL_traceback(lua, co, nullptr, 0);
        std::string traceback = lua_tostring(lua, -1);
        lua_pop(lua, 1);
        RunError failure = detail::failure_from(co, status, std::move(traceback));
        lua_settop(co, 0);
        lua_settop(lua, base - 1);
        if (failure.kind == ErrorKind::Memory) collect_garbage();
        return std::unexpected(std::move(failure));
    }
    Resumed result;
    result.finished = status == 0;
    int count = lua_gettop(co);
    lua_checkstack(lua, count + 1);
    lua_xmove(co, lua, count);
    for (int i = base + 1; i <= lua_gettop(lua); ++i) result.values.push_back(to_value(lua, i));
    lua_settop(lua, base - 1);
    return result;
}

RunResult<void> State::set_registry(std::string_view name, const Value& value) {
    std::string key(name);
    return protected_call(*this, [&](lua_State* l) {
        push_value(l, value);
        lua_setfield(l, LUA_REGISTRYINDEX, key.c_str());
    });
}

Value State::registry(std::string_view name) {
    lua_State* lua = impl_->lua;
    lua_pushlstring(lua, name.data(), name.size());
    lua_rawget(lua, LUA_REGISTRYINDEX);
    Value value = to_value(lua, -1);
    lua_pop(lua, 1);
    return value;
}

void State::set_interrupt(InterruptCallback callback, int instructions) {
    impl_->interrupt = std::move(callback);
    impl_->interrupt_instructions = instructions < 1 ? 1 : instructions;
    impl_->aborting = false;
    lua_sethook(impl_->lua, interrupt_hook, LUA_MASKCOUNT, impl_->interrupt_instructions);
}

void State::clear_interrupt() {
    lua_sethook(impl_->lua, nullptr, 0, 0);
    impl_->interrupt = nullptr;
    impl_->aborting = false;
}

void State::set_memory_limit(std::uint64_t bytes) { impl_->limit = bytes; }
std::uint64_t State::memory_limit() const { return impl_->limit; }
std::uint64_t State::memory_used() const { return impl_->used; }
void State::collect_garbage() { lua_gc(impl_->lua, LUA_GCCOLLECT, 0); }

bool State::sandboxed() const { return impl_->sandboxed; }

Ref State::globals() {
    lua_getfield(impl_->lua, LUA_REGISTRYINDEX, detail::k_globals_key);
    return Ref::take_top(impl_->anchor, impl_->lua);
}

void State::set_print(std::function<void(std::string_view line)> sink) {
    impl_->print = std::move(sink);
}

}  // namespace luau
