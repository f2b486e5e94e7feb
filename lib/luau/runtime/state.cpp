// The state: allocator with its limit, loading, protected calls and coroutines.

#include "lib/luau/runtime/state.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/luau/runtime/heap_lane.h"
#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/state_impl.h"
#include "lib/luau/runtime/state_memory.h"

extern "C" {
#include <luajit.h>
}

namespace luau {
namespace detail {

State::Impl& impl_of(lua_State* lua) {
    void* data = nullptr;
    lua_getallocf(lua, &data);
    return *static_cast<State::Impl*>(data);
}

}  // namespace detail

namespace {

/// Pages a state keeps made ahead of its code (2 MiB), after it opens and after each full
/// collection: the first loads of a fresh state then take pages made outside any budget.
constexpr std::size_t k_ready_pages = 32;

// Makes the pages ready, no more of them than the limit leaves room for.
void keep_pages_ready(State::Impl& impl) {
    constexpr std::uint64_t page = detail::PageHeap::k_page_bytes;
    std::uint64_t limit = impl.memory.limit();
    std::uint64_t room = limit == 0 ? k_ready_pages * page
                                    : (limit > impl.memory.used ? limit - impl.memory.used : 0);
    impl.memory.keep_pages_ready(std::min<std::uint64_t>(k_ready_pages, room / page));
}

// Message handler of protected calls: keeps the traceback beside the untouched error value.
int keep_traceback(lua_State* lua) {
    // After a stack overflow the stack has no room left for the traceback's text: growing it
    // again would turn the error into "error in error handling".
    size_t length = 0;
    const char* text = lua_type(lua, 1) == LUA_TSTRING ? lua_tolstring(lua, 1, &length) : "";
    constexpr std::string_view overflow = "stack overflow";
    if (std::string_view(text, length).ends_with(overflow)) return 1;
    if (lua_type(lua, 1) == LUA_TSTRING) {
        std::string refined = detail::refine_error(lua, lua, 1, std::string_view(text, length));
        lua_pushlstring(lua, refined.data(), refined.size());
        lua_replace(lua, 1);
    }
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
    const int status = [&] {
        detail::Guarded guarded(detail::impl_of(lua).memory);
        return lua_pcall(lua, 1, 1, 0);
    }();
    if (status != 0) {
        lua_pop(lua, 1);
        return "(error object is not a string)";
    }
    size_t length = 0;
    const char* shown = lua_tolstring(lua, -1, &length);
    std::string text = shown ? std::string(shown, length) : "(error object is not a string)";
    lua_pop(lua, 1);
    return text;
}

struct LoadJob {
    const std::string* text;
    const char* name;
    const Ref* env;
    int load_status = 0;  ///< LuaJIT's status when it did not load the emitted text
};

// Loads one chunk in protected mode: the job is the light userdata argument, the result the
// chunk's function.
int load_job(lua_State* lua) {
    auto* job = static_cast<LoadJob*>(lua_touserdata(lua, 1));
    int env_index = 0;
    if (job->env != nullptr) {
        push_ref(lua, *job->env);
        env_index = lua_gettop(lua);
    }
    job->load_status = detail::push_chunk(lua, *job->text, job->name, env_index);
    if (job->load_status != 0) lua_error(lua);
    return 1;
}

}  // namespace

RunError detail::failure_from(lua_State* lua, int status, std::string traceback) {
    ErrorKind kind = status == LUA_ERRMEM      ? ErrorKind::Memory
                     : status == LUA_ERRSYNTAX ? ErrorKind::Syntax
                                               : ErrorKind::Runtime;
    // Out of memory, the error is LuaJIT's own text; where something else stands in its place
    // (an error met while the error itself was made), no text could be made of it at the limit.
    std::string text = kind == ErrorKind::Memory && lua_type(lua, -1) != LUA_TSTRING
                           ? std::string("not enough memory")
                           : error_value_text(lua, -1);
    if (const std::string* expiry = spent_budget_text(lua, text)) {
        text = *expiry;
    } else if (kind == ErrorKind::Runtime) {
        text = detail::reword_error(text);
    }
    return RunError{kind, std::move(text), std::move(traceback)};
}

lua_State* raw_state(State& state) { return state.impl_->lua; }

bool jit_by_default() {
    static const bool on = [] {
        const char* setting = std::getenv("TOVLEN_LUAU_JIT");
        return setting == nullptr || std::string_view(setting) != "off";
    }();
    return on;
}

State::State() : impl_(std::make_unique<Impl>()) {}

State::~State() {
    detail::CpuAlarm::disarm(impl_->budget.alarm, impl_->budget.counter_value);
    if (impl_->lua) {
        impl_->anchor->lua = nullptr;
        lua_close(impl_->lua);
    }
}

base::Result<std::unique_ptr<State>> State::create(const StateOptions& options) {
    std::unique_ptr<State> state(new State());
    Impl& impl = *state->impl_;
    impl.options = options;
    if (options.heap_lane != nullptr && !options.heap_lane->owned_here()) {
        if (options.heap_lane->number() < 0) {
            return base::fail("opening a Luau state: its heap lane was given up");
        }
        return base::fail("opening a Luau state: heap lane {} belongs to another thread",
                          options.heap_lane->number());
    }
    // Every allocation of the state passes its memory, which counts the bytes from the first.
    lua_State* lua = impl.memory.open(options.heap_lane)
                         ? lua_newstate(detail::Memory::allocate, &impl)
                         : nullptr;
    if (lua == nullptr) return base::fail("opening a Luau state: out of memory");
    impl.options.heap_lane = nullptr;  // read only here: the window holds what it needs
    state->impl_->lua = lua;
    state->impl_->anchor->lua = lua;
    // Each printed line is flushed as it is written, so that a pipe or a file holds it at once
    // and nothing printed is lost when the process is killed.
    state->impl_->print = [](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    };
    auto opened = protected_call(*state, [](lua_State* l) {
        // First, while no table holds a string: string keys then land alike in every run.
        detail::impl_of(l).vm.fix_string_ids(l);
        detail::impl_of(l).vm.locate(l);
        detail::open_libraries(l);
        // Made now, so that pushing them later cannot run out of memory.
        lua_pushcfunction(l, load_job);
        detail::impl_of(l).load_slot = luaL_ref(l, LUA_REGISTRYINDEX);
        lua_pushcfunction(l, keep_traceback);
        detail::impl_of(l).traceback_slot = luaL_ref(l, LUA_REGISTRYINDEX);
        // The set-up leaves strings for the collector, and whether one was swept or is revived
        // decides whether its bytes take a new id: when the collector got to them follows from
        // where the system placed the state's objects. A full collection sweeps them all, and
        // the ids of the strings the script makes start again from the fixed seed.
        lua_gc(l, LUA_GCCOLLECT, 0);
        detail::impl_of(l).vm.restart_string_ids();
    });
    if (!opened) {
        return base::fail("opening a Luau state: {}", opened.error().message);
    }
    state->impl_->memory.set_limit(options.memory_limit);
    keep_pages_ready(*state->impl_);
    return state;
}

RunResult<std::string> State::compile(std::string_view source, std::string_view chunk_name) const {
    return detail::compile_luau(source, chunk_name);
}

RunResult<Ref> State::load(std::string_view source, std::string_view chunk_name, const Ref* env) {
    auto lua_text = compile(source, chunk_name);
    if (!lua_text) return std::unexpected(std::move(lua_text.error()));
    lua_State* lua = impl_->lua;
    if (env != nullptr) {
        push_ref(lua, *env);
        bool table = lua_istable(lua, -1);
        lua_pop(lua, 1);
        if (!table)
            return run_fail(ErrorKind::Runtime, "the environment of a chunk must be a table");
    }
    std::string name(1, '=');
    name += chunk_name;
    int base = lua_gettop(lua);
    // Out of memory, the load runs once more after a full collection: the garbage of earlier
    // code may be all that stands in the way.
    for (int attempt = 0;; ++attempt) {
        LoadJob job{&*lua_text, name.c_str(), env};
        // The loading function was made with the state: pushing it cannot run out of memory.
        lua_rawgeti(lua, LUA_REGISTRYINDEX, impl_->load_slot);
        lua_pushlightuserdata(lua, &job);
        int status = 0;
        {
            detail::Guarded guarded(impl_->memory);
            status = lua_pcall(lua, 1, 1, 0);
        }
        if (status == 0) break;
        if (job.load_status != 0)
            status = job.load_status == LUA_ERRMEM ? LUA_ERRMEM : LUA_ERRSYNTAX;
        RunError failure = detail::failure_from(lua, status, {});
        lua_settop(lua, base);
        if (failure.kind == ErrorKind::Memory) {
            collect_garbage();
            if (attempt == 0) continue;
        }
        return std::unexpected(std::move(failure));
    }
    return Ref::take_top(impl_->anchor, lua);
}

namespace {

// Before a call or resume: near the memory limit, the garbage of earlier calls goes (a full
// collection); below it, the collector's steps that the code's allocations would run inside the
// call, paced by what the last call or resume made, run ahead of it (VmInternals::step_ahead).
// Neither is the work of the code that runs next: a deadline set for it moves on.
void collect_when_near_limit(State& state, State::Impl& impl) {
    std::chrono::nanoseconds since = impl.budget.clock.now();
    if (impl.memory.limit() != 0 && impl.memory.used > impl.memory.limit() / 4 * 3) {
        state.collect_garbage();
    } else if (impl.memory.made_by_last_run >= 1024) {
        impl.vm.step_ahead(impl.lua, impl.memory.made_by_last_run);
    } else {
        return;
    }
    detail::exclude_from_budget(impl, since);
}

// Whether the coroutine set in the registry slot `slot` (closed, handed to a script) holds
// `thread`.
bool thread_marked(lua_State* lua, int slot, const Ref& thread) {
    if (slot == 0) return false;
    lua_rawgeti(lua, LUA_REGISTRYINDEX, slot);
    bool marked = false;
    if (lua_istable(lua, -1)) {
        push_ref(lua, thread);
        lua_rawget(lua, -2);
        marked = lua_toboolean(lua, -1) != 0;
        lua_pop(lua, 1);
    }
    lua_pop(lua, 1);
    return marked;
}

// Marks `thread` closed (coroutine.close's mark): a coroutine stopped by the budget is never
// resumed again, by the host or by a script that holds it.
void close_stopped(State& state, State::Impl& impl, const Ref& thread) {
    if (impl.closed_slot == 0) return;
    (void)protected_call(state, [&](lua_State* l) {
        lua_rawgeti(l, LUA_REGISTRYINDEX, impl.closed_slot);
        push_ref(l, thread);
        lua_pushboolean(l, 1);
        lua_rawset(l, -3);
        lua_pop(l, 1);
    });
}

}  // namespace

RunResult<std::vector<Value>> State::call(const Ref& function, std::span<const Value> args) {
    lua_State* lua = impl_->lua;
    collect_when_near_limit(*this, *impl_);
    int base = lua_gettop(lua);
    if (!lua_checkstack(lua, static_cast<int>(args.size()) + 4)) {
        return run_fail(ErrorKind::Memory, "not enough memory");
    }
    lua_rawgeti(lua, LUA_REGISTRYINDEX, impl_->traceback_slot);
    push_ref(lua, function);
    for (const Value& arg : args) push_value(lua, arg);
    impl_->last_traceback.clear();
    int status = 0;
    int nesting = detail::resume_nesting(lua);
    {
        detail::Guarded guarded(impl_->memory);
        const std::uint64_t made = impl_->memory.made;
        status = lua_pcall(lua, static_cast<int>(args.size()), LUA_MULTRET, base + 1);
        impl_->memory.made_by_last_run = impl_->memory.made - made;
    }
    detail::set_resume_nesting(lua, nesting);
    if (status == LUA_ERRERR) {
        // The message handler only fails when the stack has no room left even for it.
        lua_pushliteral(lua, "stack overflow");
        status = LUA_ERRRUN;
    }
    if (status != 0) {
        (void)detail::expire_past_deadline(lua);
        RunError failure = detail::failure_from(lua, status, std::move(impl_->last_traceback));
        lua_settop(lua, base);
        // A stack overflow leaves the stack at its largest until a collection shrinks it.
        if (failure.kind == ErrorKind::Memory || failure.message.ends_with("stack overflow"))
            collect_garbage();
        return std::unexpected(std::move(failure));
    }
    if (const std::string* expiry = detail::expire_past_deadline(lua)) {
        // Past the deadline with no check left to see it: stopped as the check would have.
        lua_settop(lua, base);
        return run_fail(ErrorKind::Runtime, *expiry);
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
    return new_thread(function, [](lua_State*) { return 0; });
}

RunResult<Ref> State::new_thread(const Ref& function,
                                 const std::function<int(lua_State*)>& push_args) {
    lua_State* lua = impl_->lua;
    Ref thread;
    auto made = protected_call(*this, [&](lua_State* l) {
        const int args = push_args(l);
        lua_State* co = lua_newthread(l);
        // A new coroutine's stack holds the function and a few dozen slots; more arguments
        // grow it here, where a failure raises on this protected stack.
        if (args > 0 && !lua_checkstack(co, args + 4)) luaL_error(l, "not enough memory");
        lua_insert(l, -(args + 1));
        push_ref(l, function);
        if (!lua_isfunction(l, -1)) luaL_error(l, "a coroutine needs a function");
        // The coroutine's globals are the function's: getfenv(0), loadstring and the
        // coroutines it makes see the script's environment, as a Luau thread's do.
        if (!lua_iscfunction(l, -1)) {
            lua_getfenv(l, -1);
            lua_xmove(l, co, 1);
            lua_replace(co, LUA_GLOBALSINDEX);
        }
        lua_xmove(l, co, 1);
        lua_xmove(l, co, args);
        thread = Ref::take_top(impl_->anchor, l);
    });
    (void)lua;
    if (!made) return std::unexpected(std::move(made.error()));
    return thread;
}

RunResult<Ref> State::new_thread(const Ref& function,
                                 const std::function<int(lua_State*)>& push_args, Ref spare) {
    if (!spare.valid() || spare.lua() != impl_->lua || !returned(spare)) {
        return new_thread(function, push_args);
    }
    // One captured pointer: the protected call's callback is held without an allocation.
    struct Made {
        const Ref& function;
        const std::function<int(lua_State*)>& push_args;
        const Ref& spare;
    } made_of{function, push_args, spare};
    auto made = protected_call(*this, [m = &made_of](lua_State* l) {
        const int args = m->push_args(l);
        push_ref(l, m->spare);
        lua_State* co = lua_tothread(l, -1);
        lua_pop(l, 1);
        if (!lua_checkstack(co, args + 4)) luaL_error(l, "not enough memory");
        push_ref(l, m->function);
        if (!lua_isfunction(l, -1)) luaL_error(l, "a coroutine needs a function");
        // The globals are set again, as a new coroutine's are: the spare ran another function
        // before. A native function's coroutine has the caller's.
        if (lua_iscfunction(l, -1)) {
            lua_pushvalue(l, LUA_GLOBALSINDEX);
        } else {
            lua_getfenv(l, -1);
        }
        lua_xmove(l, co, 1);
        lua_replace(co, LUA_GLOBALSINDEX);
        lua_insert(l, -(args + 1));
        lua_xmove(l, co, args + 1);
    });
    if (!made) return std::unexpected(std::move(made.error()));
    return spare;
}

bool State::returned(const Ref& thread) {
    lua_State* lua = impl_->lua;
    push_ref(lua, thread);
    lua_State* co = lua_tothread(lua, -1);
    lua_pop(lua, 1);
    if (co == nullptr || co == lua || lua_status(co) != 0 || lua_gettop(co) != 0) return false;
    lua_Debug frame;
    if (lua_getstack(co, 0, &frame) > 0) return false;
    // A coroutine a script closed, or one it was handed (it may keep it and later see another
    // call's coroutine in it), serves no other call.
    return !thread_marked(lua, impl_->closed_slot, thread) &&
           !thread_marked(lua, impl_->handed_slot, thread);
}

ThreadStatus State::thread_status(const Ref& thread) {
    lua_State* lua = impl_->lua;
    push_ref(lua, thread);
    lua_State* co = lua_tothread(lua, -1);
    lua_pop(lua, 1);
    if (co == nullptr) return ThreadStatus::Dead;
    if (co == lua) return ThreadStatus::Running;
    if (thread_marked(lua, impl_->closed_slot, thread)) return ThreadStatus::Dead;
    int status = lua_status(co);
    if (status == LUA_YIELD) return ThreadStatus::Suspended;
    if (status != 0) return ThreadStatus::Dead;
    lua_Debug frame;
    if (lua_getstack(co, 0, &frame) > 0) return ThreadStatus::Normal;
    return lua_gettop(co) == 0 ? ThreadStatus::Dead : ThreadStatus::Suspended;
}

RunResult<Resumed> State::resume(const Ref& thread, std::span<const Value> args) {
    lua_State* lua = impl_->lua;
    collect_when_near_limit(*this, *impl_);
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
    // A coroutine that never ran passes everything above its function: the arguments it was
    // made with and these.
    const int passed =
        lua_status(co) == LUA_YIELD ? static_cast<int>(args.size()) : lua_gettop(co) - 1;
    int status = 0;
    int nesting = detail::resume_nesting(lua);
    {
        detail::Guarded guarded(impl_->memory);
        const std::uint64_t made = impl_->memory.made;
        status = lua_resume(co, passed);
        impl_->memory.made_by_last_run = impl_->memory.made - made;
    }
    detail::set_resume_nesting(lua, nesting);
    if (status != 0 && status != LUA_YIELD) {
        (void)detail::expire_past_deadline(lua);
        if (status == LUA_ERRRUN && lua_type(co, -1) == LUA_TSTRING)
            detail::remember_failure_line(lua, co, lua_tostring(co, -1));
        if (status == LUA_ERRRUN && lua_type(co, -1) == LUA_TSTRING && lua_checkstack(co, 2)) {
            size_t length = 0;
            const char* text = lua_tolstring(co, -1, &length);
            std::string refined = detail::refine_error(lua, co, 0, std::string_view(text, length));
            lua_pushlstring(co, refined.data(), refined.size());
            lua_replace(co, -2);
        }
        luaL_traceback(lua, co, nullptr, 0);
        std::string traceback = lua_tostring(lua, -1);
        lua_pop(lua, 1);
        RunError failure = detail::failure_from(co, status, std::move(traceback));
        lua_settop(co, 0);
        lua_settop(lua, base - 1);
        if (failure.kind == ErrorKind::Memory) collect_garbage();
        return std::unexpected(std::move(failure));
    }
    if (const std::string* expiry = detail::expire_past_deadline(lua)) {
        // It yielded or returned past the deadline with no check left to see it: stopped as
        // the check would have, and a yielded coroutine is closed, so that no one resumes it.
        RunError failure{ErrorKind::Runtime, *expiry, {}};
        if (status == LUA_YIELD) {
            luaL_traceback(lua, co, nullptr, 0);
            failure.traceback = lua_tostring(lua, -1);
            lua_pop(lua, 1);
            close_stopped(*this, *impl_, thread);
        }
        lua_settop(co, 0);
        lua_settop(lua, base - 1);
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

void State::set_memory_limit(std::uint64_t bytes) { impl_->memory.set_limit(bytes); }
std::uint64_t State::memory_limit() const { return impl_->memory.limit(); }
std::uint64_t State::memory_used() const { return impl_->memory.used; }
void State::collect_garbage() {
    // The collection may need a little memory of its own (finalizers, the string table) even
    // at the limit, and a finalizer may fail: it runs protected, without the limit.
    std::uint64_t limit = impl_->memory.limit();
    impl_->memory.set_limit(0);
    int top = lua_gettop(impl_->lua);
    lua_cpcall(
        impl_->lua,
        [](lua_State* l) {
            lua_gc(l, LUA_GCCOLLECT, 0);
            return 0;
        },
        nullptr);
    lua_settop(impl_->lua, top);
    impl_->memory.set_limit(limit);
    std::uint64_t owned_bytes = 0;
    for (const auto& [storage, block] : impl_->owned) owned_bytes += block.size;
    impl_->memory.recount(impl_->lua, owned_bytes);
    keep_pages_ready(*impl_);
}

void start_anew(State& state) {
    // A trace keeps the functions and values it was compiled over as constants, and a trace
    // compiled while the old code ran outlives that code wherever it started in a function that
    // lives on: the old code's closures, and their upvalues with them, would stay. The traces go
    // before the collection.
    lua_State* lua = raw_state(state);
    luaJIT_setmode(lua, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_FLUSH);
    state.collect_garbage();
    State::Impl& impl = detail::impl_of(lua);
    impl.memory.give_back_kept_pages();
    keep_pages_ready(impl);
}

std::uint64_t kept_bytes(const State& state) {
    const State::Impl& impl = detail::impl_of(raw_state(const_cast<State&>(state)));
    return impl.memory.kept_pages() * detail::PageHeap::k_page_bytes;
}

std::uint64_t kept_bytes_of_all_states() {
    return detail::PageHeap::kept_pages_of_all() * detail::PageHeap::k_page_bytes;
}

bool State::sandboxed() const { return impl_->sandboxed; }

Ref State::globals() {
    lua_getfield(impl_->lua, LUA_REGISTRYINDEX, detail::k_globals_key);
    return Ref::take_top(impl_->anchor, impl_->lua);
}

void State::set_print(std::function<void(std::string_view line)> sink) {
    impl_->print = std::move(sink);
}

}  // namespace luau
