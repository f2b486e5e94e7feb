// Spec table readers.

#include "dravo/dravo-script/values/spec_readers.h"

#include <fmt/format.h>

#include <cmath>

#include "dravo/dravo-script/values/native_work.h"
#include "dravo/dravo-script/values/script_type.h"
#include "lib/base/float_narrow.h"
#include "lib/luau/runtime/lua_api.h"

namespace dravo::script {
namespace {

/// Pushes `t[field]` and pops it when the reader is done.
class FieldRead {
  public:
    // The read may run an `__index` metamethod. `spec.index` has to be absolute, because pushes
    // shift what a relative index means.
    FieldRead(const SpecTable& spec, const char* field) : lua_(spec.lua) {
        lua_getfield(lua_, spec.index, field);
        index_ = lua_gettop(lua_);
    }
    // Cuts the stack back to its height before the read, on each return path of the reader, and
    // drops whatever was left above the field too.
    ~FieldRead() { lua_settop(lua_, index_ - 1); }
    FieldRead(const FieldRead&) = delete;
    FieldRead& operator=(const FieldRead&) = delete;
    int index() const { return index_; }

  private:
    lua_State* lua_;
    int index_ = 0;
};

// The type test comes first because `lua_tonumber` would also accept a numeric string such as "4";
// NaN and the infinities are refused.
bool finite_number_at(lua_State* lua, int index) {
    return lua_type(lua, index) == LUA_TNUMBER && std::isfinite(lua_tonumber(lua, index));
}

// The text of a string or number item of the table read, else what refused it.
std::expected<std::string, TextFault> item_text(const SpecTable& spec, int index) {
    TextFault fault{};
    std::optional<std::string> text = charged_text(spec.lua, index, fault, spec.text_limit);
    if (text) return std::move(*text);
    return std::unexpected(fault);
}

// `text_too_long` of the text at `index`.
std::string too_long(const SpecTable& spec, std::string_view what, int index) {
    return text_too_long(spec, what, text_bytes(spec.lua, index).size());
}

}  // namespace

std::string text_too_long(const SpecTable& spec, std::string_view what, std::size_t bytes) {
    if (!spec.place.empty()) {
        return fmt::format("{}: {} is {} bytes; a text field holds at most {}", spec.place, what,
                           bytes, spec.text_limit);
    }
    return fmt::format("{} is {} bytes; a text field holds at most {}", what, bytes,
                       spec.text_limit);
}

std::string field_type_error(const SpecTable& spec, std::string_view field,
                             std::string_view expected) {
    std::string text(spec.label);
    text.append(" ").append(field).append(" must be ").append(expected);
    return text;
}

// Takes booleans alone rather than Luau truthiness: 0 or "no" is refused, and an absent field
// reads as false.
std::expected<bool, std::string> read_flag_field(const SpecTable& spec, const char* field) {
    FieldRead read(spec, field);
    int type = lua_type(spec.lua, read.index());
    if (type == LUA_TNIL) return false;
    if (type == LUA_TBOOLEAN) return lua_toboolean(spec.lua, read.index()) != 0;
    return std::unexpected(field_type_error(spec, field, "true or false"));
}

std::expected<double, std::string> read_number_field(const SpecTable& spec, const char* field,
                                                     double fallback) {
    FieldRead read(spec, field);
    // The fallback goes back unchecked, so a caller may pass a value that the field itself would
    // not accept.
    if (lua_isnil(spec.lua, read.index())) return fallback;
    if (finite_number_at(spec.lua, read.index())) return lua_tonumber(spec.lua, read.index());
    return std::unexpected(field_type_error(spec, field, "a number"));
}

std::expected<std::uint32_t, std::string> read_count_field(const SpecTable& spec, const char* field,
                                                           std::uint32_t fallback) {
    // Every 32-bit count is exact as a double, so the fallback survives the round trip.
    auto number = read_number_field(spec, field, static_cast<double>(fallback));
    if (!number) return std::unexpected(std::move(number.error()));
    // Tested before rounding, so -0.4 is refused instead of becoming 0.
    if (*number < 0) return std::unexpected(field_type_error(spec, field, "0 or more"));
    // Rounds 2.5 to 3 and holds 5e9 at 4294967295; without the clamp the cast of a larger double
    // would be undefined.
    double rounded = std::min(std::round(*number), 4294967295.0);
    return static_cast<std::uint32_t>(rounded);
}

std::expected<std::string, std::string> read_text_field(const SpecTable& spec, const char* field,
                                                        std::string_view fallback) {
    // Has to live to the end of the function: the too-long message measures the text still at this
    // stack index.
    FieldRead read(spec, field);
    if (lua_isnil(spec.lua, read.index())) return std::string(fallback);
    auto text = item_text(spec, read.index());
    if (text) return std::move(*text);
    switch (text.error()) {
        case TextFault::NotText:
            return std::unexpected(field_type_error(spec, field, "a string"));
        case TextFault::NotUtf8:
            return std::unexpected(field_type_error(spec, field, "UTF-8 text"));
        // Leaves the switch so that the message is built below, which also gives the function a
        // return on every path.
        case TextFault::TooLong:
            break;
    }
    return std::unexpected(too_long(spec, field, read.index()));
}

std::expected<std::string, std::string> read_id_field(const SpecTable& spec) {
    // The empty fallback makes a missing id and an empty one the same case. Other refusals, such
    // as a table given as the id, pass through unchanged.
    auto id = read_text_field(spec, "id", "");
    if (id && id->empty()) return std::unexpected(std::string(spec.label) + " needs an id");
    return id;
}

// Does without `FieldRead` because the table must stay on the stack after the return. The failure
// path pops what it read; nil has no default here and fails as well.
std::expected<int, std::string> read_table_field(const SpecTable& spec, const char* field) {
    lua_getfield(spec.lua, spec.index, field);
    if (lua_type(spec.lua, -1) == LUA_TTABLE) return lua_gettop(spec.lua);
    lua_pop(spec.lua, 1);
    return std::unexpected(field_type_error(spec, field, "a table"));
}

namespace {

// Walks the list items (up to the first nil) of the field's table; `item` takes each item's
// stack index and position and gives what fails it: "kind" for an item of the wrong kind (which
// fails with "must be <item_expected>"), "UTF-8 text" (which fails with "must be UTF-8 text"),
// any other text as the refusal itself; or nothing. nil is an empty list.
template <class Item>
std::expected<void, std::string> walk_list_field(const SpecTable& spec, const char* field,
                                                 std::string_view item_expected, Item item) {
    FieldRead read(spec, field);
    lua_State* lua = spec.lua;
    if (lua_isnil(lua, read.index())) return {};
    if (lua_type(lua, read.index()) != LUA_TTABLE) {
        return std::unexpected(field_type_error(spec, field, "a list"));
    }
    std::string fault;
    // The callback returns false at the first fault, so `fault` keeps that item's text and later
    // items do not overwrite it.
    for_each_item(lua, read.index(), [&](int at, int position) {
        fault = item(at, position);
        return fault.empty();
    });
    if (fault.empty()) return {};
    // The two short codes are turned into full sentences here, where the field's name is at hand;
    // any other text is already a finished message.
    if (fault == "kind") return std::unexpected(field_type_error(spec, field, item_expected));
    if (fault == "UTF-8 text") return std::unexpected(field_type_error(spec, field, fault));
    return std::unexpected(std::move(fault));
}

}  // namespace

std::expected<std::vector<luau::Ref>, std::string> read_table_list_field(const SpecTable& spec,
                                                                         const char* field) {
    std::vector<luau::Ref> items;
    auto walked = walk_list_field(spec, field, "a list of tables", [&](int index, int) {
        if (lua_type(spec.lua, index) != LUA_TTABLE) return std::string("kind");
        // A reference keeps the table reachable once its stack slot is gone.
        items.push_back(luau::ref_at(spec.lua, index));
        return std::string();
    });
    // Items gathered before a fault are dropped: one bad entry refuses the whole list.
    if (!walked) return std::unexpected(std::move(walked.error()));
    return items;
}

std::expected<std::vector<std::string>, std::string> read_string_list_field(
    const SpecTable& spec, const char* field, std::string_view item_name) {
    std::vector<std::string> items;
    auto walked = walk_list_field(spec, field, "a list of strings", [&](int index, int position) {
        auto text = item_text(spec, index);
        if (text) {
            items.push_back(std::move(*text));
            return std::string();
        }
        switch (text.error()) {
            case TextFault::NotText:
                return std::string("kind");
            case TextFault::NotUtf8:
                return std::string("UTF-8 text");
            case TextFault::TooLong:
                break;
        }
        // With a name every item is reported alike; without one the position tells them apart, as
        // in "tags item 3 is 3000 bytes; a text field holds at most 2048".
        if (!item_name.empty()) return too_long(spec, item_name, index);
        return too_long(spec, fmt::format("{} item {}", field, position), index);
    });
    if (!walked) return std::unexpected(std::move(walked.error()));
    return items;
}

std::expected<float, std::string> read_anchor(const SpecTable& spec, int at_index, int item) {
    lua_State* lua = spec.lua;
    // Pushing the key moves the stack top, so `at_index` must be absolute.
    lua_pushinteger(lua, item);
    lua_gettable(lua, at_index);
    bool ok = finite_number_at(lua, -1);
    // Read before the pop, while the item is still on the stack. A missing item is nil, so `ok` is
    // false and the 0.0 is never returned.
    double value = ok ? lua_tonumber(lua, -1) : 0.0;
    lua_pop(lua, 1);
    if (!ok) return std::unexpected(std::string(spec.label) + " at must be {x, y}, each 0 to 1");
    return base::narrow_to_f32(value);
}

}  // namespace dravo::script
