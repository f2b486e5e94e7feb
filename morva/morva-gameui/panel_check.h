#pragma once
// The layout limits of a custom panel (ids, sizes, positions, which kinds hold children, text
// lengths, bars and rings, keys, drag groups) and the search of an element by id. Panel texts
// count characters; ids count bytes.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "morva/morva-gameui/records.h"

namespace morva::gameui {

/// Most elements in one panel.
inline constexpr std::size_t panel_element_limit = 200;
/// Deepest nesting of a panel tree (levels, the root is level 1).
inline constexpr std::size_t panel_depth_limit = 8;
/// Longest panel text (characters).
inline constexpr std::size_t panel_text_limit = 200;
/// Longest panel or element id (bytes).
inline constexpr std::size_t panel_id_limit = 32;

/// None when the panel passes, else the refusal text of the first rule it breaks (pre-order).
std::optional<std::string> check_panel(const PanelSpec& panel);

/// What `check_panel` says of a valid panel of place `place` in which only this element's own
/// fields changed (its id and children as they were): its sizes, placement, the children rule
/// and its kind's rules; the panel-wide counts and ids need no second look.
std::optional<std::string> check_panel_element_fields(const PanelElement& element,
                                                      std::uint8_t place);

/// The path of the first element in pre-order whose id is `id`; none for an empty id.
std::optional<ElementPath> find_element_path(const PanelElement& root, std::string_view id);

/// Each id of the tree with the path `find_element_path` gives for it (empty ids left out).
std::map<std::string, ElementPath, std::less<>> element_paths(const PanelElement& root);

/// The element at `path` from `root`; null when an index runs past a child list.
const PanelElement* element_at(const PanelElement& root, const ElementPath& path);
PanelElement* element_at(PanelElement& root, const ElementPath& path);

/// The first element in pre-order whose id is `id`; null for an empty id or none.
const PanelElement* find_element(const PanelElement& root, std::string_view id);

}  // namespace morva::gameui
