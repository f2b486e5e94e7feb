// list_scripts, read_script, write_script and delete_script: reads of the studio document and
// script edits through the edit operation.

#include "dravo/dravo-mcp/edit.h"
#include "dravo/dravo-mcp/tools/bodies.h"

namespace dravo::mcp_tools {

using mcp::ToolResult;

namespace {

// Builds the one op that both script edits share. A null `source` leaves the member out, which is
// how delete_script asks for removal; an empty string is still written as a source.
json::Value script_op(const std::string& path, const std::string* source) {
    json::Object members;
    members.push_back(json::Member{"op", {}, json::Value(std::string("set_script"))});
    members.push_back(json::Member{"path", {}, json::Value(path)});
    if (source) members.push_back(json::Member{"source", {}, json::Value(*source)});
    return json::Value(std::move(members));
}

}  // namespace

ToolAnswer list_scripts(ToolServer& tools) {
    auto doc = co_await ask_doc(tools);
    if (!doc) co_return ToolResult::text(doc.error(), true);
    mcp::Json paths = mcp::Json::array();
    for (const auto& [path, source] : doc->scripts) paths.push_back(path);
    co_return json_answer(paths);
}

// Matches the path exactly and returns the source as plain text, not as a JSON string, so nothing
// in it is escaped.
ToolAnswer read_script(ToolServer& tools, args::PathArgs args) {
    auto doc = co_await ask_doc(tools);
    if (!doc) co_return ToolResult::text(doc.error(), true);
    const auto found = doc->scripts.find(args.path);
    if (found != doc->scripts.end()) co_return ToolResult::text(found->second);
    std::string missing = "no script ";
    missing += args.path;
    co_return ToolResult::text(std::move(missing), true);
}

// Sends the op without fetching the document first, so creating and overwriting take the same path
// here.
ToolAnswer write_script(ToolServer& tools, args::ScriptArgs args) {
    std::vector<json::Value> ops;
    ops.push_back(script_op(args.path, &args.source));
    co_return co_await apply_ops(tools, ops);
}

// Does not check that the script exists; the outcome is whatever apply_ops answers.
ToolAnswer delete_script(ToolServer& tools, args::PathArgs args) {
    std::vector<json::Value> ops;
    ops.push_back(script_op(args.path, nullptr));
    co_return co_await apply_ops(tools, ops);
}

}  // namespace dravo::mcp_tools
