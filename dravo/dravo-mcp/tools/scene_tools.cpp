// get_scene, get_entity, get_console and api_reference.

#include "dravo/dravo-agent/reference.h"
#include "dravo/dravo-mcp/tools/bodies.h"
#include "dravo/dravo-studio/doc/doc_json.h"
#include "morva/morva-studio/table_checks.h"

namespace dravo::mcp_tools {

using mcp::Json;
using mcp::ToolResult;

// Replaces the scripts in the document's JSON by their paths, so answers carry no source text;
// read_script delivers that. Parsing runs without exceptions: a failure gives a discarded value,
// which is not an object and which callers have to expect.
Json doc_json_with_script_paths(const studio::StudioDoc& doc) {
    Json value = Json::parse(studio::doc_to_json(doc), nullptr, false);
    if (value.is_object()) {
        Json paths = Json::array();
        for (const auto& [path, source] : doc.scripts) paths.push_back(path);
        value["scripts"] = std::move(paths);
    }
    return value;
}

ToolAnswer get_scene(ToolServer& tools, args::SceneArgs args) {
    auto doc = co_await ask_doc(tools);
    if (!doc) co_return ToolResult::text(doc.error(), true);
    Json scene = doc_json_with_script_paths(*doc);
    if (!scene.is_object()) co_return json_answer(scene);
    Json tables = Json::array();
    for (const auto& table : morva::studio::editable_table_list(*doc)) {
        tables.push_back(Json{{"owner", table.owner ? Json(*table.owner) : Json()},
                              {"pinned", table.pinned},
                              {"rows", table.rows},
                              {"table", table.table}});
    }
    scene["editable_tables"] = std::move(tables);
    // Filters narrow the entities only; the rest of the scene, editable tables included, is
    // returned whole.
    if (auto entities = scene.find("entities");
        entities != scene.end() && entities->is_array() && (args.folder || args.search)) {
        Json kept = Json::array();
        for (Json& entity : *entities) {
            // With both filters given an entity must pass both. One without a string `folder` is
            // dropped as soon as a folder is asked for.
            if (args.folder) {
                const auto folder = entity.find("folder");
                if (folder == entity.end() || !folder->is_string() || *folder != *args.folder) continue;
            }
            if (args.search && !args::json_contains(entity, *args.search)) continue;
            // Moving empties the old element, which is fine because the whole array is replaced
            // after the loop.
            kept.push_back(std::move(entity));
        }
        *entities = std::move(kept);
    }
    co_return json_answer(scene);
}

// Scans the entities in order and answers with the first match. If the document did not parse,
// find yields end and the answer is the same "no entity" text.
ToolAnswer get_entity(ToolServer& tools, args::IdArgs args) {
    auto doc = co_await ask_doc(tools);
    if (!doc) co_return ToolResult::text(doc.error(), true);
    const Json scene = doc_json_with_script_paths(*doc);
    if (const auto entities = scene.find("entities"); entities != scene.end() && entities->is_array()) {
        for (const Json& entity : *entities) {
            const auto id = entity.find("id");
            if (id != entity.end() && id->is_string() && *id == args.id) co_return json_answer(entity);
        }
    }
    co_return ToolResult::text("no entity " + args.id, true);
}

// `since` goes to the studio unchanged, and the `next` that comes back is handed out as `mark`.
ToolAnswer get_console(ToolServer& tools, args::ConsoleArgs args) {
    auto console = co_await ask_console(tools, args.since);
    if (!console) co_return ToolResult::text(console.error(), true);
    co_return json_answer(Json{{"lines", console->lines}, {"mark", console->next}});
}

// Needs no studio round trip, so it works without the tool lock. The view points into `args`,
// which the coroutine frame keeps alive during the call.
ToolAnswer api_reference(ToolServer&, args::TopicArgs args) {
    co_return ToolResult::text(agent::api_reference_text(
        args.topic ? std::optional<std::string_view>(*args.topic) : std::nullopt));
}

}  // namespace dravo::mcp_tools
