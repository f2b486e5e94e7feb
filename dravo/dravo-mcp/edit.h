#pragma once
// The edit operation of the tools: studio ops sent one round trip each, in order, stopping at the
// first refusal; after a script edit the reload lines of the console join the answer. Also the
// history steps (undo, redo).

#include <boost/asio/awaitable.hpp>
#include <optional>
#include <vector>

#include "dravo/dravo-mcp/ask.h"
#include "lib/json/value.h"

namespace dravo::mcp_tools {

/// "applied {} ops", "applied {} of {} ops; op {} was refused: {}" and the other answers of an
/// edit, with its error flag.
boost::asio::awaitable<mcp::ToolResult> apply_ops(ToolServer& tools,
                                                  const std::vector<json::Value>& ops);

/// Undo (`undo` true) or redo of the studio's shared history.
boost::asio::awaitable<mcp::ToolResult> step_history(ToolServer& tools, bool undo);

/// Whether a console line tells of a reload, and whether it makes the answer an error.
struct ReloadLine {
    bool shown = false;
    bool error = false;
};
ReloadLine classify_reload_line(std::string_view line);

}  // namespace dravo::mcp_tools
