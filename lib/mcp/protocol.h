#pragma once
// The MCP request handling of one session: the protocol-version rules (the versions this server
// speaks, the `initialize` handshake, per-request `_meta`), the answers of `initialize`,
// `server/discover`, `ping`, `tools/list` and `tools/call`, and the default answers of every
// other method. Tools are supplied by the caller; this layer knows nothing of what they do.

#include <array>
#include <boost/asio/awaitable.hpp>
#include <expected>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace mcp {

using Json = nlohmann::json;              ///< members in byte order of their keys
using OrderedJson = nlohmann::ordered_json;  ///< members in the order written

/// The versions spoken, oldest first; the last is the server's own.
inline constexpr std::array<std::string_view, 5> supported_protocol_versions = {
    "2024-11-05", "2025-03-26", "2025-06-18", "2025-11-25", "2026-07-28"};
/// The first version whose clients send per-request metadata instead of a handshake.
inline constexpr std::string_view meta_protocol_version = "2026-07-28";
inline constexpr std::string_view meta_version_key = "io.modelcontextprotocol/protocolVersion";
inline constexpr std::string_view meta_capabilities_key =
    "io.modelcontextprotocol/clientCapabilities";

/// JSON-RPC error codes of this layer.
namespace code {
inline constexpr int invalid_request = -32600;
inline constexpr int method_not_found = -32601;
inline constexpr int invalid_params = -32602;
inline constexpr int missing_capability = -32021;
inline constexpr int unsupported_version = -32022;
}  // namespace code

/// A JSON-RPC error answer.
struct RpcError {
    int code = 0;
    std::string message;
    std::optional<Json> data;
};

/// What a tool call gives back: its content items and its error flag.
struct ToolResult {
    std::vector<Json> content;
    bool is_error = false;

    /// One text item.
    static ToolResult text(std::string text, bool is_error = false);
};

using CallOutcome = std::expected<ToolResult, RpcError>;

/// The server's identity and what it offers; shared by every session.
struct Server {
    std::string name;
    std::string version;
    std::string instructions;
    /// The `tools` array of `tools/list`, sorted by name.
    OrderedJson tools = OrderedJson::array();
    /// Runs one tool call: none when no tool has the name. `arguments` is null when absent.
    std::function<boost::asio::awaitable<std::optional<CallOutcome>>(std::string name,
                                                                      Json arguments)>
        call;
};

/// The agreed version of an `initialize` that asked for `requested`.
std::string negotiate_protocol_version(std::string_view requested);

/// True for one of the supported versions.
bool is_supported_version(std::string_view version);

/// One session's handling: it keeps the client's `initialize` parameters.
class Session {
  public:
    explicit Session(std::shared_ptr<const Server> server) : server_(std::move(server)) {}

    /// The answer of one request (an object with `method` and `id`): a `result` or an `error`
    /// object with the request's id. Notifications are not passed here.
    boost::asio::awaitable<OrderedJson> answer(Json request);

  private:
    boost::asio::awaitable<std::expected<OrderedJson, RpcError>> dispatch(const Json& request);

    std::shared_ptr<const Server> server_;
    std::optional<Json> client_info_;
};

/// Whether `message` is one JSON-RPC message, and which kind.
enum class MessageKind { request, notification, response };
std::expected<MessageKind, std::string> message_kind(const Json& message);

/// One POST body read as a JSON-RPC message.
struct Message {
    Json json;
    MessageKind kind = MessageKind::request;
};

/// Reads a POST body with the strict JSON reader (one value, at most 127 levels of arrays and
/// objects) and then `message_kind`; the failure is the reader's text with its place ("expected
/// value at line 1 column 1", "recursion limit exceeded at line 1 column 128") or
/// `message_kind`'s.
std::expected<Message, std::string> read_message(std::string_view body);

}  // namespace mcp
