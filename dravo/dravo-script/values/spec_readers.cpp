// Spec table readers.

#include "dravo/dravo-script/values/spec_readers.h"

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
    FieldRead(const SpecTable& spec, const char* field) : lua_(spec.lua) {
        lua_getfield(lua_, spec.index, field);
        index_ = lua_gettop(lua_);
    }
    ~FieldRead() { lua_settop(lua_, index_ - 1); }
    FieldRead(const FieldRead&) = delete;
    FieldRead& operator=(const FieldRead&) = delete;
    int index() const { return index_; }

  private:
    lua_State* lua_;
    int index_ = 0;
};

bool finite_number_at(lua_State* lua, int index) {
    return lua_type(lua, index) == LUA_TNUMBER && std::isfinite(lua_tonumber(lua, index));
}

// The text of a string or number item, or none for another kind; `utf8_ok` false for a
// string that is not UTF-8.
std::optional<std::string> item_text(lua_State* lua, int index, bool& utf8_ok) {
    utf8_ok = true;
    int type = lua_type(lua, index);
    if (type == LUA_TNUMBER) return key_text(lua, index);
    if (type != LUA_TSTRING) return std::nullopt;
    std::size_t length = 0;
    const char* chars = lua_tolstring(lua, index, &length);
    std::string_view text(chars, length);
    utf8_ok = charged_utf8(lua, text);
    return std::string(text);
}

}  // namespace

std::string field_type_error(const SpecTable& spec, std::string_view field,
                             std::string_view expected) {
    std::string text(spec.label);
    text.append(" ").append(field).append(" must be ").append(expected);
    return text;
}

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
    if (lua_isnil(spec.lua, read.index())) return fallback;
    if (finite_number_at(spec.lua, read.index())) return lua_tonumber(spec.lua, read.index());
    return std::unexpected(field_type_error(spec, field, "a number"));
}

std::expected<std::uint32_t, std::string> read_count_field(const SpecTable& spec, const char* field,
                                                           std::uint32_t fallback) {
    auto number = read_number_field(spec, field, static_cast<double>(fallback));
    if (!number) return std::unexpected(std::move(number.error()));
    if (*number < 0) return std::unexpected(field_type_error(spec, field, "0 or more"));
    double rounded = std::min(std::round(*number), 4294967295.0);
    return static_cast<std::uint32_t>(rounded);
}

std::expected<std::string, std::string> read_text_field(const SpecTable& spec, const char* field,
                                                        std::string_view fallback) {
    FieldRead read(spec, field);
    if (lua_isnil(spec.lua, read.index())) return std::string(fallback);
    bool utf8_ok = true;
    std::optional<std::string> text = item_text(spec.lua, read.index(), utf8_ok);
    if (!text) return std::unexpected(field_type_error(spec, field, "a string"));
    if (!utf8_ok) return std::unexpected(field_type_error(spec, field, "UTF-8 text"));
    return std::move(*text);
}

std::expected<std::string, std::string> read_id_field(const SpecTable& spec) {
    auto id = read_text_field(spec, "id", "");
    if (id && id->empty()) return std::unexpected(std::string(spec.label) + " needs an id");
    return id;
}

std::expected<int, std::string> read_table_field(const SpecTable& spec, const char* field) {
    lua_getfield(spec.lua, spec.index, field);
    if (lua_type(spec.lua, -1) == LUA_TTABLE) return lua_gettop(spec.lua);
    lua_pop(spec.lua, 1);
    return std::unexpected(field_type_error(spec, field, "a table"));
}

namespace {

// Walks the list items (up to the first nil) of the field's table; `item` takes each item's
// stack index and gives false for an item of the wrong kind, which fails with "must be
// <item_expected>". nil is an empty list.
template <class Item>
std::expected<void, std::string> walk_list_field(const SpecTable& spec, const char* field,
                                                 std::string_view item_expected, Item item) {
    FieldRead read(spec, field);
    lua_State* lua = spec.lua;
    if (lua_isnil(lua, read.index())) return {};
    if (lua_type(lua, read.index()) != LUA_TTABLE) {
        return std::unexpected(field_type_error(spec, field, "a list"));
    }
    luau::push_table_contents(lua, read.index());
    for (int i = 1;; ++i) {
        charge_entry_work(lua);
        lua_rawgeti(lua, -1, i);
        if (lua_isnil(lua, -1)) return {};
        if (auto fault = item(lua_gettop(lua)); !fault.empty()) {
            return std::unexpected(
                field_type_error(spec, field, fault == "kind" ? item_expected : fault));
        }
        lua_pop(lua, 1);
    }
}

}  // namespace

std::expected<std::vector<luau::Ref>, std::string> read_table_list_field(const SpecTable& spec,
                                                                         const char* field) {
    std::vector<luau::Ref> items;
    auto walked = walk_list_field(spec, field, "a list of tables", [&](int index) {
        if (lua_type(spec.lua, index) != LUA_TTABLE) return std::string_view("kind");
        items.push_back(luau::ref_at(spec.lua, index));
        return std::string_view();
    });
    if (!walked) return std::unexpected(std::move(walked.error()));
    return items;
}

std::expected<std::vector<std::string>, std::string> read_string_list_field(const SpecTable& spec,
                                                                            const char* field) {
    std::vector<std::string> items;
    auto walked = walk_list_field(spec, field, "a list of strings", [&](int index) {
        bool utf8_ok = true;
        std::optional<std::string> text = item_text(spec.lua, index, utf8_ok);
        if (!text) return std::string_view("kind");
        if (!utf8_ok) return std::string_view("UTF-8 text");
        items.push_back(std::move(*text));
        return std::string_view();
    });
    if (!walked) return std::unexpected(std::move(walked.error()));
    return items;
}

std::expected<float, std::string> read_anchor(const SpecTable& spec, int at_index, int item) {
    lua_State* lua = spec.lua;
    lua_pushinteger(lua, item);
    lua_gettable(lua, at_index);
    bool ok = finite_number_at(lua, -1);
    double value = ok ? lua_tonumber(lua, -1) : 0.0;
    lua_pop(lua, 1);
    if (!ok) return std::unexpected(std::string(spec.label) + " at must be {x, y}, each 0 to 1");
    return base::narrow_to_f32(value);
}

}  // namespace dravo::script
