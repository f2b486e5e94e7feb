#pragma once
// The tools' argument records: their fields, the input schema each shows in `tools/list` and
// the decoding of a call's `arguments` into a record, with the reason of the first field that
// does not fit ("missing field `id`", "invalid type: integer `7`, expected a string" ...).

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "lib/json/value.h"
#include "lib/mcp/protocol.h"

namespace dravo::mcp_tools::args {

struct SceneArgs {
    std::optional<std::string> folder;
    std::optional<std::string> search;
};
struct IdArgs {
    std::string id;
};
struct PathArgs {
    std::string path;
};
struct ScriptArgs {
    std::string path;
    std::string source;
};
struct EditArgs {
    std::vector<json::Value> ops;
};
struct ImageArgs {
    std::string path;
    std::optional<std::uint32_t> frame_width;
    std::optional<std::uint32_t> frame_height;
};
struct ConsoleArgs {
    std::optional<std::uint64_t> since;
};
struct TopicArgs {
    std::optional<std::string> topic;
};
struct PlaytestArgs {
    std::optional<std::uint64_t> players;
    std::optional<std::uint32_t> seconds;
    std::optional<std::uint64_t> seed;
};
struct MapArgs {
    std::optional<std::string> map;
};
struct EditMapArgs {
    std::string map;
    std::vector<json::Value> ops;
};
struct LayoutArgs {
    std::string layout;
    std::string instance;
    std::array<double, 3> position{};
    double yaw = 0.0;
};

/// The input schema of a record.
template <class Record>
mcp::Json input_schema_for();

/// The record of `arguments` (null when the call has none), or the reason it does not fit.
template <class Record>
std::expected<Record, std::string> decode_args(const mcp::Json& arguments);

/// The schema of the tools that take no arguments: `{"properties":{},"type":"object"}`.
mcp::Json empty_input_schema();

/// Whether the compact JSON text of `value` (members in byte order) holds `text`.
bool json_contains(const mcp::Json& value, std::string_view text);

}  // namespace dravo::mcp_tools::args
