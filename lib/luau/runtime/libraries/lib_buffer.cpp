// buffer: fixed-size byte arrays with little-endian reads and writes. The bytes live inside
// the userdata block, so they count against the state's memory limit. The reads and writes of
// numbers, and len, take a path in Lua first that LuaJIT compiles (through its ffi, which reads
// the block in place); any call it does not take goes on to the native function.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "lib/luau/runtime/charge.h"
#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/libraries/text_args.h"
#include "lib/luau/runtime/state_impl.h"

namespace luau {
namespace {

// Provides the global `buffer` table, whose functions create byte blocks of fixed size and read,
// write, copy and fill them by offset. A native that takes a buffer gets its size and data pointer
// from check_buffer, checks the requested range against that size, and only then touches the
// bytes. push_buffer lays a block out as a size word followed by the data, and check_buffer and
// the Lua fast paths depend on that same layout. open_buffer registers and names the natives
// first, then runs the Lua chunk that wraps the numeric accessors and `len`.
constexpr std::size_t k_max_size = 1u << 30;

// A buffer's userdata block: the userdata header, then (aligned) its size and its bytes.
constexpr std::size_t k_size_offset = (sizeof(detail::UserdataHeader) + alignof(std::size_t) - 1) /
                                      alignof(std::size_t) * alignof(std::size_t);
// Both offsets count from the start of the userdata block, as the Lua chunk sees it, while the
// native code starts from header->object; the two views have to meet at the same bytes. The
// rounding above lifts the header's size to the next multiple of the alignment: with an 8-byte
// size_t, a header of 20 bytes would put the size at 24 and the data at 32.
constexpr std::size_t k_data_offset = k_size_offset + sizeof(std::size_t);
// The chunk reads the size through a uint32_t pointer, which finds the low half first only in this
// byte order. The natives also copy numbers to and from the block in the machine's own order.
static_assert(std::endian::native == std::endian::little,
              "the fast paths read the size's low half");

// `at` decides whether a call may stay in Lua: the metatable must be the buffer's own, and `not
// (offset >= 0)` turns away NaN as well as negative offsets. A nil sends the call to the native,
// which raises any error. In a writer, 300 written as one byte is stored as 44, and NaN fails both
// comparisons, so low_bits makes it 0. Float writers pass no modulus and store the value uncut.
// Changing the block's layout or its metatable means changing this chunk's arguments too.
constexpr const char* k_fast_paths = R"lua(
local lib, ffi, meta, raw_getmetatable, type, floor, size_offset, data_offset = ...
local cast, typeof = ffi.cast, ffi.typeof
local bytes_t, size_t = typeof("uint8_t*"), typeof("const uint32_t*")

-- The first byte of a value of `width` bytes at `offset` of buffer `b`, when the value lies
-- inside it (nil otherwise, and for any call the native function should make).
local function at(b, offset, width)
  if raw_getmetatable(b) ~= meta or type(offset) ~= "number" or not (offset >= 0) then
    return nil
  end
  local base = cast(bytes_t, b)
  offset = floor(offset)
  if offset + width > cast(size_t, base + size_offset)[0] then return nil end
  return base + data_offset + offset
end

-- Luau cuts an integer to the width: the number made whole towards zero, then its low bits
-- (none past the 64-bit range).
local function low_bits(v, modulus)
  if not (v > -9223372036854775809 and v < 9223372036854775808) then return 0 end
  if v < 0 then v = -floor(-v) else v = floor(v) end
  return v % modulus
end

local function reader(name, ctype, width)
  local native, pointer = lib[name], typeof(ctype .. "*")
  lib[name] = function(...)
    local b, offset = ...
    local p = at(b, offset, width)
    if p == nil then return native(...) end
    return cast(pointer, p)[0]
  end
end

-- A whole number of 32 bits needs no cutting: stored through a signed type of the width, the
-- ffi makes it whole towards zero and keeps its low bits, with no branch on its sign. Any other
-- value is cut first and stored through the unsigned type.
local function writer(name, ctype, width, modulus)
  local native, pointer = lib[name], typeof(ctype .. "*")
  local unsigned = modulus and typeof("u" .. ctype .. "*")
  lib[name] = function(...)
    local b, offset, value = ...
    local p = type(value) == "number" and at(b, offset, width)
    if not p then return native(...) end
    if not modulus then
      cast(pointer, p)[0] = value
    elseif value > -2147483649 and value < 2147483648 then
      cast(pointer, p)[0] = value
    else
      cast(unsigned, p)[0] = low_bits(value, modulus)
    end
  end
end

reader("readi8", "int8_t", 1)
reader("readu8", "uint8_t", 1)
reader("readi16", "int16_t", 2)
reader("readu16", "uint16_t", 2)
reader("readi32", "int32_t", 4)
reader("readu32", "uint32_t", 4)
reader("readf32", "float", 4)
reader("readf64", "double", 8)
writer("writei8", "int8_t", 1, 256)
writer("writeu8", "int8_t", 1, 256)
writer("writei16", "int16_t", 2, 65536)
writer("writeu16", "int16_t", 2, 65536)
writer("writei32", "int32_t", 4, 4294967296)
writer("writeu32", "int32_t", 4, 4294967296)
writer("writef32", "float", 4)
writer("writef64", "double", 8)

local native_len = lib.len
lib.len = function(...)
  local b = ...
  if raw_getmetatable(b) ~= meta then return native_len(...) end
  return cast(size_t, cast(bytes_t, b) + size_offset)[0]
end
)lua";

// A view into a buffer's userdata block that owns nothing. It is valid while the userdata is
// alive, which its place among the call's arguments ensures.
struct Bytes {
    std::size_t size;
    unsigned char* data;
};

Bytes check_buffer(lua_State* lua, int arg) {
    auto* header = detail::userdata_header(lua, arg, detail::k_buffer_type);
    // The header is used right after this, so the function relies on raise_userdata_error not
    // returning.
    if (header == nullptr) detail::raise_userdata_error(lua, arg, "buffer", false);
    auto* block = static_cast<unsigned char*>(header->object);
    std::size_t size;
    std::memcpy(&size, block, sizeof size);
    // The data begins directly after the size word, just as push_buffer wrote it.
    return {size, block + sizeof(std::size_t)};
}

// Pushes a new buffer and returns its first data byte, so a caller can fill it while it is on top
// of the stack. It neither limits the size nor charges for the work; callers do that first.
unsigned char* push_buffer(lua_State* lua, std::size_t size) {
    auto* header = detail::new_userdata_block(lua, detail::k_buffer_type,
                                              sizeof(std::size_t) + size, alignof(std::size_t));
    header->alive = true;
    auto* block = static_cast<unsigned char*>(header->object);
    std::memcpy(block, &size, sizeof size);
    // Clears the data so that a new buffer reads as zeros. The size word before it must stay out
    // of this range.
    std::memset(block + sizeof size, 0, size);
    return block + sizeof size;
}

// True when `count` bytes from `offset` (read as Luau reads an offset: as an unsigned 32-bit
// number, so negative ones land far out) reach past the buffer.
bool out_of_bounds(std::int32_t offset, std::size_t size, std::uint64_t count) {
    // The sum is made in 64 bits because in 32 bits it could wrap: offset -1 becomes 4294967295,
    // and adding 1 would give 0 and pass. An access of zero bytes exactly at the end is allowed,
    // since 8 + 0 > 8 is false.
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(offset)) + count > size;
}

// The offset of an access of `count` bytes at argument `arg`, checked against the buffer.
std::size_t check_range(lua_State* lua, const Bytes& bytes, int arg, std::uint64_t count) {
    std::int32_t offset = detail::check_luau_int(lua, arg);
    if (out_of_bounds(offset, bytes.size, count)) luaL_error(lua, "buffer access out of bounds");
    // Uses the same unsigned reading of the offset as the check did, so what was tested is what
    // gets used.
    return static_cast<std::uint32_t>(offset);
}

int buffer_create(lua_State* lua) {
    std::int32_t size = detail::check_luau_int(lua, 1);
    // Must come before the cast to size_t below, where a negative size would turn into a huge one.
    luaL_argcheck(lua, size >= 0, 1, "size");
    if (static_cast<std::size_t>(size) > k_max_size) {
        // Raised with lua_error on a plain string, so the message carries no source position,
        // which luaL_error would put in front.
        lua_pushliteral(lua, "memory allocation error: block too big");
        lua_error(lua);
    }
    // Charged in proportion to the bytes that push_buffer is about to clear, and ahead of that
    // work.
    charge(lua, Work::bytes(static_cast<std::uint64_t>(size)));
    push_buffer(lua, static_cast<std::size_t>(size));
    return 1;
}

int buffer_fromstring(lua_State* lua) {
    size_t length = 0;
    const char* text = detail::check_text(lua, 1, &length);
    charge(lua, Work::bytes(length));
    // The new buffer is pushed above the string, which stays at index 1 and so keeps `text` valid
    // for the copy. An empty string gives a buffer of size 0.
    std::memcpy(push_buffer(lua, length), text, length);
    return 1;
}

int buffer_tostring(lua_State* lua) {
    Bytes bytes = check_buffer(lua, 1);
    charge(lua, Work::bytes(bytes.size));
    // The length is passed along, so zero bytes inside the buffer do not end the string.
    lua_pushlstring(lua, reinterpret_cast<const char*>(bytes.data), bytes.size);
    return 1;
}

int buffer_len(lua_State* lua) {
    lua_pushnumber(lua, static_cast<lua_Number>(check_buffer(lua, 1).size));
    return 1;
}

// One template serves the readers of all number types; the type sets both the width that is
// checked and how the bytes are understood. A byte 0xFF reads as -1 through std::int8_t and as 255
// through std::uint8_t.
template <class T>
int read_value(lua_State* lua) {
    Bytes bytes = check_buffer(lua, 1);
    std::size_t offset = check_range(lua, bytes, 2, sizeof(T));
    T value;
    // Copied rather than read through a T pointer, because a script may pick an offset that is not
    // aligned for T.
    std::memcpy(&value, bytes.data + offset, sizeof(T));
    lua_pushnumber(lua, static_cast<lua_Number>(value));
    return 1;
}

// The range is checked before the value is looked at, so a call with both a bad offset and a bad
// value reports the offset.
template <class T>
int write_value(lua_State* lua) {
    Bytes bytes = check_buffer(lua, 1);
    std::size_t offset = check_range(lua, bytes, 2, sizeof(T));
    T value;
    // Floating-point types take the number itself. The integer branch keeps only the low bits: 300
    // stored in one byte leaves 44, and 200 written as std::int8_t reads back as -56.
    if constexpr (std::is_floating_point_v<T>) {
        value = static_cast<T>(luaL_checknumber(lua, 3));
    } else {
        // Integers are cut to the width, as the reads give them back.
        value = static_cast<T>(detail::check_luau_unsigned(lua, 3));
    }
    std::memcpy(bytes.data + offset, &value, sizeof(T));
    return 0;
}

// readinteger and writeinteger: the eight bytes of an integer.
int buffer_readinteger(lua_State* lua) {
    Bytes bytes = check_buffer(lua, 1);
    std::size_t offset = check_range(lua, bytes, 2, sizeof(std::int64_t));
    std::int64_t value = 0;
    std::memcpy(&value, bytes.data + offset, sizeof value);
    // A double is exact for whole numbers only up to 2^53, so the 64-bit value goes through
    // push_integer instead of lua_pushnumber.
    detail::push_integer(lua, value);
    return 1;
}

int buffer_writeinteger(lua_State* lua) {
    Bytes bytes = check_buffer(lua, 1);
    std::int32_t offset = detail::check_luau_int(lua, 2);
    // Read before the range is tested, so here a bad value is reported ahead of a bad offset, the
    // other way round from write_value.
    std::int64_t value = detail::check_integer(lua, 3);
    if (out_of_bounds(offset, bytes.size, sizeof value))
        luaL_error(lua, "buffer access out of bounds");
    std::memcpy(bytes.data + static_cast<std::uint32_t>(offset), &value, sizeof value);
    return 0;
}

int buffer_readstring(lua_State* lua) {
    Bytes bytes = check_buffer(lua, 1);
    std::int32_t offset = detail::check_luau_int(lua, 2);
    std::int32_t count = detail::check_luau_int(lua, 3);
    // A negative count gets its own argument error here, before the cast below would make it a
    // large unsigned number. A count of zero is fine and gives an empty string.
    luaL_argcheck(lua, count >= 0, 3, "size");
    if (out_of_bounds(offset, bytes.size, static_cast<std::uint32_t>(count)))
        luaL_error(lua, "buffer access out of bounds");
    charge(lua, Work::bytes(static_cast<std::uint64_t>(count)));
    lua_pushlstring(lua,
                    reinterpret_cast<const char*>(bytes.data + static_cast<std::uint32_t>(offset)),
                    static_cast<std::size_t>(count));
    return 1;
}

int buffer_writestring(lua_State* lua) {
    Bytes bytes = check_buffer(lua, 1);
    std::int32_t offset = detail::check_luau_int(lua, 2);
    size_t length = 0;
    const char* text = detail::check_text(lua, 3, &length);
    // Without a count the whole string is written; with one, only its first `count` bytes, so
    // "hello" with 3 writes "hel".
    std::int32_t count = lua_isnoneornil(lua, 4) ? static_cast<std::int32_t>(length)
                                                 : detail::check_luau_int(lua, 4);
    luaL_argcheck(lua, count >= 0, 4, "count");
    // The copy below reads `count` bytes from the string, so a count beyond its length would run
    // past its end.
    if (static_cast<std::size_t>(count) > length) luaL_error(lua, "string length overflow");
    if (out_of_bounds(offset, bytes.size, static_cast<std::uint32_t>(count)))
        luaL_error(lua, "buffer access out of bounds");
    charge(lua, Work::bytes(static_cast<std::uint64_t>(count)));
    std::memcpy(bytes.data + static_cast<std::uint32_t>(offset), text,
                static_cast<std::size_t>(count));
    return 0;
}

int buffer_copy(lua_State* lua) {
    Bytes target = check_buffer(lua, 1);
    std::int32_t target_offset = detail::check_luau_int(lua, 2);
    Bytes source = check_buffer(lua, 3);
    std::int32_t source_offset = lua_isnoneornil(lua, 4) ? 0 : detail::check_luau_int(lua, 4);
    // By default everything from the source offset to the end is copied. The difference is signed
    // and 64 bits wide: a source of 10 bytes with offset 12 gives -2, which the next test rejects.
    std::int64_t count = lua_isnoneornil(lua, 5)
                             ? static_cast<std::int64_t>(source.size) - source_offset
                             : detail::check_luau_int(lua, 5);
    // The sign is tested first, because out_of_bounds takes the count as unsigned. A negative
    // source offset makes the default count too large, but it also lands far outside the buffer
    // and is refused.
    if (count < 0 || out_of_bounds(source_offset, source.size, static_cast<std::uint64_t>(count)) ||
        out_of_bounds(target_offset, target.size, static_cast<std::uint64_t>(count)))
        luaL_error(lua, "buffer access out of bounds");
    charge(lua, Work::bytes(static_cast<std::uint64_t>(count)));
    // Source and target may be the same buffer with overlapping ranges, which memcpy does not
    // allow.
    std::memmove(target.data + static_cast<std::uint32_t>(target_offset),
                 source.data + static_cast<std::uint32_t>(source_offset),
                 static_cast<std::size_t>(count));
    return 0;
}

int buffer_fill(lua_State* lua) {
    Bytes bytes = check_buffer(lua, 1);
    std::int32_t offset = detail::check_luau_int(lua, 2);
    std::uint32_t value = detail::check_luau_unsigned(lua, 3);
    // By default the fill runs to the end: 16 bytes with offset 4 leave 12. An offset past the end
    // makes the count negative, which the next test catches.
    std::int64_t count = lua_isnoneornil(lua, 4) ? static_cast<std::int64_t>(bytes.size) - offset
                                                 : detail::check_luau_int(lua, 4);
    if (count < 0 || out_of_bounds(offset, bytes.size, static_cast<std::uint64_t>(count)))
        luaL_error(lua, "buffer access out of bounds");
    charge(lua, Work::bytes(static_cast<std::uint64_t>(count)));
    // Only the low byte of the value is used, so 257 fills with 1.
    std::memset(bytes.data + static_cast<std::uint32_t>(offset), static_cast<int>(value & 0xff),
                static_cast<std::size_t>(count));
    return 0;
}

// The bits [offset, offset + count) of a buffer, bit i being bit i % 8 of byte i / 8.
struct BitRange {
    std::size_t offset;
    // From 0 to 32 once check_bits has accepted it.
    int count;
};

BitRange check_bits(lua_State* lua, const Bytes& bytes) {
    // The offset counts bits, so it needs 64 bits: a buffer of 2^30 bytes has 2^33 of them, more
    // than a 32-bit integer can address.
    std::int64_t offset = detail::luau_int64(luaL_checknumber(lua, 2));
    std::int32_t count = detail::check_luau_int(lua, 3);
    if (offset < 0) luaL_error(lua, "buffer access out of bounds");
    // The unsigned cast catches negative counts in the same comparison, since -1 becomes
    // 4294967295.
    if (static_cast<std::uint32_t>(count) > 32)
        luaL_error(lua, "bit count is out of range of [0; 32]");
    // Compared in bits: 4 bytes hold 32, so offset 30 passes with a count of 2 and raises with 3.
    if (static_cast<std::uint64_t>(offset + count) > static_cast<std::uint64_t>(bytes.size) * 8)
        luaL_error(lua, "buffer access out of bounds");
    return {static_cast<std::size_t>(offset), count};
}

// Collects the bits one at a time, the lowest first, so a range may begin inside a byte and cross
// into the next. From a byte 0xB4, offset 2 and count 3 pick the bits 1, 0, 1 and give 5. A count
// of zero gives 0.
int buffer_readbits(lua_State* lua) {
    Bytes bytes = check_buffer(lua, 1);
    BitRange range = check_bits(lua, bytes);
    std::uint64_t value = 0;
    for (int i = 0; i < range.count; ++i) {
        std::size_t bit = range.offset + static_cast<std::size_t>(i);
        if ((bytes.data[bit / 8] >> (bit % 8)) & 1u) value |= std::uint64_t{1} << i;
    }
    lua_pushnumber(lua, static_cast<lua_Number>(value));
    return 1;
}

// Changes only the bits in the range; the others in the same bytes keep their values, and bits of
// the value above `count` are ignored. Writing 0 at offset 2 with count 3 turns a byte 0xFF into
// 0xE3.
int buffer_writebits(lua_State* lua) {
    Bytes bytes = check_buffer(lua, 1);
    BitRange range = check_bits(lua, bytes);
    std::uint32_t value = detail::check_luau_unsigned(lua, 4);
    for (int i = 0; i < range.count; ++i) {
        std::size_t bit = range.offset + static_cast<std::size_t>(i);
        auto mask = static_cast<unsigned char>(1u << (bit % 8));
        if ((value >> i) & 1u) {
            bytes.data[bit / 8] |= mask;
        } else {
            bytes.data[bit / 8] &= static_cast<unsigned char>(~mask);
        }
    }
    return 0;
}

}  // namespace

namespace detail {

// The natives have to be registered and named before the chunk runs, because it picks each one up
// from the table as its fallback. The metatable is pushed early and stays at the bottom of the
// stack until the end, as the chunk needs it to recognise buffers.
void open_buffer(lua_State* lua) {
    const luaL_Reg functions[] = {
        {"create", buffer_create},
        {"fromstring", buffer_fromstring},
        {"tostring", buffer_tostring},
        {"len", buffer_len},
        {"readi8", read_value<std::int8_t>},
        {"readu8", read_value<std::uint8_t>},
        {"readi16", read_value<std::int16_t>},
        {"readu16", read_value<std::uint16_t>},
        {"readi32", read_value<std::int32_t>},
        {"readu32", read_value<std::uint32_t>},
        {"readf32", read_value<float>},
        {"readf64", read_value<double>},
        {"writei8", write_value<std::int8_t>},
        {"writeu8", write_value<std::uint8_t>},
        {"writei16", write_value<std::int16_t>},
        {"writeu16", write_value<std::uint16_t>},
        {"writei32", write_value<std::int32_t>},
        {"writeu32", write_value<std::uint32_t>},
        {"writef32", write_value<float>},
        {"writef64", write_value<double>},
        {"readstring", buffer_readstring},
        {"writestring", buffer_writestring},
        {"copy", buffer_copy},
        {"fill", buffer_fill},
        {"readbits", buffer_readbits},
        {"writebits", buffer_writebits},
        {"readinteger", buffer_readinteger},
        {"writeinteger", buffer_writeinteger},
    };
    lua_newtable(lua);
    for (const luaL_Reg& entry : functions) set_function(lua, -1, entry.name, entry.func);
    lua_setglobal(lua, "buffer");
    push_userdata_metatable(lua, k_buffer_type);
    add_value_errors(lua, -1);
    // The fast paths take the natives as they are named (see name_function).
    lua_getglobal(lua, "buffer");
    for (const luaL_Reg& entry : functions) {
        lua_getfield(lua, -1, entry.name);
        name_function(lua, -1, entry.name);
        lua_pop(lua, 1);
    }
    if (luaL_loadbuffer(lua, k_fast_paths, std::char_traits<char>::length(k_fast_paths),
                        "=[luau buffer]") != 0) {
        lua_error(lua);
    }
    // Moves the chunk below the buffer table, which thereby becomes its first argument. The
    // arguments that follow must keep the order in which the chunk's first line unpacks them.
    lua_insert(lua, -2);
    lua_getfield(lua, LUA_REGISTRYINDEX, k_ffi_key);
    lua_pushvalue(lua, -4);  // the metatable
    lua_getfield(lua, LUA_REGISTRYINDEX, k_raw_getmetatable_key);
    lua_getfield(lua, LUA_REGISTRYINDEX, k_plain_type_key);
    lua_getglobal(lua, "math");
    lua_getfield(lua, -1, "floor");
    // Drops the `math` table from under `floor`, so that it does not count as an argument.
    lua_remove(lua, -2);
    lua_pushnumber(lua, static_cast<lua_Number>(k_size_offset));
    lua_pushnumber(lua, static_cast<lua_Number>(k_data_offset));
    // Asks for no results, since the chunk works by replacing entries of the table it was given.
    lua_call(lua, 8, 0);
    // Removes the metatable, the last value this function left on the stack.
    lua_pop(lua, 1);
}

}  // namespace detail
}  // namespace luau
