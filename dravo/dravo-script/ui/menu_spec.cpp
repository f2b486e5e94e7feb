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

// A name's place in this list is the kind's number everywhere below: `read_spec` searches for the
// name, `read_kind` switches on its place, and a patch takes the number from the index of the
// base's variant. The names, the variant's alternatives and the switch cases therefore have to
// stay in the same order.
constexpr const auto& kind_names = gui::menu_kind_names;

// Pushes the field and reads it by its absolute index, then pops it whether the read succeeded or
// not, so the stack is as before in both cases and a refusal travels only in the result.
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
    // Keeps references to the spec and the inputs and copies neither, so both must outlive the
    // reader; in `read_spec` they are locals declared before it.
    KindReader(const SpecTable& spec, const MenuBase* base, MenuEntryInputs& inputs)
        : spec_(spec), base_(base), inputs_(inputs) {}

    /// Whether the field is read: always for a whole menu, when the patch gives it otherwise.
    bool given(const char* field) const {
        // A whole menu counts even a missing field as given, so that its reader supplies the
        // default. The branches that take a value from the base run only when this function
        // returned false, thus only with a base, which is why they follow its pointer unchecked.
        if (!base_) return true;
        // In a patch nil is the same as absent: `{title = nil}` leaves the title as it was. To
        // clear a field the patch must give some other value, such as an empty text or an empty
        // list.
        lua_getfield(spec_.lua, spec_.index, field);
        const bool present = !lua_isnil(spec_.lua, -1);
        lua_pop(spec_.lua, 1);
        return present;
    }

    /// `field` read by `read`, or the base's value `kept` when the patch leaves it out.
    template <class T, class Reader, class Kept>
    Read<T> field(const char* field, Reader read, Kept kept) const {
        // Just one of the two callables runs. That matters because `kept` follows a pointer that
        // is null for a whole menu, so the base's value has to be fetched inside the callable and
        // not before the call.
        if (given(field)) return read();
        return kept();
    }

    /// A text field (empty by default), or the base's `kept`.
    Read<std::string> text(const char* name, const std::string* kept) const {
        return field<std::string>(
            name, [&] { return read_text_field(spec_, name, ""); },
            [&] { return Read<std::string>(*kept); });
    }

    /// A flag field, or the base's `kept`.
    Read<bool> flag(const char* name, const bool* kept) const {
        return field<bool>(
            name, [&] { return read_flag_field(spec_, name); }, [&] { return Read<bool>(*kept); });
    }

    /// A list field of entries, each read by `reader(lua, index, n)`, or the base's `kept`.
    template <class T, class Reader>
    Read<std::vector<T>> entries(const char* name, Reader reader,
                                 const std::vector<T>* kept) const {
        return field<std::vector<T>>(
            name,
            [&] {
                // The wrapper hands the Lua state to entry readers that need nothing else. Readers
                // that also take the shared inputs (inventory items, shop items, recipes) don't
                // fit this shape and are called by their own kind's code.
                return read_entries<T>(
                    spec_, name, [&](int t, std::size_t n) { return reader(spec_.lua, t, n); });
            },
            [&] { return Read<std::vector<T>>(*kept); });
    }

    // Needs a patch, as the base is followed with no check. `Body` matches the alternative the
    // base holds because `read_spec` takes a patch's kind from the base's own index; with another
    // type `std::get` would throw.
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
    // The menu's actions are settled before the items, since `read_inventory_item` gives them to
    // an entry that has none of its own. Read the other way round, such entries would get an empty
    // list.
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
        // The entry reader filled these flags while the items were read, so they belong to the new
        // list and replace the base's flags together with it.
        defaulted = std::move(inputs.defaulted);
    } else {
        out.items = k.base<body::Inventory>().items;
        defaulted = k.menu_base()->defaulted;
        // With flags {true, false} and a patch that gives only `actions`, the first item takes the
        // new actions and the second keeps its own. Without new actions nothing runs, as the
        // copied items already hold the right ones. Both sizes bound the loop because the flags
        // may be fewer than the items.
        for (std::size_t i = 0; new_actions && i < out.items.size() && i < defaulted.size(); ++i) {
            if (defaulted[i]) out.items[i].actions = inputs.actions;
        }
    }
    // The actions are handed out beside the body because a later patch needs them as its base:
    // items given then without their own actions fall back to these.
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
    // The stack flag comes before the items because `read_shop_item` gets it through the inputs,
    // to choose the `max` of an entry that gives none.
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
        // A patch that gives only `stack` changes the `max` of the items that had taken the
        // default. With flags {true, false} the first item gets the new stack's most, while the
        // second, say with its own `max` of 5, stays at 5.
        for (std::size_t i = 0; new_stack && i < out.items.size() && i < defaulted.size(); ++i) {
            if (defaulted[i]) out.items[i].max = shop_default_max(inputs.stack);
        }
    }
    // For a whole menu the pointer passed here is null; `KindReader` then reads the field and
    // never follows it. The other kinds use the same pattern.
    TOVLEN_READ(currency, k.text("currency", base ? &base->currency : nullptr));
    out.currency = std::move(currency);
    TOVLEN_READ(odds, k.entries("odds", read_odds_entry, base ? &base->odds : nullptr));
    out.odds = std::move(odds);
    return out;
}

// The fields are read in a fixed order and the first refusal ends the read, so a spec with several
// mistakes reports just the earliest in this order.
Read<body::Dialog> read_dialog(const KindReader& k) {
    const body::Dialog* base = k.patch() ? &k.base<body::Dialog>() : nullptr;
    body::Dialog dialog;
    TOVLEN_READ(speaker, k.text("speaker", base ? &base->speaker : nullptr));
    TOVLEN_READ(portrait, k.text("portrait", base ? &base->portrait : nullptr));
    TOVLEN_READ(said, k.text("text", base ? &base->text : nullptr));
    dialog.speaker = std::move(speaker);
    dialog.portrait = std::move(portrait);
    dialog.text = std::move(said);
    if (k.given("replies")) {
        TOVLEN_READ(replies, action_field(k.spec(), "replies", "reply label"));
        // Replies are written like actions in the spec; their id and label move over into the
        // dialog's own type.
        for (auto& reply : replies) {
            dialog.replies.push_back(gui::Reply{std::move(reply.id), std::move(reply.label)});
        }
    } else {
        dialog.replies = base->replies;
    }
    if (k.given("style")) {
        TOVLEN_READ(style, read_text_field(k.spec(), "style", ""));
        // A missing style, an empty one and "classic" all give 0, and "novel" gives 1. The
        // comparison is exact, so "Novel" is refused.
        if (!style.empty() && style != "classic" && style != "novel") {
            return std::unexpected(field_type_error(k.spec(), "style", "\"novel\" or \"classic\""));
        }
        dialog.style = style == "novel" ? 1 : 0;
    } else {
        dialog.style = base->style;
    }
    TOVLEN_READ(stage, k.entries("stage", read_stage_figure, base ? &base->stage : nullptr));
    dialog.stage = std::move(stage);
    return dialog;
}

Read<body::List> read_list(const KindReader& k) {
    lua_State* lua = k.spec().lua;
    const body::List* base = k.patch() ? &k.base<body::List>() : nullptr;
    body::List list;
    // Headers are plain strings, while `entries` refuses list items that aren't tables, so this
    // list goes through `field` with a string list reader.
    TOVLEN_READ(columns, k.field<std::vector<std::string>>(
                             "columns",
                             [&] { return read_string_list_field(k.spec(), "columns", "header"); },
                             [&] { return Read<std::vector<std::string>>(base->columns); }));
    TOVLEN_READ(ranked, k.flag("ranked", base ? &base->ranked : nullptr));
    TOVLEN_READ(rows, k.entries("rows", read_list_row, base ? &base->rows : nullptr));
    list.columns = std::move(columns);
    list.ranked = ranked;
    list.rows = std::move(rows);
    if (k.given("tabs")) {
        TOVLEN_READ(tabs, action_field(k.spec(), "tabs", "tab label"));
        for (auto& t : tabs) list.tabs.push_back(gui::Tab{std::move(t.id), std::move(t.label)});
    } else {
        list.tabs = base->tabs;
    }
    TOVLEN_READ(tab, k.text("tab", base ? &base->tab : nullptr));
    list.tab = std::move(tab);
    // Only a patch can get here with the field left out, so the base exists and its row, or its
    // lack of one, carries over.
    if (!k.given("pinned")) {
        list.pinned = base->pinned;
        return list;
    }
    lua_getfield(lua, k.spec().index, "pinned");
    const int pinned_at = lua_gettop(lua);
    const int type = lua_type(lua, pinned_at);
    if (type == LUA_TTABLE) {
        // The result is held while the table is popped, so that the stack is level on the refusal
        // path too.
        auto pinned = read_pinned_spec(lua, pinned_at);
        lua_pop(lua, 1);
        if (!pinned) return std::unexpected(std::move(pinned.error()));
        list.pinned = std::move(*pinned);
    } else {
        // Both nil and false mean no pinned row. A whole menu usually gets here with nil; a patch
        // needs `pinned = false` to take the row away, as nil would leave the base's in place.
        // This is worked out before the pop, while the index still points at the value.
        const bool none =
            type == LUA_TNIL || (type == LUA_TBOOLEAN && !lua_toboolean(lua, pinned_at));
        lua_pop(lua, 1);
        if (!none) return std::unexpected(field_type_error(k.spec(), "pinned", "a row table"));
    }
    return list;
}

// `kind` is a place in `kind_names`. Only the inventory and the shop write to `out` here; for the
// other kinds its actions and flags stay empty.
Read<morva::gameui::MenuSpec> read_kind(const KindReader& k, std::size_t kind, MenuSpecRead& out) {
    switch (kind) {
        case 0:
            return read_inventory(k, out.actions, out.defaulted);
        case 1:
            return read_shop(k, out.defaulted);
        case 2: {
            // Recipes go through `field` and not `entries` because `read_recipes` takes the shared
            // inputs, which hold the item definitions and the kept ingredient reads.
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
            TOVLEN_READ(required, k.flag("required", base ? &base->required : nullptr));
            TOVLEN_READ(cards, k.entries("cards", read_choice_card, base ? &base->cards : nullptr));
            return body::Choice{required, std::move(cards)};
        }
        case 4:
            return read_dialog(k);
        case 5:
            return read_list(k);
        case 6: {
            const body::Confirm* base = k.patch() ? &k.base<body::Confirm>() : nullptr;
            // Texts left out of a whole menu come through as empty; no default wording for the
            // buttons is filled in here.
            TOVLEN_READ(text_read, k.text("text", base ? &base->text : nullptr));
            TOVLEN_READ(yes, k.text("yes", base ? &base->yes : nullptr));
            TOVLEN_READ(no, k.text("no", base ? &base->no : nullptr));
            return body::Confirm{std::move(text_read), std::move(yes), std::move(no)};
        }
        // Stands for the last kind, panel, number 7. An unknown name doesn't end up here, as
        // `read_spec` refuses it first.
        default: {
            const body::Panel* base = k.patch() ? &k.base<body::Panel>() : nullptr;
            TOVLEN_READ(items, k.entries("items", read_panel_item, base ? &base->items : nullptr));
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
    // Read only for a whole menu. A `kind` field in a patch is neither read nor refused, and the
    // base's kind stays.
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
    TOVLEN_READ(title, reader.text("title", base ? &base->title : nullptr));
    out.title = std::move(title);
    // The number of names serves as "not found". "choice" sets 3, whereas "Shop" matches nothing
    // and leaves the value at the end, as does a missing kind, which reads as an empty text.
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

// The readers below give bare message texts, and the function's name is put in front here, once,
// for all of them.
std::expected<MenuSpecRead, std::string> read_menu_spec(
    lua_State* lua, int index, std::string_view api, std::span<const package::ItemDef> items,
    const IngredientReads* kept, IngredientReads* fresh, const MenuBase* base) {
    auto read = read_spec(lua, index, items, kept, fresh, base);
    if (!read) return std::unexpected(api_error(api, read.error()));
    return read;
}

}  // namespace dravo::script
