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
    for (const auto& def : inputs.items) {
        if (def.id == id) return def;
    }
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

Read<gui::Action> read_item_action(lua_State* lua, int index, std::string_view field) {
    const std::string name(field);
    if (lua_type(lua, index) == LUA_TSTRING) {
        auto id = menu_text(lua, index, "action", name);
        if (!id) return std::unexpected(std::move(id.error()));
        // Made into a label: a walk of the same length as the copy.
        charge_text_work(lua, id->size());
        std::string label = label_from_id(*id);
        return gui::Action{std::move(*id), std::move(label)};
    }
    if (lua_type(lua, index) != LUA_TTABLE) {
        return std::unexpected(name + " must be ids or {id, label} tables");
    }
    const SpecTable spec{lua, field, index, k_text_limit};
    TOVLEN_READ(id, read_id_field(spec));
    TOVLEN_READ(label, read_text_field(spec, "label", label_from_id(id)));
    return gui::Action{std::move(id), std::move(label)};
}

// How deep a spec's tables may nest (the copy of a spec refuses deeper ones).
constexpr int k_most_frozen_depth = 32;

// The registry's weak set of the tables found frozen all the way down.
constexpr const char* k_frozen_through_key = "tovlen.frozen_through";

void push_frozen_through_set(lua_State* lua) {
    lua_getfield(lua, LUA_REGISTRYINDEX, k_frozen_through_key);
    if (lua_istable(lua, -1)) return;
    lua_pop(lua, 1);
    lua_newtable(lua);
    lua_createtable(lua, 0, 1);
    lua_pushstring(lua, "k");
    lua_setfield(lua, -2, "__mode");
    lua_setmetatable(lua, -2);
    lua_pushvalue(lua, -1);
    lua_setfield(lua, LUA_REGISTRYINDEX, k_frozen_through_key);
}

std::string entry_label(std::string_view prefix, std::size_t n) {
    return std::string(prefix) + " " + std::to_string(n);
}

}  // namespace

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

Read<std::vector<gui::Action>> next_item_action(lua_State* lua, int index, std::string_view field) {
    std::vector<gui::Action> out;
    const int type = lua_type(lua, index);
    if (type == LUA_TNIL || type == LUA_TNONE) return out;
    if (type != LUA_TTABLE) return std::unexpected(std::string(field) + " must be a list");
    std::optional<std::string> failure;
    for_each_item(lua, index, [&](int item, int) {
        auto action = read_item_action(lua, item, field);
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
            TOVLEN_READ(cells, read_string_list_field(spec, "cells"));
            TOVLEN_READ(pickable, read_flag_field(spec, "pickable"));
            return gui::Row{std::move(id), std::move(icon), std::move(cells), pickable};
        });
}

Read<gui::Row> read_pinned_spec(lua_State* lua, int index) {
    const SpecTable spec{lua, "the pinned row", absolute_index(lua, index), k_text_limit};
    TOVLEN_READ(id, read_text_field(spec, "id", "pinned"));
    TOVLEN_READ(icon, read_text_field(spec, "icon", ""));
    TOVLEN_READ(cells, read_string_list_field(spec, "cells"));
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
                auto actions = next_item_action(lua, actions_at, "actions");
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

Read<gui::Recipe> read_recipe(lua_State* lua, const luau::Ref& entry, std::size_t n,
                              const MenuEntryInputs& inputs) {
    const std::string label = entry_label("recipe", n);
    return with_entry(lua, entry, label, [&](const SpecTable& spec) -> Read<gui::Recipe> {
        gui::Recipe out;
        TOVLEN_READ(output_at, read_table_field(spec, "output"));
        const std::string output_label = label + " output";
        auto output =
            read_ingredient(SpecTable{lua, output_label, output_at, k_text_limit}, inputs);
        lua_settop(lua, output_at - 1);
        if (!output) return std::unexpected(std::move(output.error()));
        out.output = std::move(*output);
        // A list frozen all the way down never changes: once read, it is taken from the reads
        // kept instead of walked again.
        IngredientReads* kept = inputs.ingredient_reads;
        lua_getfield(lua, spec.index, "ingredients");
        const void* key = kept && lua_type(lua, -1) == LUA_TTABLE && frozen_through(lua, -1, 4)
                              ? lua_topointer(lua, -1)
                              : nullptr;
        const IngredientReads::Read* known = nullptr;
        if (key) {
            const auto found = kept->by_table.find(key);
            if (found != kept->by_table.end()) known = &found->second;
        }
        luau::Ref list = key && !known ? luau::ref_at(lua, -1) : luau::Ref{};
        lua_pop(lua, 1);
        if (known) {
            out.ingredients = known->ingredients;
        } else {
            TOVLEN_READ(ingredients, read_table_list_field(spec, "ingredients"));
            for (std::size_t m = 0; m < ingredients.size(); ++m) {
                auto ingredient =
                    with_entry(lua, ingredients[m], entry_label(label + " ingredient", m + 1),
                               [&](const SpecTable& s) { return read_ingredient(s, inputs); });
                if (!ingredient) return std::unexpected(std::move(ingredient.error()));
                out.ingredients.push_back(std::move(*ingredient));
            }
            if (key) {
                if (kept->by_table.size() >= IngredientReads::most) kept->by_table.clear();
                kept->by_table[key] = IngredientReads::Read{std::move(list), out.ingredients};
            }
        }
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
    });
}

}  // namespace dravo::script
