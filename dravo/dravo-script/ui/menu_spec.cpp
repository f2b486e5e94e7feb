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

// Reads a menu's kind fields in their order: every field of a whole menu, or, over the menu as
// last read (`base`), the fields the patch gives, the others taken from the base.
class KindReader {
  public:
    KindReader(const SpecTable& spec, const MenuBase* base, MenuEntryInputs& inputs)
        : spec_(spec), base_(base), inputs_(inputs) {}

    /// Whether the field is read: always for a whole menu, when the patch gives it otherwise.
    bool given(const char* field) const {
        if (!base_) return true;
        lua_getfield(spec_.lua, spec_.index, field);
        const bool present = !lua_isnil(spec_.lua, -1);
        lua_pop(spec_.lua, 1);
        return present;
    }

    /// `field` read by `read`, or the base's value `kept` when the patch leaves it out.
    template <class T, class Reader, class Kept>
    Read<T> field(const char* field, Reader read, Kept kept) const {
        if (given(field)) return read();
        return kept();
    }

    template <class Body>
    const Body& base() const {
        return std::get<Body>(base_->spec);
    }
    bool patch() const { return base_ != nullptr; }
    const MenuBase* menu_base() const { return base_; }
    const SpecTable& spec() const { return spec_; }
    MenuEntryInputs& inputs() const { return inputs_; }

  private:
    const SpecTable& spec_;
    const MenuBase* base_;
    MenuEntryInputs& inputs_;
};

// An inventory's items: read, or the base's with the menu's new actions given to those that
// took the menu's actions.
Read<body::Inventory> read_inventory(const KindReader& k, std::vector<gui::Action>& actions_out,
                                     std::vector<bool>& defaulted) {
    lua_State* lua = k.spec().lua;
    MenuEntryInputs& inputs = k.inputs();
    const bool new_actions = k.given("actions");
    if (new_actions) {
        TOVLEN_READ(actions, action_field(k.spec(), "actions", "action label"));
        inputs.actions = std::move(actions);
    } else {
        inputs.actions = k.menu_base()->actions;
    }
    body::Inventory out;
    if (k.given("items")) {
        TOVLEN_READ(items,
                    (read_entries<gui::InventoryItem>(k.spec(), "items", [&](int t, std::size_t n) {
                        return read_inventory_item(lua, t, n, inputs);
                    })));
        out.items = std::move(items);
        defaulted = std::move(inputs.defaulted);
    } else {
        out.items = k.base<body::Inventory>().items;
        defaulted = k.menu_base()->defaulted;
        for (std::size_t i = 0; new_actions && i < out.items.size() && i < defaulted.size(); ++i) {
            if (defaulted[i]) out.items[i].actions = inputs.actions;
        }
    }
    actions_out = inputs.actions;
    return out;
}

// A shop: its stack flag, items (the base's taking the new stack's most where they took the
// stack's), currency and odds.
Read<body::Shop> read_shop(const KindReader& k, std::vector<bool>& defaulted) {
    lua_State* lua = k.spec().lua;
    MenuEntryInputs& inputs = k.inputs();
    const body::Shop* base = k.patch() ? &k.base<body::Shop>() : nullptr;
    const bool new_stack = k.given("stack");
    if (new_stack) {
        TOVLEN_READ(stack, read_flag_field(k.spec(), "stack"));
        inputs.stack = stack;
    } else {
        inputs.stack = base->stack;
    }
    body::Shop out;
    out.stack = inputs.stack;
    if (k.given("items")) {
        TOVLEN_READ(items,
                    (read_entries<gui::ShopItem>(k.spec(), "items", [&](int t, std::size_t n) {
                        return read_shop_item(lua, t, n, inputs);
                    })));
        out.items = std::move(items);
        defaulted = std::move(inputs.defaulted);
    } else {
        out.items = base->items;
        defaulted = k.menu_base()->defaulted;
        for (std::size_t i = 0; new_stack && i < out.items.size() && i < defaulted.size(); ++i) {
            if (defaulted[i]) out.items[i].max = shop_default_max(inputs.stack);
        }
    }
    TOVLEN_READ(currency, k.field<std::string>(
                              "currency", [&] { return read_text_field(k.spec(), "currency", ""); },
                              [&] { return Read<std::string>(base->currency); }));
    out.currency = std::move(currency);
    TOVLEN_READ(odds, k.field<std::vector<gui::OddsEntry>>(
                          "odds",
                          [&] {
                              return read_entries<gui::OddsEntry>(
                                  k.spec(), "odds",
                                  [&](int t, std::size_t n) { return read_odds_entry(lua, t, n); });
                          },
                          [&] { return Read<std::vector<gui::OddsEntry>>(base->odds); }));
    out.odds = std::move(odds);
    return out;
}

Read<body::Dialog> read_dialog(const KindReader& k) {
    lua_State* lua = k.spec().lua;
    const body::Dialog* base = k.patch() ? &k.base<body::Dialog>() : nullptr;
    body::Dialog dialog;
    const auto text = [&](const char* field, const std::string body::Dialog::*member) {
        return k.field<std::string>(
            field, [&] { return read_text_field(k.spec(), field, ""); },
            [&] { return Read<std::string>(base->*member); });
    };
    TOVLEN_READ(speaker, text("speaker", &body::Dialog::speaker));
    TOVLEN_READ(portrait, text("portrait", &body::Dialog::portrait));
    TOVLEN_READ(said, text("text", &body::Dialog::text));
    dialog.speaker = std::move(speaker);
    dialog.portrait = std::move(portrait);
    dialog.text = std::move(said);
    if (k.given("replies")) {
        TOVLEN_READ(replies, action_field(k.spec(), "replies", "reply label"));
        for (auto& reply : replies) {
            dialog.replies.push_back(gui::Reply{std::move(reply.id), std::move(reply.label)});
        }
    } else {
        dialog.replies = base->replies;
    }
    if (k.given("style")) {
        TOVLEN_READ(style, read_text_field(k.spec(), "style", ""));
        if (!style.empty() && style != "classic" && style != "novel") {
            return std::unexpected(field_type_error(k.spec(), "style", "\"novel\" or \"classic\""));
        }
        dialog.style = style == "novel" ? 1 : 0;
    } else {
        dialog.style = base->style;
    }
    TOVLEN_READ(stage, k.field<std::vector<gui::Figure>>(
                           "stage",
                           [&] {
                               return read_entries<gui::Figure>(
                                   k.spec(), "stage", [&](int t, std::size_t n) {
                                       return read_stage_figure(lua, t, n);
                                   });
                           },
                           [&] { return Read<std::vector<gui::Figure>>(base->stage); }));
    dialog.stage = std::move(stage);
    return dialog;
}

Read<body::List> read_list(const KindReader& k) {
    lua_State* lua = k.spec().lua;
    const body::List* base = k.patch() ? &k.base<body::List>() : nullptr;
    body::List list;
    TOVLEN_READ(columns, k.field<std::vector<std::string>>(
                             "columns",
                             [&] { return read_string_list_field(k.spec(), "columns", "header"); },
                             [&] { return Read<std::vector<std::string>>(base->columns); }));
    TOVLEN_READ(ranked, k.field<bool>(
                            "ranked", [&] { return read_flag_field(k.spec(), "ranked"); },
                            [&] { return Read<bool>(base->ranked); }));
    TOVLEN_READ(rows, k.field<std::vector<gui::Row>>(
                          "rows",
                          [&] {
                              return read_entries<gui::Row>(
                                  k.spec(), "rows",
                                  [&](int t, std::size_t n) { return read_list_row(lua, t, n); });
                          },
                          [&] { return Read<std::vector<gui::Row>>(base->rows); }));
    list.columns = std::move(columns);
    list.ranked = ranked;
    list.rows = std::move(rows);
    if (k.given("tabs")) {
        TOVLEN_READ(tabs, action_field(k.spec(), "tabs", "tab label"));
        for (auto& t : tabs) list.tabs.push_back(gui::Tab{std::move(t.id), std::move(t.label)});
    } else {
        list.tabs = base->tabs;
    }
    TOVLEN_READ(tab, k.field<std::string>(
                         "tab", [&] { return read_text_field(k.spec(), "tab", ""); },
                         [&] { return Read<std::string>(base->tab); }));
    list.tab = std::move(tab);
    if (!k.given("pinned")) {
        list.pinned = base->pinned;
        return list;
    }
    lua_getfield(lua, k.spec().index, "pinned");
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
        if (!none) return std::unexpected(field_type_error(k.spec(), "pinned", "a row table"));
    }
    return list;
}

Read<morva::gameui::MenuSpec> read_kind(const KindReader& k, std::size_t kind, MenuSpecRead& out) {
    lua_State* lua = k.spec().lua;
    switch (kind) {
        case 0:
            return read_inventory(k, out.actions, out.defaulted);
        case 1:
            return read_shop(k, out.defaulted);
        case 2: {
            TOVLEN_READ(recipes, k.field<std::vector<gui::Recipe>>(
                                     "recipes", [&] { return read_recipes(k.spec(), k.inputs()); },
                                     [&] {
                                         return Read<std::vector<gui::Recipe>>(
                                             k.base<body::Crafting>().recipes);
                                     }));
            return body::Crafting{std::move(recipes)};
        }
        case 3: {
            const body::Choice* base = k.patch() ? &k.base<body::Choice>() : nullptr;
            TOVLEN_READ(required,
                        k.field<bool>(
                            "required", [&] { return read_flag_field(k.spec(), "required"); },
                            [&] { return Read<bool>(base->required); }));
            TOVLEN_READ(cards, k.field<std::vector<gui::Card>>(
                                   "cards",
                                   [&] {
                                       return read_entries<gui::Card>(
                                           k.spec(), "cards", [&](int t, std::size_t n) {
                                               return read_choice_card(lua, t, n);
                                           });
                                   },
                                   [&] { return Read<std::vector<gui::Card>>(base->cards); }));
            return body::Choice{required, std::move(cards)};
        }
        case 4:
            return read_dialog(k);
        case 5:
            return read_list(k);
        case 6: {
            const body::Confirm* base = k.patch() ? &k.base<body::Confirm>() : nullptr;
            const auto text = [&](const char* field, const std::string body::Confirm::*member) {
                return k.field<std::string>(
                    field, [&] { return read_text_field(k.spec(), field, ""); },
                    [&] { return Read<std::string>(base->*member); });
            };
            TOVLEN_READ(text_read, text("text", &body::Confirm::text));
            TOVLEN_READ(yes, text("yes", &body::Confirm::yes));
            TOVLEN_READ(no, text("no", &body::Confirm::no));
            return body::Confirm{std::move(text_read), std::move(yes), std::move(no)};
        }
        default: {
            TOVLEN_READ(items, k.field<std::vector<gui::PanelItem>>(
                                   "items",
                                   [&] {
                                       return read_entries<gui::PanelItem>(
                                           k.spec(), "items", [&](int t, std::size_t n) {
                                               return read_panel_item(lua, t, n);
                                           });
                                   },
                                   [&] {
                                       return Read<std::vector<gui::PanelItem>>(
                                           k.base<body::Panel>().items);
                                   }));
            return body::Panel{std::move(items)};
        }
    }
}

Read<MenuSpecRead> read_spec(lua_State* lua, int index, std::span<const package::ItemDef> items,
                             const IngredientReads* kept, IngredientReads* fresh,
                             const MenuBase* base) {
    // Every text of a menu is refused past the menu's text limit before it is read.
    const SpecTable spec{lua, "the menu", absolute_index(lua, index),
                         morva::gameui::menu_text_limit};
    std::string kind;
    if (!base) {
        TOVLEN_READ(kind_read, read_text_field(spec, "kind", ""));
        kind = std::move(kind_read);
    }
    MenuEntryInputs inputs;
    inputs.items = items;
    inputs.ingredient_reads = kept;
    inputs.fresh = fresh;
    const KindReader reader(spec, base, inputs);
    MenuSpecRead out;
    TOVLEN_READ(title, reader.field<std::string>(
                           "title", [&] { return read_text_field(spec, "title", ""); },
                           [&] { return Read<std::string>(base->title); }));
    out.title = std::move(title);
    std::size_t which = base ? base->spec.index() : kind_names.size();
    for (std::size_t i = 0; !base && i < kind_names.size(); ++i) {
        if (kind == kind_names[i]) which = i;
    }
    if (which == kind_names.size()) {
        return std::unexpected(fmt::format(
            "kind \"{}\" is not a menu kind; use inventory, shop, crafting, choice, dialog, "
            "list, confirm or panel",
            shown_text(kind)));
    }
    TOVLEN_READ(content, read_kind(reader, which, out));
    out.spec = std::move(content);
    return out;
}

}  // namespace

std::expected<MenuSpecRead, std::string> read_menu_spec(
    lua_State* lua, int index, std::string_view api, std::span<const package::ItemDef> items,
    const IngredientReads* kept, IngredientReads* fresh, const MenuBase* base) {
    auto read = read_spec(lua, index, items, kept, fresh, base);
    if (!read) return std::unexpected(api_error(api, read.error()));
    return read;
}

}  // namespace dravo::script
