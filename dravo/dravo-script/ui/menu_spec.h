#pragma once
// The reader of a script's menu spec table: its kind, title and the kind's fields, with every
// list entry read by the menu entry readers.

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/item_def.h"
#include "morva/morva-gameui/records.h"

struct lua_State;

namespace dravo::script {

/// A menu's title and content as a script described them, with what a later `Ui.update` needs
/// beside them: the inventory menu's own actions and, by entry of the menu's `items`, whether
/// the entry took the menu's default for a field of its own (an inventory item the menu's
/// actions, a shop item the stack's most).
struct MenuSpecRead {
    std::string title;
    morva::gameui::MenuSpec spec;
    std::vector<morva::gameui::ui::Action> actions;
    std::vector<bool> defaulted;
};

/// A menu as last read, where the book and the menu's handle keep it.
struct MenuBase {
    const std::string& title;
    const morva::gameui::MenuSpec& spec;
    const std::vector<morva::gameui::ui::Action>& actions;
    const std::vector<bool>& defaulted;
};

struct IngredientReads;

/// Reads the menu spec table at `index` for the function `api` ("Ui.open", "Ui.update"); `items`
/// are the game's item definitions, `kept` the reads kept from menus accepted before (by the
/// script state) and `fresh` gets the reads of this menu that may be kept once it is accepted
/// (with neither, every table is read and nothing is kept). With `base`, the menu as last read,
/// the table is a patch over it: the fields it gives are read and the others are the base's (a
/// patch never changes the kind). The error text starts with `api` and ": ".
std::expected<MenuSpecRead, std::string> read_menu_spec(lua_State* lua, int index,
                                                        std::string_view api,
                                                        std::span<const package::ItemDef> items,
                                                        const IngredientReads* kept = nullptr,
                                                        IngredientReads* fresh = nullptr,
                                                        const MenuBase* base = nullptr);

}  // namespace dravo::script
