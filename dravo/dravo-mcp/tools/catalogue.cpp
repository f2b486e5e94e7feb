/*
 * Binds tool names to their bodies and builds an MCP server from the result. with_args and
 * without_args wrap a body in a coroutine that decodes, locks and runs it; tool_entries gathers
 * the wrapped bodies in name order. build_tool_router then derives both the published list and the
 * dispatch from one shared vector, so the two agree. Ownership follows the same path: the server's
 * closure holds the entries, and each entry holds the ToolServer.
 */
#include "dravo/dravo-mcp/tools/catalogue.h"

#include <algorithm>

#include "dravo/dravo-mcp/tools/bodies.h"
#include "dravo/dravo-mcp/tools/texts.h"

namespace dravo::mcp_tools {

namespace asio = boost::asio;
using namespace args;

namespace {

constexpr std::string_view program_name = "tovlen-cli";
constexpr std::string_view program_version = "0.1.0";

// Wraps a body that takes a decoded record. The schema and the decoding both come from Record, so
// what a client is told matches what is parsed.
template <class Record>
ToolEntry with_args(std::shared_ptr<ToolServer> tools, std::string name,
                    ToolAnswer (*body)(ToolServer&, Record), bool lock = true) {
    // The coroutine reaches these captures through the closure itself, so the entry must outlive
    // every call in flight.
    auto call = [tools, body, lock](const mcp::Json& arguments) -> asio::awaitable<mcp::CallOutcome> {
        // Decoding comes before the lock, so malformed arguments are answered without waiting for
        // a running tool.
        auto record = decode_args<Record>(arguments);
        if (!record) {
            co_return std::unexpected(mcp::RpcError{
                mcp::code::invalid_params, "failed to deserialize parameters: " + record.error(), {}});
        }
        // The optional lets an unlocked tool skip the wait. When taken, the guard stays in the
        // coroutine frame until the body has finished, across all of its suspensions.
        std::optional<mcp::AsyncMutex::Guard> guard;
        if (lock) guard.emplace(co_await tools->tool_lock.lock());
        co_return co_await body(*tools, std::move(*record));
    };
    // Looked up before `name` is moved into the entry below.
    const std::string_view description = tool_description(name);
    return ToolEntry{std::move(name), description, input_schema_for<Record>(), std::move(call)};
}

// Counterpart for bodies without parameters: whatever arguments arrive are ignored, and the lock
// is taken on each call.
ToolEntry without_args(std::shared_ptr<ToolServer> tools, std::string name,
                       ToolAnswer (*body)(ToolServer&)) {
    auto call = [tools, body](const mcp::Json&) -> asio::awaitable<mcp::CallOutcome> {
        auto guard = co_await tools->tool_lock.lock();
        co_return co_await body(*tools);
    };
    const std::string_view description = tool_description(name);
    return ToolEntry{std::move(name), description, empty_input_schema(), std::move(call)};
}

}  // namespace

std::vector<ToolEntry> tool_entries(std::shared_ptr<ToolServer> tools) {
    std::vector<ToolEntry> entries;
    entries.push_back(with_args<SceneArgs>(tools, "get_scene", get_scene));
    entries.push_back(with_args<IdArgs>(tools, "get_entity", get_entity));
    entries.push_back(without_args(tools, "list_blocks", list_blocks));
    // Runs unlocked because its body never touches the ToolServer.
    entries.push_back(with_args<TopicArgs>(tools, "api_reference", api_reference, false));
    entries.push_back(without_args(tools, "list_scripts", list_scripts));
    entries.push_back(with_args<PathArgs>(tools, "read_script", read_script));
    entries.push_back(without_args(tools, "list_images", list_images));
    entries.push_back(with_args<ImageArgs>(tools, "view_image", view_image));
    entries.push_back(with_args<ConsoleArgs>(tools, "get_console", get_console));
    entries.push_back(with_args<EditArgs>(tools, "edit", edit));
    entries.push_back(with_args<LayoutArgs>(tools, "place_stock_layout", place_stock_layout));
    entries.push_back(with_args<ScriptArgs>(tools, "write_script", write_script));
    entries.push_back(with_args<PathArgs>(tools, "delete_script", delete_script));
    entries.push_back(without_args(tools, "undo", undo));
    entries.push_back(without_args(tools, "redo", redo));
    entries.push_back(without_args(tools, "validate", validate));
    entries.push_back(with_args<PlaytestArgs>(tools, "playtest", playtest));
    entries.push_back(with_args<MapArgs>(tools, "get_map", get_map));
    entries.push_back(with_args<EditMapArgs>(tools, "edit_map", edit_map));
    // Registration order above is therefore free; "edit" sorts before "edit_map".
    std::sort(entries.begin(), entries.end(),
              [](const ToolEntry& a, const ToolEntry& b) { return a.name < b.name; });
    return entries;
}

mcp::OrderedJson tool_list(const std::vector<ToolEntry>& entries) {
    mcp::OrderedJson list = mcp::OrderedJson::array();
    for (const ToolEntry& entry : entries) {
        // The schema is held in the other JSON type, so it crosses over as text.
        list.push_back(mcp::OrderedJson{{"name", entry.name},
                                        {"description", entry.description},
                                        {"inputSchema", mcp::OrderedJson::parse(entry.input_schema.dump())}});
    }
    return list;
}

std::shared_ptr<const mcp::Server> build_tool_router(std::shared_ptr<ToolServer> tools) {
    auto entries = std::make_shared<const std::vector<ToolEntry>>(tool_entries(std::move(tools)));
    auto server = std::make_shared<mcp::Server>();
    server->name = program_name;
    server->version = program_version;
    server->instructions = server_instructions_text;
    server->tools = tool_list(*entries);
    // `name` and `arguments` are taken by value, so the coroutine frame owns them while the entry
    // works on a reference. An unknown name gives nullopt, leaving the reply to the caller.
    server->call = [entries](std::string name, mcp::Json arguments)
        -> asio::awaitable<std::optional<mcp::CallOutcome>> {
        for (const ToolEntry& entry : *entries) {
            if (entry.name == name) co_return co_await entry.call(arguments);
        }
        co_return std::nullopt;
    };
    return server;
}

}  // namespace dravo::mcp_tools
