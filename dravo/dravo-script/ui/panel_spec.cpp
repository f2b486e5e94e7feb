// The panel spec reader and the element writer.

#include "dravo/dravo-script/ui/panel_spec.h"

#include <array>
#include <cmath>
#include <span>

#include "dravo/dravo-script/host/native_table.h"
#include "dravo/dravo-script/ui/menu_readers.h"
#include "dravo/dravo-script/values/native_work.h"
#include "dravo/dravo-script/values/spec_readers.h"
#include "lib/base/float_narrow.h"
#include "lib/base/text.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-gameui/menu_check.h"
#include "morva/morva-gameui/panel_check.h"

namespace dravo::script {
namespace {

namespace gameui = morva::gameui;
namespace el = gameui::ui::element;

// A panel's texts past this many bytes are refused before they are read: none of them passes the
// panel check's count of characters.
constexpr std::size_t k_text_limit = gameui::menu_text_limit;

// The positions are shared by three places: the case numbers in kind_fields, the index that
// read_element_fields finds, and the variant index that write_panel_element turns back into a
// name. "bar" is 7 in each of them. A kind inserted in the middle shifts those after it, so the
// list, the switch and the variant's alternatives have to change together.
constexpr std::array<std::string_view, 11> kind_names = {
    "row", "column", "grid", "stack", "space", "text", "image", "bar", "ring", "button", "slot"};
// An element stores the position in this list as a byte, so "center", the default of the readers
// below, is 1. Reordering the names changes what a stored byte means when it is written back.
constexpr std::array<std::string_view, 4> align_names = {"start", "center", "end", "stretch"};
constexpr std::array<std::string_view, 3> size_names = {"small", "body", "title"};
// set_name falls back to the first entry for a byte it cannot place, so "normal" has to stay in
// front.
constexpr std::array<std::string_view, 6> tone_names = {"normal", "muted", "accent",
                                                        "good",   "bad",   "warn"};
// read_panel_spec stores the position found here in the same byte that otherwise receives
// PanelPlace::modal, so the order has to be that of the enum; "modal" is 6.
constexpr std::array<std::string_view, 7> place_names = {"top",    "bottom", "left", "right",
                                                         "center", "sheet",  "modal"};

// The panel's or an element's `field` as an id: a text too long for any id is taken as what a
// refusal shows of it (its first characters, which no id check passes), unread, so that the
// panel check refuses it with that quote.
Read<std::string> id_field(const SpecTable& spec, const char* field, std::string_view fallback) {
    // The value stays on the stack until its length has been measured and, if it is too long, its
    // short form has been made, because text_bytes gives a view of the Lua string and not a copy.
    lua_getfield(spec.lua, spec.index, field);
    // The type test comes first so that only a real string is measured. A number, nil or another
    // type goes on to read_text_field, which gives the fallback or the refusal.
    const bool long_text = lua_type(spec.lua, -1) == LUA_TSTRING &&
                           text_bytes(spec.lua, -1).size() > gameui::panel_id_limit;
    std::optional<std::string> shown;
    if (long_text) shown = charged_shown(spec.lua, text_bytes(spec.lua, -1));
    lua_pop(spec.lua, 1);
    if (shown) return std::move(*shown);
    return read_text_field(spec, field, fallback);
}

// A text that must equal one of `names`; gives the name's index.
Read<std::uint8_t> read_name_field(const SpecTable& spec, const char* field,
                                   std::span<const std::string_view> names,
                                   std::string_view fallback) {
    // An absent field turns into `fallback` and is then looked up like a written name, so the
    // fallback has to be one of `names` itself.
    TOVLEN_READ(text, read_text_field(spec, field, fallback));
    // The comparison is exact, with case and spaces counting: "end" in align_names gives 2, while
    // "End" and an empty text match nothing and end in the refusal below.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (text == names[i]) return static_cast<std::uint8_t>(i);
    }
    // The refusal lists the names in their order; for size_names it reads "one of small, body,
    // title".
    std::string expected = "one of ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) expected += ", ";
        expected += names[i];
    }
    return std::unexpected(field_type_error(spec, field, expected));
}

// Lua numbers are doubles while elements keep floats, so the fallback takes the same narrowing as
// a written number.
Read<float> float_field(const SpecTable& spec, const char* field, double fallback) {
    TOVLEN_READ(number, read_number_field(spec, field, fallback));
    return base::narrow_to_f32(number);
}

// Tells an absent field from a written 0: w = 0 gives an optional that holds 0, and no w gives an
// empty one. A plain number with a default could not carry that difference.
Read<std::optional<float>> optional_float(const SpecTable& spec, const char* field) {
    lua_getfield(spec.lua, spec.index, field);
    const bool absent = lua_isnil(spec.lua, -1);
    lua_pop(spec.lua, 1);
    if (absent) return std::optional<float>();
    // Nil has already returned above, so the 0 only fills the parameter and does not stand for a
    // default size.
    TOVLEN_READ(number, float_field(spec, field, 0));
    return std::optional<float>(number);
}

// An absent key and an empty text both mean no key. Otherwise the text must be exactly one UTF-8
// character, and whether that character suits as a key is not checked here.
Read<std::optional<char32_t>> key_field(const SpecTable& spec) {
    TOVLEN_READ(text, read_text_field(spec, "key", ""));
    if (text.empty()) return std::optional<char32_t>();
    std::size_t pos = 0;
    // decode_utf8 moves `pos` past the first character, so the text is a single character when
    // `pos` lands on its end. "e" ends at 1 of 1 byte, a two-byte letter at 2 of 2, and "rr" stops
    // at 1 of 2 and is refused.
    const char32_t key = base::decode_utf8(text, pos);
    if (pos != text.size()) return std::unexpected(field_type_error(spec, "key", "one letter"));
    return std::optional<char32_t>(key);
}

Read<std::uint8_t> rarity_of(const SpecTable& spec) {
    lua_getfield(spec.lua, spec.index, "rarity");
    // read_rarity takes a stack position instead of a field name, so the value is pushed and its
    // absolute position passed. The result is held in a variable so that the pop below also runs
    // when the rarity is refused.
    auto rarity = read_rarity(spec.lua, lua_gettop(spec.lua), 0);
    lua_pop(spec.lua, 1);
    return rarity;
}

Read<std::uint8_t> grid_columns(const SpecTable& spec) {
    TOVLEN_READ(columns, read_count_field(spec, "columns", 3));
    // The element keeps the columns in one byte. Without the cap 256 would wrap to 0 and 259 to 3,
    // and a later range check would see a harmless number; with it both arrive as 255.
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(columns, 255));
}

// `kind` is a position in kind_names, and the caller has already refused a type that is not in the
// list. Defaults for absent fields are set here, so a row without a gap gets 8 and a bar without a
// max gets 1.
Read<gameui::ui::ElementKind> kind_fields(const SpecTable& spec, std::size_t kind) {
    switch (kind) {
        case 0:
        case 1: {
            TOVLEN_READ(gap, float_field(spec, "gap", 8));
            TOVLEN_READ(align, read_name_field(spec, "align", align_names, "center"));
            TOVLEN_READ(surface, read_flag_field(spec, "surface"));
            // Row and column share their fields and differ just in the alternative built, which is
            // what gives the variant its index and so the name written back.
            if (kind == 0) return el::Row{gap, align, surface};
            return el::Column{gap, align, surface};
        }
        case 2: {
            TOVLEN_READ(columns, grid_columns(spec));
            TOVLEN_READ(gap, float_field(spec, "gap", 8));
            TOVLEN_READ(surface, read_flag_field(spec, "surface"));
            return el::Grid{columns, gap, surface};
        }
        case 3: {
            TOVLEN_READ(surface, read_flag_field(spec, "surface"));
            return el::Stack{surface};
        }
        case 4:
            return el::Space{};
        case 5: {
            TOVLEN_READ(text, read_text_field(spec, "text", ""));
            TOVLEN_READ(size, read_name_field(spec, "size", size_names, "body"));
            TOVLEN_READ(tone, read_name_field(spec, "tone", tone_names, "normal"));
            TOVLEN_READ(align, read_name_field(spec, "align", align_names, "center"));
            return el::Text{std::move(text), size, align, tone};
        }
        case 6: {
            TOVLEN_READ(icon, read_text_field(spec, "icon", ""));
            return el::Image{std::move(icon)};
        }
        case 7:
        case 8: {
            TOVLEN_READ(value, float_field(spec, "value", 0));
            TOVLEN_READ(max, float_field(spec, "max", 1));
            TOVLEN_READ(label, read_text_field(spec, "label", ""));
            TOVLEN_READ(tone, read_name_field(spec, "tone", tone_names, "normal"));
            if (kind == 7) return el::Bar{value, max, std::move(label), tone};
            return el::Ring{value, max, std::move(label), tone};
        }
        case 9: {
            TOVLEN_READ(label, read_text_field(spec, "label", ""));
            TOVLEN_READ(icon, read_text_field(spec, "icon", ""));
            TOVLEN_READ(tone, read_name_field(spec, "tone", tone_names, "normal"));
            TOVLEN_READ(disabled, read_flag_field(spec, "disabled"));
            TOVLEN_READ(key, key_field(spec));
            return el::Button{std::move(label), std::move(icon), tone, disabled, key};
        }
        // Stands for 10, the slot, which is the one position left after the cases above. Being the
        // default also gives the function a return value on every path.
        default: {
            // The many fields are assigned by name further down, once they have been read, so the
            // order of reading does not depend on the order of the members in Slot.
            el::Slot slot;
            TOVLEN_READ(icon, read_text_field(spec, "icon", ""));
            TOVLEN_READ(label, read_text_field(spec, "label", ""));
            TOVLEN_READ(count, read_count_field(spec, "count", 0));
            TOVLEN_READ(rarity, rarity_of(spec));
            TOVLEN_READ(drag, read_text_field(spec, "drag", ""));
            TOVLEN_READ(accepts, read_string_list_field(spec, "accepts"));
            TOVLEN_READ(disabled, read_flag_field(spec, "disabled"));
            TOVLEN_READ(selected, read_flag_field(spec, "selected"));
            TOVLEN_READ(key, key_field(spec));
            TOVLEN_READ(world, read_flag_field(spec, "world"));
            slot.icon = std::move(icon);
            slot.label = std::move(label);
            slot.count = count;
            slot.rarity = rarity;
            slot.drag = std::move(drag);
            slot.accepts = std::move(accepts);
            slot.disabled = disabled;
            slot.selected = selected;
            slot.key = key;
            slot.world = world;
            return slot;
        }
    }
}

// Expects the table being filled on top of the stack, as do the other set_ helpers. The pushed
// value moves the table to -2, and lua_setfield pops the value again, so the table is back on top
// for the next call.
void set_name(lua_State* lua, const char* key, std::span<const std::string_view> names,
              std::uint8_t index) {
    // A byte past the end of the list is written as the first name instead of reading outside the
    // array: tone 9 comes out as "normal".
    const std::string_view name = index < names.size() ? names[index] : names[0];
    lua_pushlstring(lua, name.data(), name.size());
    lua_setfield(lua, -2, key);
}

void set_text(lua_State* lua, const char* key, const std::string& text) {
    // The length is passed along, so a text with a zero byte inside is written whole.
    lua_pushlstring(lua, text.data(), text.size());
    lua_setfield(lua, -2, key);
}

void set_number(lua_State* lua, const char* key, double value) {
    lua_pushnumber(lua, value);
    lua_setfield(lua, -2, key);
}

void set_flag(lua_State* lua, const char* key, bool value) {
    lua_pushboolean(lua, value ? 1 : 0);
    lua_setfield(lua, -2, key);
}

void set_key(lua_State* lua, const std::optional<char32_t>& key) {
    // Without a key the field is left out, which key_field reads back as no key. A value above
    // 0x10FFFF, the last Unicode code point, is treated the same way, since it has no UTF-8 form.
    if (!key || *key > 0x10FFFF) return;
    std::string text;
    base::append_utf8(text, *key);
    set_text(lua, "key", text);
}

// Visits the element's variant and fills the table on top of the stack. The field names match
// those kind_fields reads, so a written table can be read again; a field added to one side has to
// be added to the other.
struct FieldWriter {
    lua_State* lua;
    void operator()(const el::Row& k) const { flow(k.gap, k.align, k.surface); }
    void operator()(const el::Column& k) const { flow(k.gap, k.align, k.surface); }
    void operator()(const el::Grid& k) const {
        set_number(lua, "columns", k.columns);
        set_number(lua, "gap", k.gap);
        set_flag(lua, "surface", k.surface);
    }
    void operator()(const el::Stack& k) const { set_flag(lua, "surface", k.surface); }
    // Space has no fields of its own, but std::visit needs an overload for it to compile.
    void operator()(const el::Space&) const {}
    void operator()(const el::Text& k) const {
        set_text(lua, "text", k.text);
        set_name(lua, "size", size_names, k.size);
        set_name(lua, "tone", tone_names, k.tone);
        set_name(lua, "align", align_names, k.align);
    }
    void operator()(const el::Image& k) const { set_text(lua, "icon", k.icon); }
    void operator()(const el::Bar& k) const { meter(k.value, k.max, k.label, k.tone); }
    void operator()(const el::Ring& k) const { meter(k.value, k.max, k.label, k.tone); }
    void operator()(const el::Button& k) const {
        set_text(lua, "label", k.label);
        set_text(lua, "icon", k.icon);
        set_name(lua, "tone", tone_names, k.tone);
        set_flag(lua, "disabled", k.disabled);
        set_key(lua, k.key);
    }
    void operator()(const el::Slot& k) const {
        set_text(lua, "icon", k.icon);
        set_text(lua, "label", k.label);
        set_number(lua, "count", k.count);
        set_number(lua, "rarity", k.rarity);
        set_text(lua, "drag", k.drag);
        // The list is built on top of the element's table, so inside the loop -2 is the list, and
        // at the setfield after it -2 is the element's table again. An empty `accepts` is written
        // as an empty list.
        lua_createtable(lua, static_cast<int>(k.accepts.size()), 0);
        for (std::size_t i = 0; i < k.accepts.size(); ++i) {
            lua_pushlstring(lua, k.accepts[i].data(), k.accepts[i].size());
            // Lua lists start at 1, so the first entry, at 0 here, goes to 1.
            lua_rawseti(lua, -2, static_cast<int>(i + 1));
        }
        lua_setfield(lua, -2, "accepts");
        set_flag(lua, "disabled", k.disabled);
        set_flag(lua, "selected", k.selected);
        set_key(lua, k.key);
        set_flag(lua, "world", k.world);
    }
    void flow(float gap, std::uint8_t align, bool surface) const {
        set_number(lua, "gap", gap);
        set_name(lua, "align", align_names, align);
        set_flag(lua, "surface", surface);
    }
    void meter(float value, float max, const std::string& label, std::uint8_t tone) const {
        set_number(lua, "value", value);
        set_number(lua, "max", max);
        set_text(lua, "label", label);
        set_name(lua, "tone", tone_names, tone);
    }
};

}  // namespace

// Settles the type first, since it selects the fields to read and names the element in refusals.
// The type's own fields come next, then those that elements share, so a row with both a bad gap
// and a bad id is refused for the gap.
std::expected<gameui::PanelElement, std::string> read_element_fields(lua_State* lua, int index) {
    // A relative index such as -1 would point at the first value pushed below instead of at the
    // element.
    index = absolute_index(lua, index);
    // The type is one of the kinds' short names, compared unread; a refusal shows its first
    // characters.
    const SpecTable element_spec{lua, "an element", index, k_text_limit};
    lua_getfield(lua, index, "type");
    const int type_type = lua_type(lua, -1);
    std::string number_type;
    // A value that is neither string nor nil, such as a number, goes through read_text_field,
    // which refuses it or gives its text. That text is kept for the refusal, and nil takes the
    // value's place on the stack so that the single pop further down fits both paths.
    if (type_type != LUA_TSTRING && type_type != LUA_TNIL) {
        lua_pop(lua, 1);
        TOVLEN_READ(number, read_text_field(element_spec, "type", ""));
        number_type = std::move(number);
        lua_pushnil(lua);
    }
    // Empty for any value but a string.
    const std::string_view type = text_bytes(lua, -1);
    // One past the last position marks a type that was not found.
    std::size_t kind = kind_names.size();
    for (std::size_t i = 0; i < kind_names.size(); ++i) {
        if (type == kind_names[i] || (!number_type.empty() && number_type == kind_names[i])) {
            kind = i;
        }
    }
    // The label for later refusals, such as "a row", or "a " and the shown form of an unknown
    // type. It has to be built before the pop, because `type` still views the string on the stack.
    const std::string context = "a " + (kind < kind_names.size() ? std::string(kind_names[kind])
                                        : number_type.empty()    ? charged_shown(lua, type)
                                                                 : number_type);
    lua_pop(lua, 1);
    const SpecTable spec{lua, context, index, k_text_limit};
    if (kind == kind_names.size()) {
        return std::unexpected(field_type_error(
            spec, "type",
            "row, column, grid, stack, space, text, image, bar, ring, button or slot"));
    }
    gameui::PanelElement element;
    TOVLEN_READ(fields, kind_fields(spec, kind));
    element.element = std::move(fields);
    TOVLEN_READ(id, id_field(spec, "id", ""));
    TOVLEN_READ(w, optional_float(spec, "w"));
    TOVLEN_READ(h, optional_float(spec, "h"));
    TOVLEN_READ(grow, float_field(spec, "grow", 0));
    element.id = std::move(id);
    element.w = w;
    element.h = h;
    element.grow = grow;
    lua_getfield(lua, index, "at");
    const int at = lua_gettop(lua);
    // A position is a pair, and the second anchor is read only when the first was good; otherwise
    // `y` just copies the error of `x`.
    if (lua_type(lua, at) == LUA_TTABLE) {
        auto x = read_anchor(spec, at, 1);
        auto y = x ? read_anchor(spec, at, 2) : x;
        // Drops the `at` value and whatever was left above it before the error returns, so a
        // refusal leaves the stack as level as a success does.
        lua_settop(lua, at - 1);
        if (!x) return std::unexpected(std::move(x.error()));
        if (!y) return std::unexpected(std::move(y.error()));
        element.at = std::array<float, 2>{*x, *y};
    } else {
        const bool absent = lua_isnil(lua, at);
        lua_settop(lua, at - 1);
        // Nil leaves the element without a position; a value of another type is refused instead of
        // being passed over.
        if (!absent) return std::unexpected(field_type_error(spec, "at", "{x, y}, each 0 to 1"));
    }
    return element;
}

std::expected<std::vector<gameui::PanelElement>, std::string> read_panel_children(
    lua_State* lua, int index, std::size_t depth, std::size_t& count) {
    index = absolute_index(lua, index);
    // The children come back as references and not as stack values, so a long list does not fill
    // the Lua stack while the recursion goes down.
    TOVLEN_READ(tables, read_table_list_field(SpecTable{lua, "an element", index, k_text_limit},
                                              "children"));
    std::vector<gameui::PanelElement> children;
    children.reserve(tables.size());
    for (const luau::Ref& table : tables) {
        // One child is on the stack at a time at this level. It is popped before its result is
        // looked at, so the error return is balanced too.
        luau::push_ref(lua, table);
        auto child = read_panel_element(lua, lua_gettop(lua), depth + 1, count);
        lua_pop(lua, 1);
        if (!child) return std::unexpected(std::move(child.error()));
        children.push_back(std::move(*child));
    }
    return children;
}

// Calls itself through read_panel_children, parent before children. Both limits are tested before
// the table is read, which also ends the read of a table that lists itself among its children: the
// depth grows until it is refused.
std::expected<gameui::PanelElement, std::string> read_panel_element(lua_State* lua, int index,
                                                                    std::size_t depth,
                                                                    std::size_t& count) {
    // `count` is one reference shared by the whole tree, so siblings and cousins add to the same
    // total. The element that reaches the limit is still read, and the next one is refused.
    if (++count > gameui::panel_element_limit) {
        return std::unexpected("a panel holds at most " +
                               std::to_string(gameui::panel_element_limit) + " elements");
    }
    // The root is at 1, so an element whose depth equals the limit is still accepted.
    if (depth > gameui::panel_depth_limit) {
        return std::unexpected("a panel nests at most " +
                               std::to_string(gameui::panel_depth_limit) + " deep");
    }
    index = absolute_index(lua, index);
    TOVLEN_READ(element, read_element_fields(lua, index));
    TOVLEN_READ(children, read_panel_children(lua, index, depth, count));
    element.children = std::move(children);
    return element;
}

std::expected<gameui::PanelSpec, std::string> read_panel_spec(lua_State* lua, int index) {
    index = absolute_index(lua, index);
    const SpecTable spec{lua, "the panel", index, k_text_limit};
    gameui::PanelSpec panel;
    // The presence test lets an absent place keep the modal default set below, without a name
    // lookup.
    lua_getfield(lua, index, "place");
    const bool no_place = lua_isnil(lua, -1);
    lua_pop(lua, 1);
    panel.place = static_cast<std::uint8_t>(gameui::PanelPlace::modal);
    if (!no_place) {
        TOVLEN_READ(place, read_name_field(spec, "place", place_names, "modal"));
        panel.place = place;
    }
    lua_getfield(lua, index, "closable");
    const bool no_closable = lua_isnil(lua, -1);
    lua_pop(lua, 1);
    // The default depends on the place, so the place has to be settled first. Sheets and modals
    // can be closed unless the script says otherwise, and other places cannot. The nil test above
    // keeps a written false apart from an absent field.
    panel.closable = gameui::is_sheet_or_modal(panel.place);
    if (!no_closable) {
        TOVLEN_READ(closable, read_flag_field(spec, "closable"));
        panel.closable = closable;
    }
    TOVLEN_READ(id, id_field(spec, "id", ""));
    // An absent id and an empty one are alike here, and both give "the panel needs an id".
    if (id.empty()) return std::unexpected(std::string(spec.label) + " needs an id");
    TOVLEN_READ(title, read_text_field(spec, "title", ""));
    // Leaves the root's table on the stack and gives its position, which is why the settop after
    // the read cuts back to just below `root`.
    TOVLEN_READ(root, read_table_field(spec, "root"));
    // Starts at 0 for each panel, and the root counts itself as the first element.
    std::size_t count = 0;
    auto tree = read_panel_element(lua, root, 1, count);
    // Runs before the error is checked, so the root's table is gone from the stack on both paths.
    lua_settop(lua, root - 1);
    if (!tree) return std::unexpected(std::move(tree.error()));
    panel.id = std::move(id);
    panel.title = std::move(title);
    panel.root = std::move(*tree);
    return panel;
}

void write_panel_element(lua_State* lua, const gameui::PanelElement& element) {
    // The 16 is room set aside, not a limit. A slot with everything set fills it: the type, ten
    // fields of its own, and id, w, h, grow and at.
    lua_createtable(lua, 0, 16);
    // The variant's index is the position in kind_names, so an element holding a Ring, at 8, is
    // written as "ring".
    const std::string_view type = kind_names[element.element.index()];
    lua_pushlstring(lua, type.data(), type.size());
    lua_setfield(lua, -2, "type");
    std::visit(FieldWriter{lua}, element.element);
    set_text(lua, "id", element.id);
    // Sizes that are not set are left out and not written as 0, so that optional_float reads them
    // back as absent.
    if (element.w) set_number(lua, "w", *element.w);
    if (element.h) set_number(lua, "h", *element.h);
    set_number(lua, "grow", element.grow);
    // Written as the list {x, y}, the form read_element_fields expects. After the setfield the
    // element's table is on top again, where the caller finds it.
    if (element.at) {
        lua_createtable(lua, 2, 0);
        lua_pushnumber(lua, (*element.at)[0]);
        lua_rawseti(lua, -2, 1);
        lua_pushnumber(lua, (*element.at)[1]);
        lua_rawseti(lua, -2, 2);
        lua_setfield(lua, -2, "at");
    }
}

}  // namespace dravo::script
