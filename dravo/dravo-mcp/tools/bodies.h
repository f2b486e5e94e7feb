#pragma once
// The tools' bodies: each runs with its decoded arguments, holding the tool lock (all but
// `api_reference`, which the catalogue runs without it), and answers one tool result.

#include <boost/asio/awaitable.hpp>

#include "dravo/dravo-mcp/ask.h"
#include "dravo/dravo-mcp/tools/args.h"

namespace dravo::mcp_tools {

using ToolAnswer = boost::asio::awaitable<mcp::ToolResult>;

// The scene, one entity, the console and the reference.
ToolAnswer get_scene(ToolServer& tools, args::SceneArgs args);
ToolAnswer get_entity(ToolServer& tools, args::IdArgs args);
ToolAnswer get_console(ToolServer& tools, args::ConsoleArgs args);
ToolAnswer api_reference(ToolServer& tools, args::TopicArgs args);

// Scripts.
ToolAnswer list_scripts(ToolServer& tools);
ToolAnswer read_script(ToolServer& tools, args::PathArgs args);
ToolAnswer write_script(ToolServer& tools, args::ScriptArgs args);
ToolAnswer delete_script(ToolServer& tools, args::PathArgs args);

// Edits (edit.h has the edit operation they share).
ToolAnswer edit(ToolServer& tools, args::EditArgs args);
ToolAnswer undo(ToolServer& tools);
ToolAnswer redo(ToolServer& tools);
ToolAnswer place_stock_layout(ToolServer& tools, args::LayoutArgs args);

// The engine's blocks (blocks.h has their JSON forms).
ToolAnswer list_blocks(ToolServer& tools);

// Tile maps (maps/ has the view and the ops).
ToolAnswer get_map(ToolServer& tools, args::MapArgs args);
ToolAnswer edit_map(ToolServer& tools, args::EditMapArgs args);

// The game's images (images.h has the work).
ToolAnswer list_images(ToolServer& tools);
ToolAnswer view_image(ToolServer& tools, args::ImageArgs args);

// Checks (check.h has the check itself).
ToolAnswer validate(ToolServer& tools);
ToolAnswer playtest(ToolServer& tools, args::PlaytestArgs args);

/// The scene document: the studio document's JSON with its scripts as their sorted paths.
mcp::Json doc_json_with_script_paths(const studio::StudioDoc& doc);

}  // namespace dravo::mcp_tools
