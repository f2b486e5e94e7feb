#pragma once
// The reader of a script's panel table into a panel and its element tree (types and shapes;
// ranges and lengths are the panel book's check), and the writer of one element's own fields
// back into a table.

#include <cstddef>
#include <expected>
#include <string>
#include <vector>

#include "morva/morva-gameui/records.h"

struct lua_State;

namespace dravo::script {

/// Reads the panel table at `index` ("the panel": place, closable, id, title, root).
std::expected<morva::gameui::PanelSpec, std::string> read_panel_spec(lua_State* lua, int index);

/// Reads the element table at `index` at level `depth` (the root is 1) with its children;
/// `count` counts every element the whole read visits.
std::expected<morva::gameui::PanelElement, std::string> read_panel_element(lua_State* lua,
                                                                           int index,
                                                                           std::size_t depth,
                                                                           std::size_t& count);

/// Reads the element's own fields of the table at `index` (no children, no limits).
std::expected<morva::gameui::PanelElement, std::string> read_element_fields(lua_State* lua,
                                                                            int index);

/// Reads the `children` of the table at `index`, each child at `depth` + 1.
std::expected<std::vector<morva::gameui::PanelElement>, std::string> read_panel_children(
    lua_State* lua, int index, std::size_t depth, std::size_t& count);

/// Pushes a new table holding the element's own fields in their script form.
void write_panel_element(lua_State* lua, const morva::gameui::PanelElement& element);

}  // namespace dravo::script
