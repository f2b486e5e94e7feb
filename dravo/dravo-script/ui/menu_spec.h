#pragma once
// The reader of a script's menu spec table: its kind, title and the kind's fields, with every
// list entry read by the menu entry readers.

#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "dravo/dravo-package/item_def.h"
#include "morva/morva-gameui/records.h"

struct lua_State;

namespace dravo::script {

/// A menu's title and content as a script described them.
struct MenuSpecRead {
    std::string title;
    morva::gameui::MenuSpec spec;
};

struct IngredientReads;

/// Reads the menu spec table at `index` for the function `api` ("Ui.open", "Ui.update"); `items`
/// are the game's item definitions, `kept` the reads kept from menus accepted before (by the
/// script state) and `fresh` gets the reads of this menu that may be kept once it is accepted
/// (with neither, every table is read and nothing is kept). The error text starts with `api`
/// and ": ".
std::expected<MenuSpecRead, std::string> read_menu_spec(lua_State* lua, int index,
                                                        std::string_view api,
                                                        std::span<const package::ItemDef> items,
                                                        const IngredientReads* kept = nullptr,
                                                        IngredientReads* fresh = nullptr);

}  // namespace dravo::script
