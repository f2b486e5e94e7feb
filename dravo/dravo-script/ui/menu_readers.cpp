// Menu entry readers.

#include "dravo/dravo-script/ui/menu_readers.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cmath>

#include "dravo/dravo-script/host/native_table.h"
#include "dravo/dravo-script/host/script_state.h"
#include "dravo/dravo-script/values/color_value.h"
#include "dravo/dravo-script/values/native_work.h"
#include "lib/base/text.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-gameui/menu_check.h"

namespace dravo::script {
namespace {

constexpr std::size_t k_text_limit = morva::gameui::menu_text_limit;

constexpr std::array<std::string_view, 5> rarity_names = {"common", "uncommon", "rare", "epic",
                                                          "legendary"};

// Reads one entry table through a spec labelled `label`.
template <class Body>
auto with_entry(lua_State* lua, const luau::Ref& entry, std::string_view label, Body body) {
    luau::push_ref(lua, entry);
    const SpecTable spec{lua, label, lua_gettop(lua), k_text_limit};
    auto result = body(spec);
    lua_settop(lua, spec.index - 1);
    return result;
}

// Reads `field` of the menu spec table raw (pushed; the caller pops) and gives its stack index.
int push_field(const SpecTable& spec, const char* field) {
    lua_getfield(spec.lua, spec.index, field);
    return lua_gettop(spec.lua);
}

Read<std::uint8_t> rarity_field(const SpecTable& spec, std::uint8_t fallback) {
    const int at = push_field(spec, "rarity");
    auto rarity = read_rarity(spec.lua, at, fallback);
    lua_pop(spec.lua, 1);
    return rarity;
}

const package::ItemDef& item_def(const MenuEntryInputs& inputs, const std::string& id,
                                 package::ItemDef& fallback) {
    if (const package::ItemDef* def = inputs.item_index.find(inputs.items, id)) return *def;
    fallback = package::default_item(id);
    return fallback;
}

// A count whose result of 0 becomes 1.
Read<std::uint32_t> at_least_one(const SpecTable& spec, const char* field, std::uint32_t fallback) {
    TOVLEN_READ(count, read_count_field(spec, field, fallback));
    return std::max<std::uint32_t>(count, 1);
}

Read<gui::Ingredient> read_ingredient(const SpecTable& spec, const MenuEntryInputs& inputs) {
    gui::Ingredient out;
    TOVLEN_READ(item, read_text_field(spec, "item", ""));
    package::ItemDef fallback;
    const package::ItemDef& def = item_def(inputs, item, fallback);
    out.item = std::move(item);
    TOVLEN_READ(name, read_text_field(spec, "name", def.name));
    TOVLEN_READ(icon, read_text_field(spec, "icon", def.icon));
    TOVLEN_READ(count, read_count_field(spec, "count", 1));
    out.name = std::move(name);
    out.icon = std::move(icon);
    out.count = count;
    const int have_at = push_field(spec, "have");
    const bool have_given = !lua_isnil(spec.lua, have_at);
    lua_pop(spec.lua, 1);
    if (have_given) {
        TOVLEN_READ(have, read_count_field(spec, "have", 0));
        out.have = have;
    }
    return out;
}

// The string at `index` as a menu text: refused past the menu's text limit before it is read
// ("<name> is <n> bytes; ..."), then checked as UTF-8 ("<label> must be UTF-8 text") and copied.
Read<std::string> menu_text(lua_State* lua, int index, std::string_view name,
                            const std::string& label) {
    TextFault fault{};
    std::optional<std::string> text = charged_text(lua, index, fault, k_text_limit);
    if (text) return std::move(*text);
    if (fault == TextFault::TooLong) {
        return std::unexpected(
            std::string(name) + " is " + std::to_string(text_bytes(lua, index).size()) +
            " bytes; a text field holds at most " + std::to_string(k_text_limit));
    }
    return std::unexpected(label + " must be UTF-8 text");
}

// `field` of the menu table as `read_text_field` reads it, a text past the limit refused under
// `name` (the field's label in the menu) instead of the field's key.
Read<std::string> named_text_field(const SpecTable& spec, const char* field, std::string_view name,
                                   std::string_view fallback) {
    const int at = push_field(spec, field);
    const int type = lua_type(spec.lua, at);
    Read<std::string> out = std::string(fallback);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
        out = menu_text(spec.lua, at, name, std::string(spec.label) + " " + field);
    } else if (type != LUA_TNIL) {
        out = std::unexpected(field_type_error(spec, field, "a string"));
    }
    lua_pop(spec.lua, 1);
    return out;
}

Read<gui::Action> read_item_action(lua_State* lua, int index, std::string_view field,
                                   std::string_view label_name) {
    const std::string name(field);
    if (lua_type(lua, index) == LUA_TSTRING) {
        auto id = menu_text(lua, index, "action", name);
        if (!id) return std::unexpected(std::move(id.error()));
        // Made into a label: a walk of the same length as the copy.
        luau::charge(lua, text_work(id->size()));
        std::string label = label_from_id(*id);
        return gui::Action{std::move(*id), std::move(label)};
    }
    if (lua_type(lua, index) != LUA_TTABLE) {
        return std::unexpected(name + " must be ids or {id, label} tables");
    }
    const SpecTable spec{lua, field, index, k_text_limit};
    TOVLEN_READ(id, read_id_field(spec));
    TOVLEN_READ(label, named_text_field(spec, "label", label_name, label_from_id(id)));
    return gui::Action{std::move(id), std::move(label)};
}

// How deep a spec's tables may nest (the copy of a spec refuses deeper ones).
constexpr int k_most_frozen_depth = 32;

// The registry's weak set of the tables found frozen all the way down, under the address of
// this key (a look-up by address makes no string).
const char k_frozen_through_key = 0;

void push_frozen_through_set(lua_State* lua) {
    void* const key = const_cast<char*>(&k_frozen_through_key);
    lua_pushlightuserdata(lua, key);
    lua_rawget(lua, LUA_REGISTRYINDEX);
    if (lua_istable(lua, -1)) return;
    lua_pop(lua, 1);
    lua_newtable(lua);
    lua_createtable(lua, 0, 1);
    lua_pushstring(lua, "k");
    lua_setfield(lua, -2, "__mode");
    lua_setmetatable(lua, -2);
    lua_pushlightuserdata(lua, key);
    lua_pushvalue(lua, -2);
    lua_rawset(lua, LUA_REGISTRYINDEX);
}

std::string entry_label(std::string_view prefix, std::size_t n) {
    return std::string(prefix) + " " + std::to_string(n);
}

}  // namespace

const package::ItemDef* ItemIndex::find(std::span<const package::ItemDef> items,
                                        std::string_view id) {
    constexpr std::size_t searched = 8;
    if (items.size() <= searched) {
        for (const auto& def : items) {
            if (def.id == id) return &def;
        }
        return nullptr;
    }
    if (by_id_.empty()) {
        by_id_.reserve(items.size());
        for (const auto& def : items) by_id_.try_emplace(def.id, &def);
    }
    const auto found = by_id_.find(id);
    return found == by_id_.end() ? nullptr : found->second;
}

bool frozen_through(lua_State* lua, int index, int depth) {
    if (depth > k_most_frozen_depth || !luau::is_frozen(lua, index)) return false;
    index = absolute_index(lua, index);
    if (lua_checkstack(lua, 8) == 0) return false;
    push_frozen_through_set(lua);
    const int set = lua_gettop(lua);
    lua_pushvalue(lua, index);
    lua_rawget(lua, set);
    const bool known = lua_toboolean(lua, -1) != 0;
    lua_settop(lua, set - 1);
    if (known) return true;
    luau::push_table_contents(lua, index);
    const int contents = lua_gettop(lua);
    const bool plain = lua_getmetatable(lua, contents) == 0;
    lua_settop(lua, contents - 1);
    if (!plain) return false;
    const bool through = for_each_entry(lua, index, [&](int, int value) {
        return lua_type(lua, value) != LUA_TTABLE || frozen_through(lua, value, depth + 1);
    });
    if (!through) return false;
    push_frozen_through_set(lua);
    lua_pushvalue(lua, index);
    lua_pushboolean(lua, 1);
    lua_rawset(lua, -3);
    lua_pop(lua, 1);
    return true;
}

Read<std::uint8_t> read_rarity(lua_State* lua, int index, std::uint8_t fallback) {
    const int type = lua_type(lua, index);
    if (type == LUA_TNIL || type == LUA_TNONE) return fallback;
    if (type == LUA_TNUMBER) {
        const double value = lua_tonumber(lua, index);
        if (value >= 0 && value <= 4 && value == std::floor(value)) {
            return static_cast<std::uint8_t>(value);
        }
    } else if (type == LUA_TSTRING) {
        const std::string_view text = text_bytes(lua, index);
        for (std::size_t i = 0; i < rarity_names.size(); ++i) {
            if (text == rarity_names[i]) return static_cast<std::uint8_t>(i);
        }
        // Shown as every refusal shows a script's text: its first characters.
        return std::unexpected("rarity " + base::quoted(charged_shown(lua, text)) +
                               " is not one of [\"common\", \"uncommon\", \"rare\", \"epic\", "
                               "\"legendary\"]");
    }
    return std::unexpected(std::string("rarity must be common, uncommon, rare, epic or legendary"));
}

Read<std::array<std::uint8_t, 3>> read_color_or_hex(lua_State* lua, int index,
                                                    std::array<std::uint8_t, 3> fallback) {
    const int type = lua_type(lua, index);
    if (type == LUA_TNIL || type == LUA_TNONE) return fallback;
    if (const morva::schema::Rgb* color = to_color(lua, index)) {
        const auto byte = [](float channel) {
            const double clamped = std::clamp(static_cast<double>(channel), 0.0, 1.0);
            return static_cast<std::uint8_t>(std::clamp(std::round(clamped * 255), 0.0, 255.0));
        };
        return std::array<std::uint8_t, 3>{byte(color->r), byte(color->g), byte(color->b)};
    }
    if (type == LUA_TSTRING) {
        const std::string_view text = text_bytes(lua, index);
        const auto digit = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        if (text.size() == 7 && text[0] == '#') {
            std::array<std::uint8_t, 3> out{};
            bool ok = true;
            for (int i = 0; i < 3; ++i) {
                const int high = digit(text[1 + 2 * i]), low = digit(text[2 + 2 * i]);
                ok = ok && high >= 0 && low >= 0;
                out[i] = static_cast<std::uint8_t>(high * 16 + low);
            }
            if (ok) return out;
        }
        return std::unexpected(std::string("a colour is \"#rrggbb\""));
    }
    return std::unexpected(std::string("a colour is a Color or \"#rrggbb\""));
}

std::string label_from_id(std::string_view id) {
    std::string spaced(id);
    std::replace(spaced.begin(), spaced.end(), '_', ' ');
    if (spaced.empty()) return spaced;
    std::size_t pos = 0;
    const char32_t first = base::decode_utf8(spaced, pos);
    icu::UnicodeString upper(static_cast<UChar32>(first));
    upper.toUpper(icu::Locale::getRoot());
    std::string out;
    upper.toUTF8String(out);
    out.append(spaced, pos);
    return out;
}

Read<std::vector<gui::Action>> next_item_action(lua_State* lua, int index, std::string_view field,
                                                std::string_view label_name) {
    std::vector<gui::Action> out;
    const int type = lua_type(lua, index);
    if (type == LUA_TNIL || type == LUA_TNONE) return out;
    if (type != LUA_TTABLE) return std::unexpected(std::string(field) + " must be a list");
    std::optional<std::string> failure;
    for_each_item(lua, index, [&](int item, int) {
        auto action = read_item_action(lua, item, field, label_name);
        if (!action) {
            failure = std::move(action.error());
            return false;
        }
        out.push_back(std::move(*action));
        return true;
    });
    if (failure) return std::unexpected(std::move(*failure));
    return out;
}

Read<gui::OddsEntry> read_odds_entry(lua_State* lua, const luau::Ref& entry, std::size_t n) {
    const std::string label = entry_label("odds", n);
    return with_entry(lua, entry, label, [&](const SpecTable& spec) -> Read<gui::OddsEntry> {
        TOVLEN_READ(chance, read_number_field(spec, "chance", 0));
        if (chance < 0 || chance > 100) {
            return std::unexpected(label + " chance must be a percent from 0 to 100");
        }
        TOVLEN_READ(name, read_text_field(spec, "name", ""));
        TOVLEN_READ(icon, read_text_field(spec, "icon", ""));
        TOVLEN_READ(rarity, rarity_field(spec, 0));
        return gui::OddsEntry{std::move(name), std::move(icon), rarity, static_cast<float>(chance)};
    });
}

Read<gui::Card> read_choice_card(lua_State* lua, const luau::Ref& entry, std::size_t n) {
    return with_entry(lua, entry, entry_label("card", n),
                      [&](const SpecTable& spec) -> Read<gui::Card> {
                          TOVLEN_READ(id, read_id_field(spec));
                          TOVLEN_READ(title, read_text_field(spec, "title", ""));
                          TOVLEN_READ(icon, read_text_field(spec, "icon", ""));
                          TOVLEN_READ(description, read_text_field(spec, "description", ""));
                          TOVLEN_READ(rarity, rarity_field(spec, 0));
                          return gui::Card{std::move(id), std::move(title), std::move(icon),
                                           std::move(description), rarity};
                      });
}

Read<gui::Figure> read_stage_figure(lua_State* lua, const luau::Ref& entry, std::size_t n) {
    const std::string label = "stage[" + std::to_string(n) + "]";
    return with_entry(lua, entry, label, [&](const SpecTable& spec) -> Read<gui::Figure> {
        TOVLEN_READ(image, read_text_field(spec, "image", ""));
        if (!image.empty() && !(image.starts_with("images/") && image.ends_with(".png"))) {
            return std::unexpected(
                label + " image must be a package image like \"images/portraits/sam.png\"");
        }
        TOVLEN_READ(at, read_text_field(spec, "at", ""));
        std::uint8_t place = 1;
        if (at == "left") {
            place = 0;
        } else if (at == "right") {
            place = 2;
        } else if (!(at.empty() || at == "center" || at == "centre")) {
            return std::unexpected(label + " at must be \"left\", \"center\" or \"right\"");
        }
        TOVLEN_READ(speaking, read_flag_field(spec, "speaking"));
        return gui::Figure{std::move(image), place, speaking};
    });
}

Read<gui::Row> read_list_row(lua_State* lua, const luau::Ref& entry, std::size_t n) {
    return with_entry(
        lua, entry, entry_label("row", n), [&](const SpecTable& spec) -> Read<gui::Row> {
            TOVLEN_READ(id, read_id_field(spec));
            TOVLEN_READ(icon, read_text_field(spec, "icon", ""));
            TOVLEN_READ(cells, read_string_list_field(spec, "cells", "cell"));
            TOVLEN_READ(pickable, read_flag_field(spec, "pickable"));
            return gui::Row{std::move(id), std::move(icon), std::move(cells), pickable};
        });
}

Read<gui::Row> read_pinned_spec(lua_State* lua, int index) {
    const SpecTable spec{lua, "the pinned row", absolute_index(lua, index), k_text_limit};
    TOVLEN_READ(id, read_text_field(spec, "id", "pinned"));
    TOVLEN_READ(icon, read_text_field(spec, "icon", ""));
    TOVLEN_READ(cells, read_string_list_field(spec, "cells", "cell"));
    return gui::Row{std::move(id), std::move(icon), std::move(cells), false};
}

Read<gui::PanelItem> read_panel_item(lua_State* lua, const luau::Ref& entry, std::size_t n) {
    const std::string label = entry_label("panel item", n);
    return with_entry(lua, entry, label, [&](const SpecTable& spec) -> Read<gui::PanelItem> {
        namespace item = gui::panel_item;
        TOVLEN_READ(type, read_text_field(spec, "type", ""));
        if (type == "text") {
            TOVLEN_READ(text, read_text_field(spec, "text", ""));
            return item::Text{std::move(text)};
        }
        if (type == "button") {
            TOVLEN_READ(id, read_id_field(spec));
            TOVLEN_READ(button_label, read_text_field(spec, "label", ""));
            return item::Button{std::move(id), std::move(button_label)};
        }
        if (type == "bar") {
            TOVLEN_READ(bar_label, read_text_field(spec, "label", ""));
            TOVLEN_READ(value, read_number_field(spec, "value", 0));
            TOVLEN_READ(max, read_number_field(spec, "max", 1));
            const int color_at = push_field(spec, "color");
            auto color = read_color_or_hex(lua, color_at, {139, 92, 246});
            lua_pop(lua, 1);
            if (!color) return std::unexpected(std::move(color.error()));
            return item::Bar{std::move(bar_label), static_cast<float>(value),
                             static_cast<float>(max), *color};
        }
        if (type == "image") {
            TOVLEN_READ(icon, read_text_field(spec, "icon", ""));
            return item::Image{std::move(icon)};
        }
        if (type == "row") {
            TOVLEN_READ(row_label, read_text_field(spec, "label", ""));
            TOVLEN_READ(value, read_text_field(spec, "value", ""));
            return item::LabelledRow{std::move(row_label), std::move(value)};
        }
        return std::unexpected(label + " type must be text, button, bar, image or row, not " +
                               base::quoted(shown_text(type)));
    });
}

Read<gui::InventoryItem> read_inventory_item(lua_State* lua, const luau::Ref& entry, std::size_t n,
                                             const MenuEntryInputs& inputs) {
    return with_entry(
        lua, entry, entry_label("item", n), [&](const SpecTable& spec) -> Read<gui::InventoryItem> {
            gui::InventoryItem out;
            TOVLEN_READ(id, read_id_field(spec));
            package::ItemDef fallback;
            const package::ItemDef& def = item_def(inputs, id, fallback);
            out.id = std::move(id);
            const int actions_at = push_field(spec, "actions");
            if (lua_isnil(lua, actions_at)) {
                out.actions = inputs.actions;
            } else {
                auto actions = next_item_action(lua, actions_at, "actions", "action label");
                if (!actions) {
                    lua_pop(lua, 1);
                    return std::unexpected(std::move(actions.error()));
                }
                out.actions = std::move(*actions);
            }
            lua_pop(lua, 1);
            TOVLEN_READ(name, read_text_field(spec, "name", def.name));
            TOVLEN_READ(icon, read_text_field(spec, "icon", def.icon));
            TOVLEN_READ(count, read_count_field(spec, "count", 1));
            TOVLEN_READ(rarity, rarity_field(spec, static_cast<std::uint8_t>(def.rarity)));
            TOVLEN_READ(description, read_text_field(spec, "description", def.description));
            TOVLEN_READ(equipped, read_flag_field(spec, "equipped"));
            TOVLEN_READ(badge, read_text_field(spec, "badge", ""));
            out.name = std::move(name);
            out.icon = std::move(icon);
            out.count = count;
            out.rarity = rarity;
            out.description = std::move(description);
            out.equipped = equipped;
            out.badge = std::move(badge);
            return out;
        });
}

Read<gui::ShopItem> read_shop_item(lua_State* lua, const luau::Ref& entry, std::size_t n,
                                   const MenuEntryInputs& inputs) {
    const std::string label = entry_label("item", n);
    return with_entry(lua, entry, label, [&](const SpecTable& spec) -> Read<gui::ShopItem> {
        gui::ShopItem out;
        TOVLEN_READ(id, read_id_field(spec));
        package::ItemDef fallback;
        const package::ItemDef& def = item_def(inputs, id, fallback);
        out.id = std::move(id);
        const int locked_at = push_field(spec, "locked");
        const int locked_type = lua_type(lua, locked_at);
        if (locked_type == LUA_TBOOLEAN) {
            if (lua_toboolean(lua, locked_at)) out.locked = "Locked";
        } else if (locked_type == LUA_TSTRING) {
            auto locked = menu_text(lua, locked_at, "locked", label + " locked");
            if (!locked) {
                lua_pop(lua, 1);
                return std::unexpected(std::move(locked.error()));
            }
            out.locked = std::move(*locked);
        } else if (locked_type != LUA_TNIL) {
            lua_pop(lua, 1);
            return std::unexpected(label + " locked must be a string");
        }
        lua_pop(lua, 1);
        TOVLEN_READ(name, read_text_field(spec, "name", def.name));
        TOVLEN_READ(icon, read_text_field(spec, "icon", def.icon));
        TOVLEN_READ(price, read_number_field(spec, "price", 0));
        TOVLEN_READ(description, read_text_field(spec, "description", def.description));
        TOVLEN_READ(rarity, rarity_field(spec, static_cast<std::uint8_t>(def.rarity)));
        TOVLEN_READ(owned, read_flag_field(spec, "owned"));
        TOVLEN_READ(max, at_least_one(spec, "max", inputs.stack ? 99 : 1));
        out.name = std::move(name);
        out.icon = std::move(icon);
        const double rounded = std::round(price);
        out.price = rounded >= 9.2233720368547758e18    ? std::numeric_limits<std::int64_t>::max()
                    : rounded <= -9.2233720368547758e18 ? std::numeric_limits<std::int64_t>::min()
                                                        : static_cast<std::int64_t>(rounded);
        out.description = std::move(description);
        out.rarity = rarity;
        out.owned = owned;
        out.max = max;
        return out;
    });
}

namespace {

using ReadKind = IngredientReads::Kind;

// Roughly the bytes a kept read holds, its texts included.
std::size_t text_weight(const std::string& text) { return text.size() + 1; }

std::size_t ingredient_weight(const gui::Ingredient& i) {
    return sizeof(i) + text_weight(i.item) + text_weight(i.name) + text_weight(i.icon);
}

std::size_t read_weight(const IngredientReads::Read& read) {
    // The map's node and the key beside the read itself.
    std::size_t bytes = sizeof(read) + 4 * sizeof(void*);
    for (const auto& i : read.ingredients) bytes += ingredient_weight(i);
    for (const auto& r : read.recipes) {
        bytes += sizeof(r) + text_weight(r.id) + text_weight(r.name) + text_weight(r.icon) +
                 text_weight(r.description) + ingredient_weight(r.output);
        for (const auto& i : r.ingredients) bytes += ingredient_weight(i);
    }
    return bytes;
}

// The key of the table at `index` when its read may be kept: reads are kept for this menu and
// the table is frozen all the way down (`depth` its own depth in the menu table); else none.
const void* keep_key(lua_State* lua, const MenuEntryInputs& inputs, int index, int depth) {
    if (!inputs.fresh || lua_type(lua, index) != LUA_TTABLE) return nullptr;
    return frozen_through(lua, index, depth) ? lua_topointer(lua, index) : nullptr;
}

// The read of the table `key` as `kind`, kept before or made for this menu; or none.
const IngredientReads::Read* known_read(const MenuEntryInputs& inputs, const void* key,
                                        ReadKind kind) {
    for (const IngredientReads* reads :
         {inputs.ingredient_reads, static_cast<const IngredientReads*>(inputs.fresh)}) {
        if (!reads) continue;
        const auto found = reads->by_table.find(key);
        if (found != reads->by_table.end() && found->second.kind == kind) return &found->second;
    }
    return nullptr;
}

// Adds the read of the table at `index` (its key `key`) to this menu's fresh reads, counted in
// their bytes (`weigh_reads` gives them their block of the state's memory).
void add_fresh(lua_State* lua, const MenuEntryInputs& inputs, int index, const void* key,
               IngredientReads::Read read) {
    IngredientReads& fresh = *inputs.fresh;
    if (fresh.by_table.size() >= IngredientReads::most) return;
    read.list = luau::ref_at(lua, index);
    fresh.bytes += read_weight(read);
    fresh.by_table.insert_or_assign(key, std::move(read));
}

// The read kept as `kind` of the menu table's field pushed at `at` (popped when there is one), or
// none, with `key` the key to keep its read under (none when it may not be kept).
const IngredientReads::Read* kept_field(const SpecTable& spec, const MenuEntryInputs& inputs,
                                        int at, int depth, ReadKind kind, const void*& key) {
    key = keep_key(spec.lua, inputs, at, depth);
    const IngredientReads::Read* known = key ? known_read(inputs, key, kind) : nullptr;
    if (known) lua_settop(spec.lua, at - 1);
    return known;
}

// An ingredient, taken from the reads kept when its table is frozen all the way down and was
// read before (`depth` its table's depth in the menu table).
Read<gui::Ingredient> kept_ingredient(const SpecTable& spec, const MenuEntryInputs& inputs,
                                      int depth) {
    const void* key = keep_key(spec.lua, inputs, spec.index, depth);
    if (key) {
        if (const auto* known = known_read(inputs, key, ReadKind::ingredient)) {
            return known->ingredients.front();
        }
    }
    TOVLEN_READ(ingredient, read_ingredient(spec, inputs));
    if (key) {
        add_fresh(spec.lua, inputs, spec.index, key,
                  IngredientReads::Read{{}, {}, ReadKind::ingredient, {ingredient}, {}});
    }
    return ingredient;
}

// A recipe entry's ingredients: the field's list, read item by item, or as kept.
Read<std::vector<gui::Ingredient>> recipe_ingredients(const SpecTable& spec,
                                                      const MenuEntryInputs& inputs,
                                                      const std::string& label) {
    lua_State* lua = spec.lua;
    const int at = push_field(spec, "ingredients");
    const void* key = nullptr;
    if (const auto* known = kept_field(spec, inputs, at, 4, ReadKind::list, key)) {
        return known->ingredients;
    }
    auto out = read_entries<gui::Ingredient>(
        spec, "ingredients", [&](const luau::Ref& table, std::size_t m) -> Read<gui::Ingredient> {
            // One read before is taken as it is, without the label only a refusal needs.
            luau::push_ref(lua, table);
            const void* known_key = keep_key(lua, inputs, lua_gettop(lua), 5);
            const auto* known =
                known_key ? known_read(inputs, known_key, ReadKind::ingredient) : nullptr;
            lua_pop(lua, 1);
            if (known) return known->ingredients.front();
            return with_entry(lua, table, entry_label(label + " ingredient", m),
                              [&](const SpecTable& s) { return kept_ingredient(s, inputs, 5); });
        });
    if (out && key)
        add_fresh(lua, inputs, at, key, IngredientReads::Read{{}, {}, ReadKind::list, *out, {}});
    lua_settop(lua, at - 1);
    return out;
}

Read<gui::Recipe> read_recipe_fields(const SpecTable& spec, const MenuEntryInputs& inputs,
                                     const std::string& label) {
    lua_State* lua = spec.lua;
    gui::Recipe out;
    TOVLEN_READ(output_at, read_table_field(spec, "output"));
    const std::string output_label = label + " output";
    auto output = kept_ingredient(SpecTable{lua, output_label, output_at, k_text_limit}, inputs, 4);
    lua_settop(lua, output_at - 1);
    if (!output) return std::unexpected(std::move(output.error()));
    out.output = std::move(*output);
    TOVLEN_READ(ingredients, recipe_ingredients(spec, inputs, label));
    out.ingredients = std::move(ingredients);
    TOVLEN_READ(id, read_id_field(spec));
    TOVLEN_READ(name, read_text_field(spec, "name", out.output.name));
    TOVLEN_READ(icon, read_text_field(spec, "icon", out.output.icon));
    TOVLEN_READ(description, read_text_field(spec, "description", ""));
    TOVLEN_READ(max, at_least_one(spec, "max", 99));
    out.id = std::move(id);
    out.name = std::move(name);
    out.icon = std::move(icon);
    out.description = std::move(description);
    out.max = max;
    return out;
}

}  // namespace

void weigh_reads(lua_State* lua, IngredientReads& fresh) {
    if (fresh.by_table.empty()) return;
    lua_newuserdata(lua, fresh.bytes);
    const luau::Ref weight = luau::ref_at(lua, -1);
    lua_pop(lua, 1);
    for (auto& [key, read] : fresh.by_table) read.weight = weight;
}

void keep_reads(IngredientReads& kept, IngredientReads&& fresh) {
    if (kept.by_table.size() + fresh.by_table.size() > IngredientReads::most ||
        kept.bytes + fresh.bytes > IngredientReads::most_bytes) {
        kept.by_table.clear();
        kept.bytes = 0;
    }
    if (kept.seen_lists.size() + fresh.seen_lists.size() > IngredientReads::most) {
        kept.seen_lists.clear();
    }
    for (auto& [key, read] : fresh.by_table) {
        if (read.kind == ReadKind::recipes) kept.seen_lists.erase(key);
        kept.by_table.insert_or_assign(key, std::move(read));
    }
    kept.bytes += fresh.bytes;
    kept.seen_lists.merge(fresh.seen_lists);
    fresh = {};
}

Read<gui::Recipe> read_recipe(lua_State* lua, const luau::Ref& entry, std::size_t n,
                              const MenuEntryInputs& inputs) {
    const std::string label = entry_label("recipe", n);
    return with_entry(lua, entry, label, [&](const SpecTable& spec) -> Read<gui::Recipe> {
        // An entry frozen all the way down never changes: once its menu was accepted, it is
        // taken from the reads kept instead of read again, its output and ingredients with it.
        const void* key = keep_key(lua, inputs, spec.index, 3);
        if (key) {
            if (const auto* known = known_read(inputs, key, ReadKind::recipe)) {
                return known->recipes.front();
            }
        }
        TOVLEN_READ(recipe, read_recipe_fields(spec, inputs, label));
        if (key) {
            add_fresh(lua, inputs, spec.index, key,
                      IngredientReads::Read{{}, {}, ReadKind::recipe, {}, {recipe}});
        }
        return recipe;
    });
}

Read<std::vector<gui::Recipe>> read_recipes(const SpecTable& spec, const MenuEntryInputs& inputs) {
    lua_State* lua = spec.lua;
    // A list frozen all the way down, the one a menu was accepted with before, is taken whole.
    const int at = push_field(spec, "recipes");
    const void* key = nullptr;
    if (const auto* known = kept_field(spec, inputs, at, 2, ReadKind::recipes, key)) {
        return known->recipes;
    }
    auto out = read_entries<gui::Recipe>(
        spec, "recipes", [&](const luau::Ref& table, std::size_t n) {
            return read_recipe(lua, table, n, inputs);
        });
    // Kept whole the second time a menu is accepted with it: a list handed once (a redraw
    // whose counts changed) is left to its recipes' reads.
    if (out && key) {
        const IngredientReads* kept = inputs.ingredient_reads;
        if (kept && kept->seen_lists.contains(key)) {
            add_fresh(lua, inputs, at, key,
                      IngredientReads::Read{{}, {}, ReadKind::recipes, {}, *out});
        } else {
            inputs.fresh->seen_lists.insert(key);
        }
    }
    lua_settop(lua, at - 1);
    return out;
}

}  // namespace dravo::script
