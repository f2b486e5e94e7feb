// The menu spec reader.

#include "dravo/dravo-script/ui/menu_spec.h"

#include <fmt/format.h>

#include "dravo/dravo-script/host/native_table.h"
#include "dravo/dravo-script/ui/menu_readers.h"
#include "dravo/dravo-script/values/api_errors.h"
#include "dravo/dravo-script/values/native_work.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-gameui/menu_check.h"

namespace dravo::script {
namespace {

namespace body = gui::menu_body;

constexpr const auto& kind_names = gui::menu_kind_names;

Read<std::vector<gui::Action>> action_field(const SpecTable& spec, const char* field,
                                            std::string_view label_name) {
    lua_getfield(spec.lua, spec.index, field);
    auto actions = next_item_action(spec.lua, lua_gettop(spec.lua), field, label_name);
    lua_pop(spec.lua, 1);
    return actions;
}

Read<morva::gameui::MenuSpec> read_kind(const SpecTable& spec, std::size_t kind,
                                        MenuEntryInputs& inputs) {
    lua_State* lua = spec.lua;
    switch (kind) {
        case 0: {
            TOVLEN_READ(actions, action_field(spec, "actions", "action label"));
            inputs.actions = std::move(actions);
            TOVLEN_READ(items, (read_entries<gui::InventoryItem>(
                                   spec, "items", [&](const luau::Ref& t, std::size_t n) {
                                       return read_inventory_item(lua, t, n, inputs);
                                   })));
            return body::Inventory{std::move(items)};
        }
        case 1: {
            TOVLEN_READ(stack, read_flag_field(spec, "stack"));
            inputs.stack = stack;
            TOVLEN_READ(items, (read_entries<gui::ShopItem>(
                                   spec, "items", [&](const luau::Ref& t, std::size_t n) {
                                       return read_shop_item(lua, t, n, inputs);
                                   })));
            TOVLEN_READ(currency, read_text_field(spec, "currency", ""));
            TOVLEN_READ(odds, (read_entries<gui::OddsEntry>(spec, "odds",
                                                            [&](const luau::Ref& t, std::size_t n) {
                                                                return read_odds_entry(lua, t, n);
                                                            })));
            return body::Shop{std::move(currency), stack, std::move(items), std::move(odds)};
        }
        case 2: {
            TOVLEN_READ(recipes, read_recipes(spec, inputs));
            return body::Crafting{std::move(recipes)};
        }
        case 3: {
            TOVLEN_READ(required, read_flag_field(spec, "required"));
            TOVLEN_READ(cards, (read_entries<gui::Card>(spec, "cards",
                                                        [&](const luau::Ref& t, std::size_t n) {
                                                            return read_choice_card(lua, t, n);
                                                        })));
            return body::Choice{required, std::move(cards)};
        }
        case 4: {
            body::Dialog dialog;
            TOVLEN_READ(speaker, read_text_field(spec, "speaker", ""));
            TOVLEN_READ(portrait, read_text_field(spec, "portrait", ""));
            TOVLEN_READ(text, read_text_field(spec, "text", ""));
            TOVLEN_READ(replies, action_field(spec, "replies", "reply label"));
            TOVLEN_READ(style, read_text_field(spec, "style", ""));
            if (!style.empty() && style != "classic" && style != "novel") {
                return std::unexpected(field_type_error(spec, "style", "\"novel\" or \"classic\""));
            }
            TOVLEN_READ(stage, (read_entries<gui::Figure>(spec, "stage",
                                                          [&](const luau::Ref& t, std::size_t n) {
                                                              return read_stage_figure(lua, t, n);
                                                          })));
            dialog.speaker = std::move(speaker);
            dialog.portrait = std::move(portrait);
            dialog.text = std::move(text);
            for (auto& reply : replies) {
                dialog.replies.push_back(gui::Reply{std::move(reply.id), std::move(reply.label)});
            }
            dialog.style = style == "novel" ? 1 : 0;
            dialog.stage = std::move(stage);
            return dialog;
        }
        case 5: {
            body::List list;
            TOVLEN_READ(columns, read_string_list_field(spec, "columns", "header"));
            TOVLEN_READ(ranked, read_flag_field(spec, "ranked"));
            TOVLEN_READ(
                rows, (read_entries<gui::Row>(spec, "rows", [&](const luau::Ref& t, std::size_t n) {
                    return read_list_row(lua, t, n);
                })));
            TOVLEN_READ(tabs, action_field(spec, "tabs", "tab label"));
            TOVLEN_READ(tab, read_text_field(spec, "tab", ""));
            list.columns = std::move(columns);
            list.ranked = ranked;
            list.rows = std::move(rows);
            for (auto& t : tabs) list.tabs.push_back(gui::Tab{std::move(t.id), std::move(t.label)});
            list.tab = std::move(tab);
            lua_getfield(lua, spec.index, "pinned");
            const int pinned_at = lua_gettop(lua);
            const int type = lua_type(lua, pinned_at);
            if (type == LUA_TTABLE) {
                auto pinned = read_pinned_spec(lua, pinned_at);
                lua_pop(lua, 1);
                if (!pinned) return std::unexpected(std::move(pinned.error()));
                list.pinned = std::move(*pinned);
            } else {
                const bool none =
                    type == LUA_TNIL || (type == LUA_TBOOLEAN && !lua_toboolean(lua, pinned_at));
                lua_pop(lua, 1);
                if (!none) return std::unexpected(field_type_error(spec, "pinned", "a row table"));
            }
            return list;
        }
        case 6: {
            TOVLEN_READ(text, read_text_field(spec, "text", ""));
            TOVLEN_READ(yes, read_text_field(spec, "yes", ""));
            TOVLEN_READ(no, read_text_field(spec, "no", ""));
            return body::Confirm{std::move(text), std::move(yes), std::move(no)};
        }
        default: {
            TOVLEN_READ(items, (read_entries<gui::PanelItem>(
                                   spec, "items", [&](const luau::Ref& t, std::size_t n) {
                                       return read_panel_item(lua, t, n);
                                   })));
            return body::Panel{std::move(items)};
        }
    }
}

Read<MenuSpecRead> read_spec(lua_State* lua, int index, std::span<const package::ItemDef> items,
                             const IngredientReads* kept, IngredientReads* fresh) {
    // Every text of a menu is refused past the menu's text limit before it is read.
    const SpecTable spec{lua, "the menu", absolute_index(lua, index),
                         morva::gameui::menu_text_limit};
    TOVLEN_READ(kind, read_text_field(spec, "kind", ""));
    TOVLEN_READ(title, read_text_field(spec, "title", ""));
    std::size_t which = kind_names.size();
    for (std::size_t i = 0; i < kind_names.size(); ++i) {
        if (kind == kind_names[i]) which = i;
    }
    if (which == kind_names.size()) {
        return std::unexpected(fmt::format(
            "kind \"{}\" is not a menu kind; use inventory, shop, crafting, choice, dialog, list, "
            "confirm or panel",
            shown_text(kind)));
    }
    MenuEntryInputs inputs;
    inputs.items = items;
    inputs.ingredient_reads = kept;
    inputs.fresh = fresh;
    TOVLEN_READ(content, read_kind(spec, which, inputs));
    return MenuSpecRead{std::move(title), std::move(content)};
}

}  // namespace

std::expected<MenuSpecRead, std::string> read_menu_spec(lua_State* lua, int index,
                                                        std::string_view api,
                                                        std::span<const package::ItemDef> items,
                                                        const IngredientReads* kept,
                                                        IngredientReads* fresh) {
    auto read = read_spec(lua, index, items, kept, fresh);
    if (!read) return std::unexpected(api_error(api, read.error()));
    return read;
}

}  // namespace dravo::script
