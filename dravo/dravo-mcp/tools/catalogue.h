#pragma once
// The tool catalogue: nineteen tools, each with its name, description and input schema, and the
// call entry that decodes a call's arguments, takes the tool lock (every tool but
// `api_reference`) and runs the tool's body.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dravo/dravo-mcp/ask.h"

namespace dravo::mcp_tools {

struct ToolEntry {
    std::string name;
    std::string_view description;
    mcp::Json input_schema;
    std::function<boost::asio::awaitable<mcp::CallOutcome>(const mcp::Json& arguments)> call;
};

/// Every tool, sorted by name.
std::vector<ToolEntry> tool_entries(std::shared_ptr<ToolServer> tools);

/// The `tools` array of `tools/list`: `name`, `description`, `inputSchema` of each.
mcp::OrderedJson tool_list(const std::vector<ToolEntry>& entries);

/// The MCP server of the tools, with this program's name and version and its instructions.
std::shared_ptr<const mcp::Server> build_tool_router(std::shared_ptr<ToolServer> tools);

}  // namespace dravo::mcp_tools
