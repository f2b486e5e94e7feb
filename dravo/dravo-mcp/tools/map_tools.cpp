// get_map and edit_map: the studio document's tile maps as text, and map ops sent to the studio
// as one set_map edit through the edit operation.

#include "dravo/dravo-mcp/edit.h"
#include "dravo/dravo-mcp/maps/ops.h"
#include "dravo/dravo-mcp/maps/view.h"
#include "dravo/dravo-mcp/tools/bodies.h"
#include "dravo/dravo-studio/doc/op_json.h"
#include "lib/json/reader.h"

namespace dravo::mcp_tools {

using mcp::ToolResult;

// Without a map argument the answer is the summaries of all maps; with one it is that map's view,
// or the reason there is none.
ToolAnswer get_map(ToolServer& tools, args::MapArgs args) {
    auto doc = co_await ask_doc(tools);
    if (!doc) co_return ToolResult::text(doc.error(), true);
    if (!args.map) co_return json_answer(map_summaries(doc->maps));
    auto view = map_view(doc->maps, *args.map, stock_tile_names());
    if (!view) co_return ToolResult::text(view.error(), true);
    co_return json_answer(*view);
}

// Works out the new map from a freshly fetched document and sends it as a single op. If any step
// before the sending fails, the studio gets no edit.
ToolAnswer edit_map(ToolServer& tools, args::EditMapArgs args) {
    auto doc = co_await ask_doc(tools);
    if (!doc) co_return ToolResult::text(doc.error(), true);
    auto edit = apply_map_ops(doc->maps, args.map, args.ops, stock_tile_names());
    if (!edit) co_return ToolResult::text(edit.error(), true);
    // Goes through text because the typed op has to become the json::Value that apply_ops takes.
    auto op = json::parse(studio::op_to_json(studio::StudioOp{std::move(edit->op)}));
    if (!op) co_return ToolResult::text("the map is too deep to send: " + op.error().message, true);
    std::vector<json::Value> ops;
    ops.push_back(std::move(*op));
    ToolResult answer = co_await apply_ops(tools, ops);
    // Warnings join the first text item, whatever apply_ops answered. The check skips an answer
    // that is empty or does not start with text.
    if (!answer.content.empty() && answer.content.front().contains("text")) {
        std::string text = answer.content.front()["text"].get<std::string>();
        for (const std::string& warning : edit->warnings) text += "\n" + warning;
        answer.content.front()["text"] = std::move(text);
    }
    co_return answer;
}

}  // namespace dravo::mcp_tools
