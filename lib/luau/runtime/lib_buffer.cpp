// buffer: fixed-size byte arrays with little-endian reads and writes. The bytes live inside
// the userdata block, so they count against the state's memory limit.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/state_impl.h"

namespace luau {
namespace {

constexpr std::size_t k_max_size = 1u << 30;

struct Bytes {
    std::size_t size;
    unsigned char* data;
};

Bytes check_buffer(lua_State* lua, int arg) {
    auto* header = detail::userdata_header(lua, arg, detail::k_buffer_type);
    if (header == nullptr) detail::raise_userdata_error(lua, arg, "buffer", false);
    auto* block = static_cast<unsigned char*>(header->object);
    std::size_t size;
    std::memcpy(&size, block, sizeof size);
    return {size, block + sizeof(std::size_t)};
}

unsigned char* push_buffer(lua_State* lua, std::size_t size) {
    auto* header = detail::new_userdata_block(lua, detail::k_buffer_type,
                                              sizeof(std::size_t) + size, alignof(std::size_t));
    header->alive = true;
    auto* block = static_cast<unsigned char*>(header->object);
    std::memcpy(block, &size, sizeof size);
    std::memset(block + sizeof size, 0, size);
    return block + sizeof size;
}

std::size_t check_size(lua_State* lua, int arg) {
    double size = luaL_checknumber(lua, arg);
    luaL_argcheck(lua, size >= 0 && size <= static_cast<double>(k_max_size), arg,
                  "size cannot exceed 1GB or be negative");
    return static_cast<std::size_t>(size);
}

// The offset of an access of `count` bytes, checked against the buffer.
std::size_t check_range(lua_State* lua, const Bytes& bytes, int arg, double count) {
    double offset = std::floor(luaL_checknumber(lua, arg));
    if (!(offset >= 0) || count < 0 || offset + count > static_cast<double>(bytes.size)) {
        luaL_error(lua, "buffer access out of bounds");
    }
    return static_cast<std::size_t>(offset);
}

int buffer_create(lua_State* lua) {
    push_buffer(lua, check_size(lua, 1));
    return 1;
}

int buffer_fromstring(lua_State* lua) {
    size_t length = 0;
    const char* text = luaL_checklstring(lua, 1, &length);
    std::memcpy(push_buffer(lua, length), text, length);
    return 1;
}

int buffer_tostring(lua_State* lua) {
    Bytes bytes = check_buffer(lua, 1);
    lua_pushlstring(lua, reinterpret_cast<const char*>(bytes.data), bytes.size);
    return 1;
}

int buffer_len(lua_State* lua) {
    lua_pushnumber(lua, static_cast<lua_Number>(check_buffer(lua, 1).size));
    return 1;
}

template <class T>
int read_value(lua_State* lua) {
    Bytes bytes = check_buffer(lua, 1);
    std::size_t offset = check_range(lua, bytes, 2, sizeof(T));
    T value;
    std::memcpy(&value, bytes.data + offset, sizeof(T));
    lua_pushnumber(lua, static_cast<lua_Number>(value));
    return 1;
}

template <class T>
int write_value(lua_State* lua) {
    Bytes bytes = check_buffer(lua, 1);
    std::size_t offset = check_range(lua, bytes, 2, sizeof(T));
    double number = luaL_checknumber(lua, 3);
    T value;
    if constexpr (std::is_floating_point_v<T>) {
        value = static_cast<T>(number);
    } else {
        // Integers wrap to the width, as the reads give them back.
        value = static_cast<T>(detail::wrap_to_u64(number));
    }
    std::memcpy(bytes.data + offset, &value, sizeof(T));
    return 0;
}

int buffer_readstring(lua_State* lua) {
    Bytes bytes = check_buffer(lua, 1);
    double count = luaL_checknumber(lua, 3);
    std::size_t offset = check_range(lua, bytes, 2, std::floor(count));
    lua_pushlstring(lua, reinterpret_cast<const char*>(bytes.data + offset),
                    static_cast<std::size_t>(count));
    return 1;
}

int buffer_writestring(lua_State* lua) {
    Bytes bytes = check_buffer(lua, 1);
    size_t length = 0;
    const char* text = luaL_checklstring(lua, 3, &length);
    double count = luaL_optnumber(lua, 4, static_cast<double>(length));
    luaL_argcheck(lua, count >= 0, 4, "count");
    if (count > static_cast<double>(length)) luaL_error(lua, "string length overflow");
    std::size_t offset = check_range(lua, bytes, 2, std::floor(count));
    std::memcpy(bytes.data + offset, text, static_cast<std::size_t>(count));
    return 0;
}

int buffer_copy(lua_State* lua) {
    Bytes target = check_buffer(lua, 1);
    Bytes source = check_buffer(lua, 3);
    double source_offset = std::floor(luaL_optnumber(lua, 4, 0));
    if (!(source_offset >= 0) || source_offset > static_cast<double>(source.size)) {
        luaL_error(lua, "buffer access out of bounds");
    }
    double count =
        std::floor(luaL_optnumber(lua, 5, static_cast<double>(source.size) - source_offset));
    if (!(count >= 0) || source_offset + count > static_cast<double>(source.size)) {
        luaL_error(lua, "buffer access out of bounds");
    }
    std::size_t target_offset = check_range(lua, target, 2, count);
    std::memmove(target.data + target_offset, source.data + static_cast<std::size_t>(source_offset),
                 static_cast<std::size_t>(count));
    return 0;
}

int buffer_fill(lua_State* lua) {
    Bytes bytes = check_buffer(lua, 1);
    double offset = std::floor(luaL_checknumber(lua, 2));
    double value = luaL_checknumber(lua, 3);
    if (!(offset >= 0) || offset > static_cast<double>(bytes.size)) {
        luaL_error(lua, "buffer access out of bounds");
    }
    double count = std::floor(luaL_optnumber(lua, 4, static_cast<double>(bytes.size) - offset));
    std::size_t at = check_range(lua, bytes, 2, count);
    auto byte =
        static_cast<unsigned char>(static_cast<std::int64_t>(std::isfinite(value) ? value : 0));
    std::memset(bytes.data + at, byte, static_cast<std::size_t>(count));
    return 0;
}

// The bits [offset, offset + count) of a buffer, bit i being bit i % 8 of byte i / 8.
struct BitRange {
    std::size_t offset;
    int count;
};

BitRange check_bits(lua_State* lua, const Bytes& bytes) {
    double offset = std::floor(luaL_checknumber(lua, 2));
    double count = luaL_checknumber(lua, 3);
    if (!(offset >= 0)) luaL_error(lua, "buffer access out of bounds");
    if (!(count >= 0 && count <= 32)) luaL_error(lua, "bit count is out of range of [0; 32]");
    int bits = static_cast<int>(count);
    if (offset + bits > static_cast<double>(bytes.size) * 8) {
        luaL_error(lua, "buffer access out of bounds");
    }
    return {static_cast<std::size_t>(offset), bits};
}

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

int buffer_writebits(lua_State* lua) {
    Bytes bytes = check_buffer(lua, 1);
    BitRange range = check_bits(lua, bytes);
    auto value = static_cast<std::uint32_t>(detail::wrap_to_u64(luaL_checknumber(lua, 4)));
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
    };
    lua_newtable(lua);
    for (const luaL_Reg& entry : functions) set_function(lua, -1, entry.name, entry.func);
    lua_setglobal(lua, "buffer");
    push_userdata_metatable(lua, k_buffer_type);
    add_value_errors(lua, -1);
    lua_pop(lua, 1);
}

}  // namespace detail
}  // namespace luau
