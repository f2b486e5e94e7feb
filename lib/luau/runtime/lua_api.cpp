// Values, references, userdata kinds, scopes and functions with C++ state.

#include "lib/luau/runtime/lua_api.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "lib/luau/runtime/state_impl.h"

namespace luau {

// --- references -------------------------------------------------------------------------------

Ref Ref::take_top(std::shared_ptr<detail::Anchor> anchor, lua_State* lua) {
    // Both paths take the value off the stack: a nil is popped by hand and gets no registry slot,
    // anything else is popped by luaL_ref.
    Ref ref;
    if (lua_isnil(lua, -1)) {
        lua_pop(lua, 1);
        return ref;
    }
    ref.slot_ = luaL_ref(lua, LUA_REGISTRYINDEX);
    ref.anchor_ = std::move(anchor);
    return ref;
}

// A copy takes a registry slot of its own for the same value. Two references sharing one slot
// would release it twice.
Ref::Ref(const Ref& other) : anchor_(other.anchor_) {
    if (other.valid()) {
        lua_State* lua = anchor_->lua;
        lua_rawgeti(lua, LUA_REGISTRYINDEX, other.slot_);
        slot_ = luaL_ref(lua, LUA_REGISTRYINDEX);
    }
}

// The slot changes hands without touching the registry. The source keeps a null anchor and slot 0,
// so the slot is released once, by its new owner.
Ref::Ref(Ref&& other) noexcept : anchor_(std::move(other.anchor_)), slot_(other.slot_) {
    other.slot_ = 0;
}

// The parameter is already a copy or a moved value, so swapping is enough. The old slot leaves
// with `other` and is released by its destructor, and self-assignment works too.
Ref& Ref::operator=(Ref other) noexcept {
    std::swap(anchor_, other.anchor_);
    std::swap(slot_, other.slot_);
    return *this;
}

Ref::~Ref() {
    // After this, luaL_ref may hand the same number out for another value, so no other Ref may
    // still hold it.
    if (valid()) luaL_unref(anchor_->lua, LUA_REGISTRYINDEX, slot_);
}

void push_ref(lua_State* lua, const Ref& ref) {
    // Coroutines of one state share its registry; a reference of another state pushes nil.
    if (ref.valid() && detail::impl_of(lua).lua == ref.lua()) {
        lua_rawgeti(lua, LUA_REGISTRYINDEX, ref.slot());
    } else {
        lua_pushnil(lua);
    }
}

Ref ref_at(lua_State* lua, int index) {
    // take_top consumes the value it reads, so it gets a duplicate and the one at `index` stays.
    // Copying first also lets a negative index resolve against the unchanged stack.
    lua_pushvalue(lua, index);
    return Ref::take_top(detail::impl_of(lua).anchor, lua);
}

void push_value(lua_State* lua, const Value& value) {
    // The cases follow the order of the alternatives in Value: nil, boolean, number, string,
    // reference. Reordering them there without changing this switch would make std::get throw.
    switch (value.index()) {
        case 0:
            lua_pushnil(lua);
            break;
        case 1:
            lua_pushboolean(lua, std::get<bool>(value));
            break;
        case 2:
            lua_pushnumber(lua, std::get<double>(value));
            break;
        case 3: {
            const auto& text = std::get<std::string>(value);
            lua_pushlstring(lua, text.data(), text.size());
            break;
        }
        default:
            push_ref(lua, std::get<Ref>(value));
            break;
    }
}

Value to_value(lua_State* lua, int index) {
    switch (lua_type(lua, index)) {
        case LUA_TNIL:
        // An index past the top of the stack, such as an argument that was not passed, reads as
        // nil.
        case LUA_TNONE:
            return Nil{};
        case LUA_TBOOLEAN:
            return lua_toboolean(lua, index) != 0;
        case LUA_TNUMBER:
            return static_cast<double>(lua_tonumber(lua, index));
        // The type test comes first because lua_tolstring turns a number into a string in place.
        // Here it meets only strings, and the length keeps zero bytes inside the text.
        case LUA_TSTRING: {
            size_t length = 0;
            const char* text = lua_tolstring(lua, index, &length);
            return std::string(text, length);
        }
        default:
            return ref_at(lua, index);
    }
}

RunResult<void> protected_call(State& state, const std::function<void(lua_State*)>& work) {
    lua_State* lua = raw_state(state);
    // The lambda captures nothing so that it converts to a lua_CFunction. The job comes as a light
    // userdata, the one argument lua_cpcall passes, and is popped so that the work starts with an
    // empty stack.
    auto trampoline = [](lua_State* l) -> int {
        auto* job = static_cast<const std::function<void(lua_State*)>*>(lua_touserdata(l, 1));
        lua_pop(l, 1);
        (*job)(l);
        return 0;
    };
    int base = lua_gettop(lua);
    int status = 0;
    {
        // The guard covers the call alone. It ends before the failure is read, so that, unless an
        // outer guard is still running, building the error is not refused memory by the limit that
        // caused it.
        detail::Guarded guarded(detail::impl_of(lua).memory);
        status = lua_cpcall(lua, trampoline, const_cast<std::function<void(lua_State*)>*>(&work));
    }
    if (status != 0) {
        // The error value is on the stack, so it must be read before the stack is cut back to
        // `base`. The collection comes last, when the stack no longer holds that value.
        RunError failure = detail::failure_from(lua, status, {});
        lua_settop(lua, base);
        if (failure.kind == ErrorKind::Memory) state.collect_garbage();
        return std::unexpected(std::move(failure));
    }
    lua_settop(lua, base);
    return {};
}

// --- typeof and light userdata ----------------------------------------------------------------

std::string caller_position(lua_State* lua, std::span<const std::string_view> pass_over) {
    lua_Debug frame;
    // Level 0 is the running native function itself, so the search starts with its caller.
    for (int level = 1; lua_getstack(lua, level, &frame); ++level) {
        if (!lua_getinfo(lua, "Sl", &frame)) break;
        if (detail::is_internal_source(frame.source)) continue;
        std::string_view source = frame.source != nullptr ? frame.source : "";
        // A chunk named "=host/init" is compared as "host/init", so the prefix "host/" passes it
        // over.
        if (source.starts_with('=')) source.remove_prefix(1);
        if (std::any_of(pass_over.begin(), pass_over.end(),
                        [&](std::string_view prefix) { return source.starts_with(prefix); }))
            continue;
        // The first frame not passed over decides. A native one, or one without a line, ends the
        // search with an empty text instead of blaming a script further out.
        if (std::strcmp(frame.what, "C") == 0 || frame.currentline <= 0) break;
        return detail::frame_source(frame) + ":" + std::to_string(frame.currentline) + ": ";
    }
    return {};
}

namespace {

// Proxies made by scripts (newproxy) never take a type name from their metatable.
bool is_proxy(lua_State* lua, int index) {
    // The pushes below move the top, so a relative index must be made absolute first.
    index = detail::abs_index(lua, index);
    lua_getfield(lua, LUA_REGISTRYINDEX, detail::k_proxies_key);
    if (!lua_istable(lua, -1)) {
        lua_pop(lua, 1);
        return false;
    }
    lua_pushvalue(lua, index);
    lua_rawget(lua, -2);
    bool proxy = lua_toboolean(lua, -1) != 0;
    lua_pop(lua, 2);
    return proxy;
}

}  // namespace

std::string type_name(lua_State* lua, int index) {
    int type = lua_type(lua, index);
    if (type == detail::k_vector_type) return "vector";
    // lua_getmetatable pushes nothing when it fails, so it stands last in the condition: inside
    // the block there are always exactly two values to pop, the metatable and its field.
    if ((type == LUA_TUSERDATA || type == LUA_TLIGHTUSERDATA) &&
        !(type == LUA_TUSERDATA && is_proxy(lua, index)) && lua_getmetatable(lua, index)) {
        lua_pushliteral(lua, "__type");
        lua_rawget(lua, -2);
        if (lua_type(lua, -1) == LUA_TSTRING) {
            // The text is copied before the pop, since the string may be collected once nothing
            // holds it.
            std::string name = lua_tostring(lua, -1);
            lua_pop(lua, 2);
            return name;
        }
        lua_pop(lua, 2);
    }
    return lua_typename(lua, type);
}

void set_light_userdata_metatable(lua_State* lua, int metatable_index) {
    metatable_index = detail::abs_index(lua, metatable_index);
    // Light userdata share one metatable, so setting it on a null pointer sets it for all of them.
    // A nil at the index removes it.
    lua_pushlightuserdata(lua, nullptr);
    lua_pushvalue(lua, metatable_index);
    lua_setmetatable(lua, -2);
    lua_pop(lua, 1);
}

// --- functions with C++ state -----------------------------------------------------------------

namespace {
using Body = std::function<int(lua_State*)>;
constexpr const char* k_body_type = "luau.function";

int call_body(lua_State* lua) {
    // Only `push_function` makes closures of this function, and scripts can't set the upvalues
    // of native functions, so the upvalue is always the body's block: no kind check per call.
    auto* header = static_cast<detail::UserdataHeader*>(lua_touserdata(lua, lua_upvalueindex(1)));
    return (*static_cast<Body*>(header->object))(lua);
}
}  // namespace

void push_function(lua_State* lua, std::function<int(lua_State*)> body) {
    // std::function has a destructor, so the body goes into owned storage. The closure takes the
    // userdata as its upvalue, which keeps the body alive as long as the function.
    push_userdata<Body>(lua, k_body_type, std::move(body));
    lua_pushcclosure(lua, call_body, 1);
}

// --- userdata kinds ---------------------------------------------------------------------------

namespace {
// The kind `type_name`, or null. Kinds are few and their names short: a linear search beats
// interning the name on every argument check, and the hint of the name's characters mostly
// spares even that.
const State::Impl::Kind* find_kind(State::Impl& impl, std::string_view type_name) {
    auto& hint = impl.kind_hints[(reinterpret_cast<std::uintptr_t>(type_name.data()) >> 3) %
                                 impl.kind_hints.size()];
    // The address only suggests a position. Another text may later stand at the same address, or
    // two addresses share a hint, so the name itself is compared before the hint is believed.
    if (hint.data == type_name.data() && hint.position < impl.kinds.size() &&
        impl.kinds[hint.position].name == type_name) {
        return &impl.kinds[hint.position];
    }
    for (std::size_t k = 0; k < impl.kinds.size(); ++k) {
        if (impl.kinds[k].name != type_name) continue;
        hint = {type_name.data(), k};
        return &impl.kinds[k];
    }
    return nullptr;
}

void free_owned_storage(void* storage, std::size_t align) {
    ::operator delete(storage, std::align_val_t(align));
}

int collect_userdata(lua_State* lua) {
    auto* header = static_cast<detail::UserdataHeader*>(lua_touserdata(lua, 1));
    if (header == nullptr) return 0;
    // The flag falls before the destructor runs, and an object already ended by its scope is
    // skipped, so no object is destroyed twice.
    if (header->alive && header->destroy) {
        header->alive = false;
        header->destroy(header->object);
    }
    // Freeing storage is separate from destroying the object: a closed scope leaves a dead object
    // whose storage stays counted until this point. The size and alignment come from the record,
    // so it is erased last.
    if (header->owned) {
        header->owned = false;
        auto& impl = detail::impl_of(lua);
        if (auto found = impl.owned.find(header->object); found != impl.owned.end()) {
            impl.memory.used -= found->second.size;
            free_owned_storage(found->first, found->second.align);
            impl.owned.erase(found);
        }
        header->object = nullptr;
    }
    return 0;
}
}  // namespace

State::Impl::~Impl() {
    // Closing the state collects every userdata; storage is left only if a collection never ran.
    for (const auto& [storage, block] : owned) free_owned_storage(storage, block.align);
}

std::size_t owned_object_count(lua_State* lua) { return detail::impl_of(lua).owned.size(); }

void set_host_pointer(lua_State* lua, void* pointer) {
    detail::impl_of(lua).host_pointer = pointer;
}

void* host_pointer(lua_State* lua) { return detail::impl_of(lua).host_pointer; }

void push_userdata_metatable(lua_State* lua, std::string_view type_name) {
    if (const auto* kind = find_kind(detail::impl_of(lua), type_name)) {
        lua_rawgeti(lua, LUA_REGISTRYINDEX, kind->slot);
        return;
    }
    lua_newtable(lua);
    lua_pushlstring(lua, type_name.data(), type_name.size());
    lua_setfield(lua, -2, "__type");
    // With this field set, getmetatable gives scripts the text "locked" and setmetatable refuses
    // to change the metatable.
    lua_pushliteral(lua, "locked");
    lua_setfield(lua, -2, "__metatable");
    // The address serves as the kind's identity in `userdata_header`. The registry reference keeps
    // the table alive, so no other table can take that address. The duplicate is for luaL_ref,
    // which pops it; the original stays for the caller.
    const void* metatable = lua_topointer(lua, -1);
    lua_pushvalue(lua, -1);
    int slot = luaL_ref(lua, LUA_REGISTRYINDEX);
    detail::impl_of(lua).kinds.push_back({std::string(type_name), slot, metatable});
}

namespace {
// Gives the kind's metatable (at the top) the collector's `__gc` once it holds objects whose
// storage the state owns. Values that live inside their block need none: a finalizer would only
// mark a block that nothing can reach any more, and every finalized object costs the collector a
// call and a further cycle. The collector looks for `__gc` when it collects, so blocks made
// before it was set are finalized as well.
void finalize_kind(lua_State* lua, std::string_view type_name) {
    for (auto& kind : detail::impl_of(lua).kinds) {
        if (kind.name != type_name || kind.finalized) continue;
        lua_pushcfunction(lua, collect_userdata);
        lua_setfield(lua, -2, "__gc");
        kind.finalized = true;
        return;
    }
}
}  // namespace

namespace detail {

UserdataHeader* new_userdata_block(lua_State* lua, std::string_view type_name, std::size_t size,
                                   std::size_t align) {
    // Rounds the header's size up to a multiple of `align`. With a 24-byte header, an alignment of
    // 8 gives offset 24, and 16 gives (24 + 15) / 16 * 16 = 32.
    std::size_t offset = (sizeof(UserdataHeader) + align - 1) / align * align;
    void* block = lua_newuserdata(lua, offset + size);
    // The fresh header is not alive and has no destructor, so a block collected before its object
    // is built destroys nothing.
    auto* header = new (block) UserdataHeader();
    header->object = static_cast<char*>(block) + offset;
    push_userdata_metatable(lua, type_name);
    lua_setmetatable(lua, -2);
    return header;
}

UserdataHeader* new_owned_block(lua_State* lua, std::string_view type_name, std::size_t size,
                                std::size_t align) {
    // The block and its metatable first: raising there leaves no storage behind.
    auto* header = new_userdata_block(lua, type_name, 0, alignof(UserdataHeader));
    if (lua_getmetatable(lua, -1)) {
        finalize_kind(lua, type_name);
        lua_pop(lua, 1);
    }
    auto& impl = impl_of(lua);
    // The nothrow form reports failure as null, which joins the failed record below in one Lua
    // error instead of a C++ exception passing through Lua.
    void* storage = ::operator new(size, std::align_val_t(align), std::nothrow);
    bool recorded = false;
    if (storage != nullptr) {
        try {
            impl.owned.emplace(storage, State::Impl::OwnedBlock{size, align});
            recorded = true;
        } catch (const std::bad_alloc&) {
            free_owned_storage(storage, align);
        }
    }
    if (!recorded) luaL_error(lua, "not enough memory");
    // This storage does not pass through `Memory::allocate`, so it is counted by hand;
    // `collect_userdata` subtracts the same size.
    impl.memory.used += size;
    header->object = storage;
    header->owned = true;
    return header;
}

UserdataHeader* userdata_header(lua_State* lua, int index, std::string_view type_name) {
    if (lua_type(lua, index) != LUA_TUSERDATA) return nullptr;
    const auto* kind = find_kind(impl_of(lua), type_name);
    // A kind nobody has defined can have no userdata, so it ends here before anything is pushed.
    if (kind == nullptr || !lua_getmetatable(lua, index)) return nullptr;
    bool same = lua_topointer(lua, -1) == kind->metatable;
    lua_pop(lua, 1);
    return same ? static_cast<UserdataHeader*>(lua_touserdata(lua, index)) : nullptr;
}

void raise_userdata_error(lua_State* lua, int arg, std::string_view type_name, bool ended) {
    std::string name(type_name);
    if (ended) luaL_error(lua, "%s used after its scope ended", name.c_str());
    std::string got = luau::type_name(lua, arg);
    std::string reason = name + " expected, got " + got;
    luaL_argerror(lua, arg, reason.c_str());
    // luaL_argerror does not return; the abort keeps the [[noreturn]] promise visible to the
    // compiler.
    std::abort();
}

void add_to_scope(lua_State* lua, int scope_slot) {
    lua_rawgeti(lua, LUA_REGISTRYINDEX, scope_slot);
    lua_pushvalue(lua, -2);
    // Appends at the end: with two userdata registered, the third goes to index 3. The table holds
    // them strongly, so none is collected while the scope is open.
    lua_rawseti(lua, -2, static_cast<int>(lua_objlen(lua, -2)) + 1);
    lua_pop(lua, 1);
}

}  // namespace detail

Scope::Scope(lua_State* lua) : lua_(lua) {
    lua_newtable(lua_);
    slot_ = luaL_ref(lua_, LUA_REGISTRYINDEX);
}

void Scope::close() {
    // Slot 0 means closed, so the destructor does nothing after an explicit close.
    if (slot_ == 0) return;
    lua_rawgeti(lua_, LUA_REGISTRYINDEX, slot_);
    int count = static_cast<int>(lua_objlen(lua_, -1));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(lua_, -1, i);
        auto* header = static_cast<detail::UserdataHeader*>(lua_touserdata(lua_, -1));
        // Objects end in the order they were pushed. Only the object is destroyed here; the
        // userdata stays a valid value whose cleared flag makes later checks fail, and owned
        // storage waits for the collector.
        if (header && header->alive) {
            header->alive = false;
            if (header->destroy) header->destroy(header->object);
        }
        lua_pop(lua_, 1);
    }
    lua_pop(lua_, 1);
    // Dropping the table lets the collector take the userdata that scripts no longer hold.
    luaL_unref(lua_, LUA_REGISTRYINDEX, slot_);
    slot_ = 0;
}

}  // namespace luau
