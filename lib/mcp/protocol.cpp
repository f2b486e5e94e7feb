/*
 * Turns a body into a classified JSON-RPC message and answers requests for one session.
 * `read_message` parses and classifies; `Session::answer` wraps what `dispatch` returns into a
 * reply with the request's id. `dispatch` handles `initialize` by itself and puts every other
 * method through `request_facts`, which settles the protocol version from the request's `_meta` or
 * from what `initialize` stored. The session's memory between requests is `client_info_`, so the
 * same method can be answered differently before and after `initialize`.
 */
#include "lib/mcp/protocol.h"

#include <algorithm>

#include "lib/json/document.h"

namespace mcp {

namespace asio = boost::asio;

ToolResult ToolResult::text(std::string text, bool is_error) {
    return ToolResult{{Json{{"text", std::move(text)}, {"type", "text"}}}, is_error};
}

bool is_supported_version(std::string_view version) {
    return std::find(supported_protocol_versions.begin(), supported_protocol_versions.end(),
                     version) != supported_protocol_versions.end();
}

// Versions are compared as text, which for year-month-day strings is also date order. Versions
// from `meta_protocol_version` on are not agreed to here, even when supported. An unknown, too new
// or empty request gets the last listed version below that bound, so the order of the list
// matters.
std::string negotiate_protocol_version(std::string_view requested) {
    if (requested < meta_protocol_version && is_supported_version(requested)) {
        return std::string(requested);
    }
    std::string_view best;
    for (const std::string_view version : supported_protocol_versions) {
        if (version < meta_protocol_version) best = version;
    }
    return std::string(best);
}

// The id and the method decide the kind: both make a request, a method alone a notification, an id
// with `result` or `error` a response. For example {"jsonrpc":"2.0","id":1,"method":"ping"} is a
// request, and without its id a notification.
std::expected<MessageKind, std::string> message_kind(const Json& message) {
    if (!message.is_object()) return std::unexpected("a JSON-RPC message is an object");
    const auto version = message.find("jsonrpc");
    if (version == message.end() || *version != "2.0") {
        return std::unexpected("missing field `jsonrpc` of value \"2.0\"");
    }
    const auto id = message.find("id");
    const bool has_id = id != message.end();
    // A null id or a fraction such as 1.5 is refused, not treated as absent. Code further on may
    // therefore rely on a request's id being a string or an integer.
    if (has_id && !id->is_string() && !id->is_number_integer()) {
        return std::unexpected("an id is a string or an integer");
    }
    if (const auto method = message.find("method"); method != message.end()) {
        if (!method->is_string()) return std::unexpected("a method is a string");
        // Null params pass; `dispatch` later treats them as an empty object.
        if (const auto params = message.find("params");
            params != message.end() && !params->is_object() && !params->is_null()) {
            return std::unexpected("params are an object");
        }
        return has_id ? MessageKind::request : MessageKind::notification;
    }
    if (has_id && (message.contains("result") || message.contains("error"))) {
        return MessageKind::response;
    }
    return std::unexpected("missing field `method`");
}

std::expected<Message, std::string> read_message(std::string_view body) {
    auto json = json::parse_document(body);
    if (!json) return std::unexpected(json.error().to_string());
    auto kind = message_kind(*json);
    if (!kind) return std::unexpected(std::move(kind.error()));
    return Message{std::move(*json), *kind};
}

namespace {

RpcError not_found(std::string method) { return RpcError{code::method_not_found, std::move(method), {}}; }

Json versions_json() {
    Json out = Json::array();
    for (const std::string_view v : supported_protocol_versions) out.push_back(v);
    return out;
}

// What one request tells of its version and the client.
struct RequestFacts {
    std::optional<std::string> version;
    std::optional<Json> capabilities;
    bool carries_meta = false;
    bool legacy = true;
};

// Gives a pointer into `object`, valid only while that object lives unchanged. A value that is not
// an object has no members, so callers need not test the type first.
const Json* member(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto at = object.find(key);
    return at == object.end() ? nullptr : &*at;
}

// The checks before dispatch; an error, or what the request carries.
std::expected<RequestFacts, RpcError> request_facts(const std::string& method, const Json& params,
                                                    const std::optional<Json>& client_info) {
    RequestFacts facts;
    const Json* meta = member(params, "_meta");
    const Json* meta_version = meta ? member(*meta, meta_version_key) : nullptr;
    const Json* meta_caps = meta ? member(*meta, meta_capabilities_key) : nullptr;
    // Only a string can be an unsupported version. One of another type is reported as malformed
    // below if `_meta` is required, and ignored otherwise.
    if (meta_version && meta_version->is_string() &&
        !is_supported_version(meta_version->get<std::string>())) {
        return std::unexpected(RpcError{
            code::unsupported_version, "Unsupported protocol version",
            Json{{"requested", *meta_version}, {"supported", versions_json()}}});
    }
    const bool new_version = meta_version && meta_version->is_string() &&
                             meta_version->get<std::string>() >= meta_protocol_version;
    // `_meta` is compulsory for discovery and for requests that state a version from
    // `meta_protocol_version` on; older clients may leave it out.
    if (method == "server/discover" || new_version) {
        std::string missing;
        if (!meta_version || !meta_version->is_string()) missing = meta_version_key;
        if (!meta_caps || !meta_caps->is_object()) {
            // Both faults are reported in one message: if neither field is usable, the text ends
            // with the two keys joined by ", ".
            if (!missing.empty()) missing += ", ";
            missing += meta_capabilities_key;
        }
        if (!missing.empty()) {
            return std::unexpected(RpcError{
                code::invalid_params,
                "request _meta is missing or has malformed required fields: " + missing, {}});
        }
        facts.carries_meta = true;
    }
    if (meta_version && meta_version->is_string()) {
        facts.version = meta_version->get<std::string>();
    } else if (client_info) {
        if (const Json* v = member(*client_info, "protocolVersion"); v && v->is_string()) {
            facts.version = v->get<std::string>();
        }
    }
    if (meta_caps && meta_caps->is_object()) {
        facts.capabilities = *meta_caps;
    } else if (client_info) {
        if (const Json* c = member(*client_info, "capabilities")) facts.capabilities = *c;
    }
    // A request with no known version, such as one sent before any `initialize`, counts as legacy.
    facts.legacy = !facts.carries_meta && (!facts.version || *facts.version < meta_protocol_version);
    return facts;
}

/// The same value as an ordered tree, members in the byte order the sorted tree keeps them;
/// no text in between, so a large text item is copied once, not escaped and read back.
OrderedJson ordered(const Json& value) {
    // Recurses once per level of nesting, so the stack used grows with the depth of the value.
    // Signed, unsigned and floating numbers keep their kinds; null goes through the default case.
    switch (value.type()) {
        case Json::value_t::object: {
            OrderedJson out = OrderedJson::object();
            for (const auto& [key, member] : value.items()) out.emplace(key, ordered(member));
            return out;
        }
        case Json::value_t::array: {
            OrderedJson out = OrderedJson::array();
            for (const Json& element : value) out.push_back(ordered(element));
            return out;
        }
        case Json::value_t::string: return value.get_ref<const std::string&>();
        case Json::value_t::boolean: return value.get<bool>();
        case Json::value_t::number_integer: return value.get<std::int64_t>();
        case Json::value_t::number_unsigned: return value.get<std::uint64_t>();
        case Json::value_t::number_float: return value.get<double>();
        case Json::value_t::binary: return OrderedJson::binary(value.get_binary());
        default: return nullptr;
    }
}

OrderedJson capabilities() { return OrderedJson{{"tools", OrderedJson::object()}}; }

}  // namespace

asio::awaitable<OrderedJson> Session::answer(Json request) {
    // `dispatch` takes the request by reference and may suspend in a tool call. That is sound
    // because the request lives in this coroutine's frame until the reply is built.
    auto outcome = co_await dispatch(request);
    OrderedJson out{{"jsonrpc", "2.0"}, {"id", request.at("id")}};
    if (outcome) {
        out["result"] = std::move(*outcome);
    } else {
        OrderedJson error{{"code", outcome.error().code}, {"message", outcome.error().message}};
        // `data` appears in the reply only when the error carries it.
        if (outcome.error().data) error["data"] = ordered(*outcome.error().data);
        out["error"] = std::move(error);
    }
    co_return out;
}

asio::awaitable<std::expected<OrderedJson, RpcError>> Session::dispatch(const Json& request) {
    const std::string method = request.at("method").get<std::string>();
    // Absent, null or otherwise unusable params become an empty object, so the branches below can
    // look up members directly. `contains` has to come first, since indexing a const object needs
    // the key to exist.
    const Json params = request.contains("params") && request["params"].is_object()
                            ? request["params"]
                            : Json::object();
    if (method == "initialize") {
        // Replaced as a whole by each `initialize`. The client's own wish is kept, not the
        // negotiated version, and `request_facts` falls back on it later.
        client_info_ = params;
        const Json* asked = member(params, "protocolVersion");
        const std::string version =
            negotiate_protocol_version(asked && asked->is_string() ? asked->get<std::string>() : "");
        co_return OrderedJson{{"protocolVersion", version},
                              {"capabilities", capabilities()},
                              {"serverInfo",
                               OrderedJson{{"name", server_->name}, {"version", server_->version}}},
                              {"instructions", server_->instructions}};
    }
    auto facts = request_facts(method, params, client_info_);
    if (!facts) co_return std::unexpected(std::move(facts.error()));
    const bool newest = facts->version && *facts->version >= meta_protocol_version;
    // The answer starts as "method not found". A branch that assigns nothing leaves it so, as do
    // unknown methods.
    std::expected<OrderedJson, RpcError> out = std::unexpected(not_found(method));
    if (method == "server/discover") {
        OrderedJson versions = OrderedJson::array();
        for (const std::string_view v : supported_protocol_versions) versions.push_back(v);
        out = OrderedJson{
            {"supportedVersions", std::move(versions)},
            {"capabilities", capabilities()},
            {"instructions", server_->instructions},
            {"_meta", OrderedJson{{"io.modelcontextprotocol/serverInfo",
                                   OrderedJson{{"name", server_->name},
                                               {"version", server_->version}}}}}};
    } else if (method == "ping") {
        // Only legacy requests may ping; with a newer version the method is reported as not found.
        if (facts->legacy) out = OrderedJson::object();
    } else if (method == "tools/list") {
        OrderedJson result{{"tools", server_->tools}};
        if (newest) {
            result["ttlMs"] = 0;
            result["cacheScope"] = "public";
        }
        out = std::move(result);
    } else if (method == "tools/call") {
        const Json* name = member(params, "name");
        const Json* arguments = member(params, "arguments");
        std::optional<CallOutcome> called;
        // A missing or non-string name, or a server without a `call` function, leaves `called`
        // empty and gets the same "tool not found" as an unknown tool.
        if (name && name->is_string() && server_->call) {
            // Stays null when the request has no arguments, so a tool can be handed null instead
            // of an object.
            Json given;
            if (arguments) given = *arguments;
            std::string tool = name->get<std::string>();
            called = co_await server_->call(std::move(tool), std::move(given));
        }
        if (!called) {
            out = std::unexpected(RpcError{code::invalid_params, "tool not found", {}});
        } else if (!*called) {
            const RpcError& error = called->error();
            if (error.code == code::invalid_params &&
                error.message.starts_with("failed to deserialize parameters:")) {
                // Arguments that a tool could not read are reported as a tool result marked as an
                // error, not as a JSON-RPC error. Putting the result into `called` lets the block
                // below write it out like any other.
                called = ToolResult::text(error.message, true);
            } else {
                out = std::unexpected(error);
            }
        }
        // Tests two levels: that the tool was found, and that it gave a result. In the other cases
        // `out` already holds the error.
        if (called && *called) {
            OrderedJson content = OrderedJson::array();
            for (const Json& item : (*called)->content) {
                content.push_back(ordered(item));
            }
            out = OrderedJson{{"content", std::move(content)}, {"isError", (*called)->is_error}};
        }
    } else if (method == "completion/complete") {
        out = OrderedJson{{"completion", OrderedJson{{"values", OrderedJson::array()}}}};
    } else if (method == "prompts/list") {
        out = OrderedJson{{"prompts", OrderedJson::array()}};
    } else if (method == "resources/list") {
        out = OrderedJson{{"resources", OrderedJson::array()}};
    } else if (method == "resources/templates/list") {
        out = OrderedJson{{"resourceTemplates", OrderedJson::array()}};
    }
    // Clients of the newer versions get `invalid_params` in place of -32002; older ones see the
    // code unchanged.
    if (!out && newest && out.error().code == -32002) out.error().code = code::invalid_params;
    co_return out;
}

}  // namespace mcp
