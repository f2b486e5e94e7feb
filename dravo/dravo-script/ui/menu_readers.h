#pragma once
// Readers of the entries of a menu spec (shop items and odds, inventory items, recipes, cards,
// stage figures, list rows, panel items) and the small readers they share: rarity, colour,
// action lists and the label made from an id. Each gives its record or one message text.

#include <algorithm>
#include <array>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/item_def.h"
#include "dravo/dravo-script/values/native_work.h"
#include "dravo/dravo-script/values/spec_readers.h"
#include "morva/morva-gameui/records.h"

namespace dravo::script {

namespace gui = morva::gameui::ui;

/// A reader's result: the value or one message text.
template <class T>
using Read = std::expected<T, std::string>;

/// Ends the calling reader with the failure of `expr`, else binds its value to `var`.
#define TOVLEN_READ(var, expr)                                              \
    auto var##_read = (expr);                                               \
    if (!var##_read) return std::unexpected(std::move(var##_read.error())); \
    auto var = std::move(*var##_read)

/// Every entry of the list field `field`, its value pushed at `at`, read by `reader(index, n)`
/// (the entry table's stack index and its place, counted from 1), up to the first refusal: nil
/// is an empty list, a value that is no table "must be a list", an entry that is no table "must
/// be a list of tables".
template <class T, class Reader>
Read<std::vector<T>> read_entries_at(const SpecTable& spec, const char* field, int at,
                                     Reader reader) {
    lua_State* lua = spec.lua;
    Read<std::vector<T>> out = std::vector<T>{};
    if (lua_type(lua, at) == LUA_TTABLE) {
        // Room for the list's length as `#` gives it, at most a menu's longest list.
        out->reserve(std::min<std::size_t>(lua_objlen(lua, at), 256));
        for_each_item(lua, at, [&](int item, int position) {
            if (lua_type(lua, item) != LUA_TTABLE) {
                out = std::unexpected(field_type_error(spec, field, "a list of tables"));
                return false;
            }
            Read<T> entry = reader(item, static_cast<std::size_t>(position));
            if (!entry) {
                out = std::unexpected(std::move(entry.error()));
                return false;
            }
            out->push_back(std::move(*entry));
            return true;
        });
    } else if (!lua_isnil(lua, at)) {
        out = std::unexpected(field_type_error(spec, field, "a list"));
    }
    return out;
}

/// `read_entries_at` of the field `field` of the table that `spec` reads.
template <class T, class Reader>
Read<std::vector<T>> read_entries(const SpecTable& spec, const char* field, Reader reader) {
    lua_getfield(spec.lua, spec.index, field);
    const int at = lua_gettop(spec.lua);
    Read<std::vector<T>> out = read_entries_at<T>(spec, field, at, reader);
    lua_settop(spec.lua, at - 1);
    return out;
}

/// A rarity byte (common 0 to legendary 4): nil the default, an integer 0 to 4 or a name.
Read<std::uint8_t> read_rarity(lua_State* lua, int index, std::uint8_t fallback);

/// Three colour bytes: nil the default, a `Color` (channels times 255) or a "#rrggbb" text.
Read<std::array<std::uint8_t, 3>> read_color_or_hex(lua_State* lua, int index,
                                                    std::array<std::uint8_t, 3> fallback);

/// The id with each "_" as a space and its first character upper-cased ("sell_all" → "Sell all").
std::string label_from_id(std::string_view id);

/// An action list (ids or {id, label} tables) of the value at `index`; nil is empty. A label
/// past the text limit is refused under `label_name` ("action label", "reply label"), at
/// `place` (the entry whose list it is, "item 3"; none for the menu's own).
Read<std::vector<gui::Action>> next_item_action(lua_State* lua, int index, std::string_view field,
                                                std::string_view label_name,
                                                std::string_view place = {});

struct IngredientReads;

/// The game's item definitions by id, made at the first look-up of a menu's read (a short
/// list is searched instead); the first definition of an id wins.
class ItemIndex {
  public:
    const package::ItemDef* find(std::span<const package::ItemDef> items, std::string_view id);

  private:
    /// The definitions by their id's hash, at least twice as many slots as definitions (a power
    /// of two), each id in the first free slot from its hash on, so that a look-up reads one
    /// slot or a few neighbours. Empty until the first look-up in a list too long to search.
    std::vector<const package::ItemDef*> slots_;
};

/// What entry readers share within one menu: the game's item definitions, the inventory's
/// own actions, the shop's stack flag, the script state's reads kept from menus accepted
/// before and this menu's own (none: nothing is kept and every table is read), and, by entry of
/// the menu's `items`, whether the entry took the menu's default for a field of its own.
struct MenuEntryInputs {
    std::span<const package::ItemDef> items;
    mutable ItemIndex item_index;
    std::vector<gui::Action> actions;
    bool stack = false;
    const IngredientReads* ingredient_reads = nullptr;
    IngredientReads* fresh = nullptr;
    mutable std::vector<bool> defaulted;
};

/// The most a shop item's quantity stepper goes to when the item gives no `max` of its own.
std::uint32_t shop_default_max(bool stack);

/// Gives a menu's fresh reads one block of the state's memory as large as they are, so that
/// the state's limit counts them (may raise the state's out-of-memory error).
void weigh_reads(lua_State* lua, IngredientReads& fresh);

/// Moves the reads made for a menu the menu check accepted into those kept, with their block (a
/// set that would grow past its most starts anew).
void keep_reads(IngredientReads& kept, IngredientReads&& fresh);

/// The entry readers; `entry` is the stack index of the entry's table, `n` its position from 1.
Read<gui::OddsEntry> read_odds_entry(lua_State* lua, int entry, std::size_t n);
Read<gui::Card> read_choice_card(lua_State* lua, int entry, std::size_t n);
Read<gui::Figure> read_stage_figure(lua_State* lua, int entry, std::size_t n);
Read<gui::Row> read_list_row(lua_State* lua, int entry, std::size_t n);
Read<gui::PanelItem> read_panel_item(lua_State* lua, int entry, std::size_t n);
/// An inventory item; `inputs.defaulted` gets whether it took the menu's actions.
Read<gui::InventoryItem> read_inventory_item(lua_State* lua, int entry, std::size_t n,
                                             const MenuEntryInputs& inputs);
/// A shop item; `inputs.defaulted` gets whether it took the stack's most as its `max`.
Read<gui::ShopItem> read_shop_item(lua_State* lua, int entry, std::size_t n,
                                   const MenuEntryInputs& inputs);
/// The crafting menu's recipe entries (its `recipes` field), each read by `read_recipe`.
Read<std::vector<gui::Recipe>> read_recipes(const SpecTable& spec, const MenuEntryInputs& inputs);
/// The list menu's pinned row (the table at `index`): id "pinned" unless given, never pickable.
Read<gui::Row> read_pinned_spec(lua_State* lua, int index);

}  // namespace dravo::script
