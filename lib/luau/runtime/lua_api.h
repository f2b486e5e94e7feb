#pragma once
// Raw access to a runtime state for native code that binds itself to Luau (the script host):
// this header includes LuaJIT's C API on purpose. It adds what the plain API lacks: values and
// references of the C++ API, read-only tables, `typeof` names, the shared light-userdata
// metatable, userdata kinds with type names and destructors, scoped userdata and functions
// that carry C++ state.
//
// Functions that push may raise Luau's out-of-memory error: call them from a lua_CFunction or
// through `protected_call`.

#include <functional>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "lib/luau/runtime/state.h"
#include "lib/luau/runtime/value.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace luau {

/// The lua_State of a runtime state (its main thread).
lua_State* raw_state(State& state);

/// Runs `work` in protected mode, so that errors (out-of-memory included) become a result.
RunResult<void> protected_call(State& state, const std::function<void(lua_State*)>& work);

/// Pushes a C++ API value (a reference of another state pushes nil).
void push_value(lua_State* lua, const Value& value);
/// The value at `index` as a C++ API value (tables, functions ... become references).
Value to_value(lua_State* lua, int index);
/// A reference to the value at `index`.
Ref ref_at(lua_State* lua, int index);
/// Pushes the referenced value (nil when the reference is empty or of another state).
void push_ref(lua_State* lua, const Ref& ref);

/// Makes the table at `index` read-only in place: reads, `pairs`, `ipairs`, `next`, `#` and
/// the library see its contents; writes fail with "attempt to modify a readonly table" (all but
/// writes to existing "__..." fields, which stay in place so that the table can still serve as
/// a metatable).
void freeze_table(lua_State* lua, int index);
/// True when the value at `index` is a read-only table.
bool is_frozen(lua_State* lua, int index);
/// Pushes the table that holds the contents of the table at `index` (the table itself unless
/// it is read-only). For native readers (lua_next, lua_rawgeti); never hand it to scripts.
void push_table_contents(lua_State* lua, int index);
/// Raises Luau's read-only error (position of the calling Luau code when `with_position`).
[[noreturn]] void raise_readonly_error(lua_State* lua, bool with_position = false);

/// "<chunk>:<line>: ", the position of the script code that called the running native function,
/// as Luau puts in front of the errors its natives raise. The runtime's own Lua frames in between
/// are passed over, and so are chunks whose names start with one of `pass_over` (a host's own
/// modules). Empty when a native function called it or no frame is there.
std::string caller_position(lua_State* lua, std::span<const std::string_view> pass_over = {});

/// The `typeof` name of the value at `index`: the `__type` text of a userdata's metatable
/// (light userdata included) when there is one, otherwise the `type` name.
std::string type_name(lua_State* lua, int index);

/// Sets the one metatable that all light userdata of the state share (the table at
/// `metatable_index`, or none when that is nil).
void set_light_userdata_metatable(lua_State* lua, int metatable_index);

/// Pushes a function that runs `body` (which may capture C++ state; it is destroyed with the
/// function). `body` follows the lua_CFunction rules.
void push_function(lua_State* lua, std::function<int(lua_State*)> body);

namespace detail {
/// The start of every userdata made here.
struct UserdataHeader {
    void (*destroy)(void* object) = nullptr;  ///< runs the object's destructor
    void* object = nullptr;                   ///< the C++ object (see `owned`)
    bool alive = false;                       ///< false once destroyed or its scope ended
    /// The object lives in storage on the C++ heap that the state owns (freed when Luau
    /// collects the userdata or the state closes), not inside the block.
    bool owned = false;
};
/// Pushes a new userdata block of the kind `type_name` with room for `size` bytes inside it.
UserdataHeader* new_userdata_block(lua_State* lua, std::string_view type_name, std::size_t size,
                                   std::size_t align);
/// Pushes a new userdata of the kind `type_name` whose `size` bytes of object storage the state
/// owns on the C++ heap. For objects that own memory of their own: the state's records keep
/// that memory reachable (LuaJIT's heap is invisible to leak checkers) and free it at the
/// latest when the state closes. The bytes count in the state's memory use.
UserdataHeader* new_owned_block(lua_State* lua, std::string_view type_name, std::size_t size,
                                std::size_t align);
/// The header of the userdata at `index` when it is of the kind `type_name`, else null.
UserdataHeader* userdata_header(lua_State* lua, int index, std::string_view type_name);
/// Raises the argument error for a value that is no `type_name` at argument `arg`.
[[noreturn]] void raise_userdata_error(lua_State* lua, int arg, std::string_view type_name,
                                       bool ended);
/// Registers the userdata at the top of the stack with the open scope `scope_slot`.
void add_to_scope(lua_State* lua, int scope_slot);
template <class T>
void destroy_object(void* object) {
    static_cast<T*>(object)->~T();
}
}  // namespace detail

/// Defines the userdata kind `type_name` (if new) and pushes its metatable for the caller to
/// fill with methods (`__index`) and metamethods. It already holds `__type` = the name and
/// `__metatable` = "locked"; the destructor (`__gc`) is added once an object of the kind has
/// owned storage.
void push_userdata_metatable(lua_State* lua, std::string_view type_name);

/// Pushes a new userdata of kind `type_name` holding a T made from `args`; the T is destroyed
/// when Luau collects it or the state closes. Plain values live inside the userdata; a T with a
/// destructor lives in storage that the state owns.
template <class T, class... Args>
T* push_userdata(lua_State* lua, std::string_view type_name, Args&&... args) {
    auto* header = std::is_trivially_destructible_v<T>
                       ? detail::new_userdata_block(lua, type_name, sizeof(T), alignof(T))
                       : detail::new_owned_block(lua, type_name, sizeof(T), alignof(T));
    T* object = new (header->object) T(std::forward<Args>(args)...);
    header->destroy = &detail::destroy_object<T>;
    header->alive = true;
    return object;
}

/// The T of the userdata of kind `type_name` at `index`, or null (also after its scope ended).
template <class T>
T* to_userdata(lua_State* lua, int index, std::string_view type_name) {
    auto* header = detail::userdata_header(lua, index, type_name);
    return header && header->alive ? static_cast<T*>(header->object) : nullptr;
}

/// Like `to_userdata` but raises an argument error naming the expected kind.
template <class T>
T& check_userdata(lua_State* lua, int index, std::string_view type_name) {
    auto* header = detail::userdata_header(lua, index, type_name);
    if (header == nullptr || !header->alive) {
        detail::raise_userdata_error(lua, index, type_name, header != nullptr);
    }
    return *static_cast<T*>(header->object);
}

/// How many objects in owned storage (`detail::new_owned_block`: functions with C++ state,
/// userdata with destructors) the state holds now.
std::size_t owned_object_count(lua_State* lua);

/// Sets the one pointer the embedding program keeps with the state (null: none), for native
/// functions that read it on every call: cheaper than a registry lookup.
void set_host_pointer(lua_State* lua, void* pointer);
/// The pointer `set_host_pointer` set last; null before.
void* host_pointer(lua_State* lua);

/// A window in which userdata handed to Luau stay usable: when the scope closes, the objects
/// are destroyed and every later use of the userdata fails ("<kind> used after its scope
/// ended"). Open and close it on the state's thread, and before the state closes.
class Scope {
  public:
    /// Opens a scope (raises Luau's out-of-memory error when that fails).
    explicit Scope(lua_State* lua);
    ~Scope() { close(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    /// Pushes a scoped userdata of kind `type_name` holding a T made from `args`.
    template <class T, class... Args>
    T* push(std::string_view type_name, Args&&... args) {
        T* object = push_userdata<T>(lua_, type_name, std::forward<Args>(args)...);
        detail::add_to_scope(lua_, slot_);
        return object;
    }

    /// Ends the scope now (the destructor does it otherwise).
    void close();

  private:
    lua_State* lua_;
    int slot_ = 0;
};

}  // namespace luau
