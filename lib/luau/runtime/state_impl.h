#pragma once
// Inside a runtime state: the data every library function can reach from its lua_State, and
// the openers of the library parts. Internal to lib/luau/runtime.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lib/luau/runtime/charge.h"
#include "lib/luau/runtime/cpu_alarm.h"
#include "lib/luau/runtime/memory.h"
#include "lib/luau/runtime/state.h"
#include "lib/luau/runtime/vm_internals.h"
#include "lib/sys/cpu_clock.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace luau {

struct State::Impl {
    lua_State* lua = nullptr;
    std::shared_ptr<detail::Anchor> anchor = std::make_shared<detail::Anchor>();
    detail::Memory memory;   ///< the allocator: its arena, the bytes held and the limit
    detail::VmInternals vm;  ///< LuaJIT's collector counts and trace base, where found
    StateOptions options;
    /// The CPU budget that the emitted checks count against (budget.cpp).
    struct Budget {
        InterruptCallback interrupt;
        std::optional<std::chrono::nanoseconds> deadline;
        std::string deadline_message;
        std::optional<std::string> expired;  ///< the text every check raises while expired
        std::uint64_t base = 0;              ///< checks passed = base - the counter's value
        int counter_slot = 0;   ///< registry slot of the closure that holds the counter
        int function_slot = 0;  ///< registry slot of the budget function
        std::chrono::nanoseconds last_clock{0};  ///< clock at the last grant (clock mode)
        std::uint64_t last_checks = 0;           ///< checks passed at the last grant
        double ns_per_check = 20;                ///< measured cost of one check (clock mode)
        std::uint64_t native_checks = 0;  ///< checks native work spent since the last clock reading
        std::uint64_t native_bytes = 0;   ///< bytes of native work not yet spent as a check
        sys::BoundedCpuClock clock;       ///< the thread CPU clock (clock mode)
        double* counter_value = nullptr;  ///< the counter's own slot, where it was found
        detail::CpuAlarm::Record* alarm = nullptr;  ///< the alarm armed for the deadline, if any
        /// CPU time spent on work that is not the running code's (the collector's steps and
        /// collections that the runtime runs of its own accord), since the state opened.
        std::chrono::nanoseconds excluded{0};
    } budget;
    int load_slot = 0;       ///< registry slot of the protected chunk loader
    int traceback_slot = 0;  ///< registry slot of the message handler of protected calls
    int helpers_slot = 0;    ///< registry slot of the helper table handed to every loader
    /// Registry slots of the function whose one upvalue is the count of nested resumes, of the
    /// closed coroutines and of those coroutine.running handed to a script (both weak keys); 0
    /// before the wrappers open (lib_wrappers.cpp). Slots, not names: resumes read them all.
    int nesting_slot = 0;
    int closed_slot = 0;
    int handed_slot = 0;
    /// The helper table's Lua functions and those they reach through upvalues (all made once,
    /// when the state opens), sorted: the frames that coroutine.yield refuses to leave.
    std::vector<const void*> helper_functions;
    std::function<void(std::string_view)> print;
    std::string last_traceback;  ///< filled by the message handler of protected calls
    bool sandboxed = false;
    int frozen_slot = 0;  ///< registry slot of the read-only table map (proxy -> contents)
    /// A userdata kind: its type name, the registry slot of its metatable, the metatable's
    /// address (the registry keeps it, so it stays put) and whether that metatable has the
    /// collector's `__gc` yet (only kinds with owned storage need it).
    struct Kind {
        std::string name;
        int slot = 0;
        const void* metatable = nullptr;
        bool finalized = false;
    };
    std::vector<Kind> kinds;
    /// Where the kind a name's characters found last is (lua_api.cpp), by the characters'
    /// address: callers name kinds with the same few constants. An entry is only a hint, taken
    /// once the kind's name is checked to be the one asked for.
    struct KindHint {
        const char* data = nullptr;
        std::size_t position = 0;
    };
    std::array<KindHint, 16> kind_hints{};
    /// Size and alignment of a block of owned object storage.
    struct OwnedBlock {
        std::size_t size = 0;
        std::size_t align = 0;
    };
    /// The object storage of owned userdata (lua_api.cpp), by address. Its bytes count in
    /// `memory.used`; what is left when the state closes is freed with it.
    std::unordered_map<void*, OwnedBlock> owned;
    void* host_pointer = nullptr;    ///< the embedding program's (`set_host_pointer`)
    std::uint64_t random_state = 0;  ///< math.random's generator (lib_math.cpp)
    ~Impl();
};

namespace detail {

/// The runtime data of the state that `lua` (or any of its coroutines) belongs to.
State::Impl& impl_of(lua_State* lua);

/// Registry keys of the runtime's own tables.
inline constexpr const char* k_globals_key = "luau.globals";  ///< the (sealed) global table
inline constexpr const char* k_buffer_type = "buffer";        ///< userdata kind of buffers
inline constexpr const char* k_next_key = "luau.next";        ///< next that knows read-only tables
inline constexpr const char* k_plain_next_key = "luau.plainnext";  ///< LuaJIT's own next
inline constexpr const char* k_plain_getmetatable_key = "luau.plaingetmetatable";
inline constexpr const char* k_plain_type_key = "luau.plaintype";
inline constexpr const char* k_plain_getfenv_key = "luau.plaingetfenv";  ///< LuaJIT's getfenv
/// LuaJIT's debug.getmetatable: past __metatable, and known to its compiler.
inline constexpr const char* k_raw_getmetatable_key = "luau.rawgetmetatable";
/// LuaJIT's ffi library, for the runtime's own Lua (never a script's).
inline constexpr const char* k_ffi_key = "luau.ffi";
/// Environments that getfenv or setfenv reached: no imports (weak keys).
inline constexpr const char* k_unsafe_envs_key = "luau.unsafeenvs";
/// LuaJIT's own coroutine.yield, for the yields of coroutine bodies that need no frame walk.
inline constexpr const char* k_raw_yield_key = "luau.rawyield";
/// The same, counting the nesting of resumes down (for bodies that coroutine.wrap runs).
inline constexpr const char* k_body_yield_key = "luau.bodyyield";
/// The equality of objects that may have __eq, counted as a level of the resume nesting.
inline constexpr const char* k_counted_eq_key = "luau.countedeq";
/// A metamethod's call from a helper (`__concat`, `__len`, `__idiv`), counted the same way.
inline constexpr const char* k_counted_call_key = "luau.countedcall";
/// The entry and return of functions written as metamethods that LuaJIT's VM calls, counted.
inline constexpr const char* k_meta_enter_key = "luau.metaenter";
inline constexpr const char* k_meta_leave_key = "luau.metaleave";
/// The chunk name of the function below the script's at the bottom of coroutines that
/// coroutine.wrap makes: a position naming it is no position.
inline constexpr const char* k_coroutine_start_source = "=[luau coroutine]";
inline constexpr const char* k_proxies_key = "luau.proxies";  ///< newproxy values (weak keys)
inline constexpr const char* k_bit32_inline_key = "luau.bit32inline";  ///< see lib_bit32.cpp
inline constexpr const char* k_vector_meta_key = "luau.vectormeta";    ///< vectors' metamethods
/// LuaJIT's own string.find, for the runtime's own tests of error texts: it charges nothing, so
/// they hold while the budget is spent.
inline constexpr const char* k_plain_find_key = "luau.plainfind";
/// LuaJIT's own rawequal (scripts get one that compares vectors by their components).
inline constexpr const char* k_plain_rawequal_key = "luau.plainrawequal";
/// The iterator that LuaJIT's ipairs hands out (named "" as Luau names it).
inline constexpr const char* k_ipairs_step_key = "luau.ipairsstep";
/// LuaJIT's table.new, which no script sees (the helpers make presized tables with it).
inline constexpr const char* k_table_new_key = "luau.tablenew";
/// The function that gives a table key as Luau compares keys (see lib_vector.cpp).
inline constexpr const char* k_vector_key_key = "luau.vectorkey";
/// What getmetatable gives for a vector (a read-only table).
inline constexpr const char* k_vector_shown_meta_key = "luau.vectorshownmeta";
/// What lua_type gives for LuaJIT's FFI cdata: in a state, vectors are the only cdata.
inline constexpr int k_vector_type = 10;

/// Replaces a vector at `index` by the one that stands for its value as a table key (equal
/// vectors are one key, -0 and 0 components alike); other values stay. A `store` key takes the
/// vector as its value's key when there is none yet and refuses one with a nan component
/// ("table index contains NaN"); a lookup with such a vector finds nothing.
void vector_key(lua_State* lua, int index, bool store);
/// rawequal as Luau has it: vectors compare by their components.
bool raw_equal(lua_State* lua, int a, int b);

/// Pushes the map of read-only tables (proxy -> contents, weak keys).
inline void push_frozen_map(lua_State* lua) {
    lua_rawgeti(lua, LUA_REGISTRYINDEX, impl_of(lua).frozen_slot);
}

/// Luau's text of a value, as `tostring` gives it; pushes the text.
void push_tostring(lua_State* lua, int index);
/// Luau's wording for LuaJIT's runtime error texts.
std::string reword_error(std::string_view message);

/// The failure of a protected call or resume that ended with `status`; the error value is at
/// the top of `lua`'s stack (left there).
RunError failure_from(lua_State* lua, int status, std::string traceback);

/// Luau source to Lua text (the front end); syntax errors as `ErrorKind::Syntax`.
RunResult<std::string> compile_luau(std::string_view source, std::string_view chunk_name);

/// Opens the whole library in `lua` and keeps the front end's helpers for the loaders.
void open_libraries(lua_State* lua);

/// Makes the shared budget counter and the budget function (budget.cpp).
void open_budget(lua_State* lua);
/// At the end of a call or resume that ran under a deadline and raised no budget error: when the
/// clock has passed the deadline (work that no check saw, such as a native's, a long text's
/// coercion or the steps after the last check before a yield), the budget becomes expired as if
/// a check had raised, and this returns the text the check would have raised. Null otherwise.
const std::string* expire_past_deadline(lua_State* lua);
/// Raises the budget's error when the budget is spent, as every check does until the budget is
/// released (natives say `charge(lua, Work::none())`; the budget's own counts are in charge.h).
void stop_if_spent(lua_State* lua);
/// Joins the upvalue `__luau_c` of the Lua function at `function_index` (if it has one) to the
/// state's budget counter; pushes the budget function. The runtime's own Lua that tests the
/// counter (`if __luau_c<0 then __luau_c=budget()end`) meets a spent budget as emitted code does.
void join_budget_counter(lua_State* lua, int function_index);
void push_budget_function(lua_State* lua);
/// The bytes of native work that cost one budget check.
constexpr std::uint64_t k_bytes_per_check = 1024;
/// Takes the CPU time from `since` (a reading of the budget's clock) to now off the running
/// code's budget: the deadline moves on by as much. Returns the clock now (`since` itself on the
/// deterministic clock, which counts no such work).
std::chrono::nanoseconds exclude_from_budget(State::Impl& impl, std::chrono::nanoseconds since);

// The steps' former names, kept until every call site says StepCharge and TextCharge.
using BudgetSteps = StepCharge;
using ByteSteps = TextCharge;

/// Pushes the function of the compiled chunk `lua_text` named `chunk_name` (with its '=' or
/// '@'): runs the loader with the helpers and the budget function and joins the chunk's counter
/// to the state's. With `env_index` nonzero the chunk gets that table as its globals. Returns
/// LuaJIT's load status: nonzero when it refuses the text or runs out of memory (the message is
/// pushed instead); raises when the loader fails.
int push_chunk(lua_State* lua, std::string_view lua_text, const char* chunk_name, int env_index);

/// Records the chunk at `chunk_index` (a loaded chunk's function) with its environment when it
/// holds imports, so that getfenv and setfenv can clear them (lib_env.cpp).
void note_imports(lua_State* lua, int chunk_index);
/// The frame at Luau's `level` in `thread` (0: the running function); the runtime's own Lua
/// frames do not count. False past the bottom of the stack. `caller`, where given, gets the
/// frame right below it, the runtime's own included (false in `has_caller` where there is none).
bool find_frame(lua_State* thread, int level, lua_Debug* frame, lua_Debug* caller = nullptr,
                bool* has_caller = nullptr);

/// Keeps the line that the error `message` of the failed coroutine `thread` names, for its top
/// frame, whose position LuaJIT loses (debug.info and debug.traceback read it).
void remember_failure_line(lua_State* lua, lua_State* thread, std::string_view message);

/// Keeps the names of a chunk's declared functions (the table at `names_index`, name by the
/// line a function starts on) for the chunk named `chunk_name` (with its '=' or '@').
void remember_function_names(lua_State* lua, const char* chunk_name, int names_index);
/// Records the names of the library's functions (the globals and the functions of the global
/// tables, with the functions they wrap) for argument errors and debug information.
void name_library_functions(lua_State* lua);
/// Names the function at `function_index` `name` (for one that no library table holds).
void name_function(lua_State* lua, int function_index, const char* name);
/// Pushes the name a function goes by (a library function's name, or the name its declaration
/// gave it) and returns true, or pushes nothing and returns false.
bool push_function_name(lua_State* lua, int function_index);
/// LuaJIT's error `text`, raised in `thread` where the frame at LuaJIT's `level` stands, made
/// exact where LuaJIT leaves things out: the real name of the function that refused an argument,
/// the operator of a failed comparison, the type of a bad `for` value. Other texts come back
/// unchanged; so do all when the frame cannot be read.
std::string refine_error(lua_State* lua, lua_State* thread, int level, std::string_view text);
/// The name that messages give a chunk called `name` (with its '=' or '@', or the source of a
/// chunk named after itself), as Luau shortens it: "=name" as it stands, "@file" as the file
/// (the end of a long one), anything else as [string "its first line"], all within 255 bytes.
std::string chunk_id(std::string_view name);
/// The chunk name of a frame (filled with "S") as messages give it (`chunk_id`); LuaJIT's own
/// short form is cut at 60 bytes.
std::string frame_source(const lua_Debug& frame);
/// True for frames of the runtime's own Lua code, which tracebacks and levels leave out.
bool is_internal_source(const char* source);
/// True for the metamethods that word errors of the basic types (error_wording.cpp): they raise
/// what Luau raises in the frame that failed, so tracebacks and levels leave them out too.
bool is_error_wording(lua_CFunction function);
/// True for a frame that tracebacks and levels leave out: the runtime's own Lua or an error
/// wording metamethod (`frame` filled with "S").
bool is_internal_frame(lua_State* thread, lua_Debug* frame);

/// Library parts; each installs its functions into the globals of `lua`.
void open_base(lua_State* lua);
void open_error_wording(lua_State* lua);
/// Makes indexing and calling values of a metatable (a userdata kind without methods, such as
/// buffers) fail with Luau's wording, naming the value's type.
void add_value_errors(lua_State* lua, int metatable);
/// Makes arithmetic on values of a metatable fail with Luau's wording, naming the operation.
void add_arithmetic_errors(lua_State* lua, int metatable);
void open_table(lua_State* lua);
void open_table_sort(lua_State* lua);
void open_table_walks(lua_State* lua);
void open_string(lua_State* lua);
void open_string_pack(lua_State* lua);
void open_patterns(lua_State* lua);
void open_math(lua_State* lua);
void open_bit32(lua_State* lua);
void open_utf8(lua_State* lua);
void open_buffer(lua_State* lua);
void open_os(lua_State* lua);
void open_vector(lua_State* lua);
void open_integer(lua_State* lua);
/// Pushes the maker of a chunk's integer constants (the helper `ints`).
void push_integer_constants(lua_State* lua);
/// Pushes the integer `value` (one object per value, so equality and table keys are the value's).
void push_integer(lua_State* lua, std::int64_t value);
/// True with `value` set when the value at `index` is an integer.
bool to_integer(lua_State* lua, int index, std::int64_t& value);
/// The integer argument `arg`, or Luau's argument error ("integer expected").
std::int64_t check_integer(lua_State* lua, int arg);
void open_debug(lua_State* lua);
/// getfenv and setfenv, which mark the environments they reach unsafe for imports.
void open_env(lua_State* lua);
/// The Lua-written wrappers (pcall, xpcall, coroutine) that reword errors and know closed
/// coroutines; runs after the C parts.
void open_wrappers(lua_State* lua);
/// The count of nested resumes that the wrappers keep (it bounds them at 200), and setting it:
/// the host's own calls and resumes set it back to what it was before them.
int resume_nesting(lua_State* lua);
void set_resume_nesting(lua_State* lua, int count);
void add_resume_nesting(lua_State* lua, int change);

/// A native function's call back into scripts (a `__tostring`, a sort's order, a replacement
/// function, the other operand's metamethod that an error metamethod of a basic type calls) is
/// one level of the count that bounds resumes, as both run on the C stack: enter before it,
/// leave after it. The level at the bound raises "C stack overflow" (see c_levels.h), with the
/// position of the function that called the native where `at_caller` (a metamethod's call for
/// a script's operation); inside an error handler, which runs on top of that, calls may go on
/// to Luau's 225, which raises "error in error handling". Whatever catches an error sets the
/// count back, so a level that an error leaves needs no leaving (nothing runs as the error
/// unwinds).
void enter_native_call(lua_State* lua, bool at_caller = false);
void leave_native_call(lua_State* lua);
/// The spent budget's text when `message` is it, or it with positions in front (which wraps put
/// there on the way out); null otherwise or while the budget is not spent.
const std::string* spent_budget_text(lua_State* lua, std::string_view message);

/// Slots of the running thread's stack in use up to its top (LuaJIT allows LUAI_MAXSTACK).
long long stack_slots_used(lua_State* lua);

/// `index` as an index that stays valid while the stack grows.
inline int abs_index(lua_State* lua, int index) {
    return index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(lua) + index + 1;
}

/// Sets `table[name] = function` for the table at `table_index`.
void set_function(lua_State* lua, int table_index, const char* name, lua_CFunction function);

/// A whole-number argument: truncated toward zero and clamped into the range of `int`, NaN as 0,
/// so that no later arithmetic on it can overflow.
int check_int(lua_State* lua, int arg);
/// Like `check_int`, with `fallback` for an absent or nil argument.
int opt_int(lua_State* lua, int arg, int fallback);
/// A whole-number argument as Luau reads one: truncated toward zero, and anything outside the
/// range of a 32-bit integer (NaN included) as its smallest value, as the processor converts.
std::int32_t check_luau_int(lua_State* lua, int arg);
/// A number as the processor converts it to a 64-bit integer: truncated toward zero, and
/// anything out of range (NaN included) as the smallest one.
std::int64_t luau_int64(double value);
/// An unsigned 32-bit argument as Luau reads one: the number as a 64-bit integer (`luau_int64`),
/// cut to its low 32 bits.
std::uint32_t check_luau_unsigned(lua_State* lua, int arg);

/// `value` truncated toward zero and wrapped modulo 2^64 (non-finite values give 0), the way
/// integer stores take numbers of any size.
std::uint64_t wrap_to_u64(double value);

/// Replaces `table[name]` by `function`, which gets the old value as its upvalue 1.
void wrap_function(lua_State* lua, int table_index, const char* name, lua_CFunction function);
/// Replaces `table[name]` by the function that the Lua chunk `source` (named `chunk_name`, an
/// internal "=[luau ...]" name) returns when called with the old value and the `extra` values
/// on top of the stack (popped). The old function keeps its name for argument errors: the Lua
/// fast path should reach it by a tail call, so that its errors name the script's line.
void wrap_in_lua(lua_State* lua, int table_index, const char* name, std::string_view source,
                 const char* chunk_name, int extra);

}  // namespace detail

/// The budget's count behind `charge_deferred` (budget.cpp): native work over bytes that never
/// raises.
void charge_native_bytes(lua_State* lua, std::uint64_t bytes);

}  // namespace luau
