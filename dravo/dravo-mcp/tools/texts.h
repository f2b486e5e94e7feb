#pragma once
// The fixed texts of the tool catalogue.

#include <string_view>

namespace dravo::mcp_tools {

/// The description `tools/list` shows for a tool; empty for a name that is no tool.
std::string_view tool_description(std::string_view name);

/// The description of one field of an argument record; empty when it has none.
std::string_view field_description(std::string_view record, std::string_view field);

/// The instructions `initialize` carries.
inline constexpr std::string_view server_instructions_text =
    "Tovlen studio: inspect and edit the running game, then validate and playtest it. The "
    "engine draws the UI: declare actions and items, open menus from the server, and fill the "
    "HUD; api_reference has a guide for each.";

}  // namespace dravo::mcp_tools
