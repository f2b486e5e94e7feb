/*
 * Checks the protocol layer without HTTP by handing JSON-RPC requests straight to a `Session` and
 * comparing the JSON it answers. Small builders make the request texts, and `ask` runs the
 * answering coroutine to its end on the calling thread. What a session learned from `initialize`
 * stays in the `Session` object between calls, so the tests use a new one for each case and send
 * the handshake first where the case needs it. Most comparisons are made on dumped text, which
 * also fixes the order of the members.
 */
#include "lib/mcp/protocol.h"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

namespace mcp {
namespace {

namespace asio = boost::asio;

// Builds a server whose `call` gives a different kind of outcome for each tool name: a result, an
// invalid-parameters error, another error, or none for an unknown name. Only `echo` is listed in
// `tools`; the other names can still be called, as a call isn't checked against the list.
std::shared_ptr<const Server> test_server() {
    auto server = std::make_shared<Server>();
    server->name = "test-server";
    server->version = "1.2.3";
    server->instructions = "Use the tools.";
    server->tools = OrderedJson::parse(R"([{"name":"echo","description":"d","inputSchema":{}}])");
    server->call = [](std::string name, Json arguments) -> asio::awaitable<std::optional<CallOutcome>> {
        // Sends back the arguments as the tool received them, which makes an absent `arguments`
        // visible as the text "null".
        if (name == "echo") co_return CallOutcome(ToolResult::text(arguments.dump()));
        if (name == "bad_args") {
            co_return CallOutcome(std::unexpected(
                RpcError{code::invalid_params, "failed to deserialize parameters: missing field `id`", {}}));
        }
        if (name == "protocol_error") {
            co_return CallOutcome(std::unexpected(RpcError{-32002, "gone", {}}));
        }
        co_return std::nullopt;
    };
    return server;
}

// Answers one request synchronously. The `io_context` is new each time, but `session` keeps its
// state, so a handshake sent through one call affects the next. `run` returns once the coroutine
// has finished, so `get` has its value ready, or rethrows what the coroutine threw.
OrderedJson ask(Session& session, const std::string& text) {
    asio::io_context io;
    auto future = asio::co_spawn(io, session.answer(Json::parse(text)), asio::use_future);
    io.run();
    return future.get();
}

// `params` is pasted in as raw JSON and `method` without escaping, so both must already be fit to
// stand in the text.
std::string request(const std::string& method, const std::string& params = "{}") {
    return R"({"jsonrpc":"2.0","id":1,"method":")" + method + R"(","params":)" + params + "}";
}

std::string initialize(const std::string& version) {
    return request("initialize", R"({"protocolVersion":")" + version +
                                     R"(","capabilities":{},"clientInfo":{"name":"t","version":"0"}})");
}

// A complete `params` object with the two metadata keys that stand in for a handshake at the
// newest version.
const std::string new_meta =
    R"({"_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28",)"
    R"("io.modelcontextprotocol/clientCapabilities":{}}})";

TEST(Protocol, InitializeAgreesOnAHandshakeVersion) {
    struct Case {
        std::string asked, agreed;
    };
    // A known handshake version is agreed as asked. 2026-07-28 is supported but uses per-request
    // metadata, so it falls back to 2025-11-25, the newest version with a handshake, as does the
    // unknown 1999-01-01.
    for (const Case& c : {Case{"2024-11-05", "2024-11-05"}, Case{"2025-06-18", "2025-06-18"},
                          Case{"2026-07-28", "2025-11-25"}, Case{"1999-01-01", "2025-11-25"}}) {
        Session session(test_server());
        const OrderedJson answer = ask(session, initialize(c.asked));
        EXPECT_EQ(answer["result"]["protocolVersion"], c.agreed) << c.asked;
        EXPECT_EQ(answer["result"]["capabilities"].dump(), R"({"tools":{}})");
        EXPECT_EQ(answer["result"]["serverInfo"].dump(), R"({"name":"test-server","version":"1.2.3"})");
        EXPECT_EQ(answer["result"]["instructions"], "Use the tools.");
        EXPECT_EQ(answer["id"], 1);
    }
}

TEST(Protocol, MethodsAndDefaults) {
    struct Case {
        std::string handshake;  // empty: no initialize
        std::string message;
        std::string expected;  // the dumped result or error
    };
    // `ping` shows how the version is chosen: after a handshake asking for 2026-07-28 it is
    // refused, although that handshake agreed on 2025-11-25, so the version asked for is what
    // counts. A version in `_meta` outranks the handshake, as the 2030-01-01 case shows. The
    // metadata errors name just the keys at fault, and `ttlMs` and `cacheScope` appear in the tool
    // list only at the newest version.
    const std::vector<Case> cases = {
        {"2025-06-18", request("ping"), R"({"result":{}})"},
        {"2026-07-28", request("ping"), R"({"error":{"code":-32601,"message":"ping"}})"},
        {"", request("ping", new_meta), R"({"error":{"code":-32601,"message":"ping"}})"},
        {"2025-06-18", request("prompts/list"), R"({"result":{"prompts":[]}})"},
        {"2025-06-18", request("resources/list"), R"({"result":{"resources":[]}})"},
        {"2025-06-18", request("resources/templates/list"), R"({"result":{"resourceTemplates":[]}})"},
        {"2025-06-18", request("completion/complete"), R"({"result":{"completion":{"values":[]}}})"},
        {"2025-06-18", request("prompts/get"), R"({"error":{"code":-32601,"message":"prompts/get"}})"},
        {"2025-06-18", request("tasks/get"), R"({"error":{"code":-32601,"message":"tasks/get"}})"},
        {"2025-06-18", request("logging/setLevel"), R"({"error":{"code":-32601,"message":"logging/setLevel"}})"},
        {"2025-06-18", request("tools/list"),
         R"({"result":{"tools":[{"name":"echo","description":"d","inputSchema":{}}]}})"},
        {"", request("tools/list", new_meta),
         R"({"result":{"tools":[{"name":"echo","description":"d","inputSchema":{}}],"ttlMs":0,"cacheScope":"public"}})"},
        {"2025-06-18",
         request("tools/list", R"({"_meta":{"io.modelcontextprotocol/protocolVersion":"2030-01-01"}})"),
         R"({"error":{"code":-32022,"message":"Unsupported protocol version","data":{"requested":"2030-01-01","supported":["2024-11-05","2025-03-26","2025-06-18","2025-11-25","2026-07-28"]}}})"},
        {"2025-06-18",
         request("tools/list", R"({"_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28"}})"),
         R"({"error":{"code":-32602,"message":"request _meta is missing or has malformed required fields: io.modelcontextprotocol/clientCapabilities"}})"},
        {"2025-06-18", request("server/discover"),
         R"({"error":{"code":-32602,"message":"request _meta is missing or has malformed required fields: io.modelcontextprotocol/protocolVersion, io.modelcontextprotocol/clientCapabilities"}})"},
        {"", request("server/discover", new_meta),
         R"({"result":{"supportedVersions":["2024-11-05","2025-03-26","2025-06-18","2025-11-25","2026-07-28"],"capabilities":{"tools":{}},"instructions":"Use the tools.","_meta":{"io.modelcontextprotocol/serverInfo":{"name":"test-server","version":"1.2.3"}}}})"},
    };
    for (const Case& c : cases) {
        Session session(test_server());
        // Sent only for its effect on the session; its answer is covered by the test above.
        if (!c.handshake.empty()) ask(session, initialize(c.handshake));
        OrderedJson answer = ask(session, c.message);
        // Without these two members just the `result` or `error` is left, so the expected texts
        // can omit the envelope.
        answer.erase("jsonrpc");
        answer.erase("id");
        EXPECT_EQ(answer.dump(), c.expected) << c.message;
    }
}

TEST(Protocol, ToolCallsAreShaped) {
    struct Case {
        std::string params;
        std::string expected;
    };
    // An invalid-parameters error from a tool turns into a normal result with `isError` true,
    // while other codes remain JSON-RPC errors. Names match by exact case, and a name that isn't a
    // string counts as not found. "text" stands before "type" because content items are `Json`,
    // which sorts its keys; the result around them keeps the order written.
    const std::vector<Case> cases = {
        {R"({"name":"echo","arguments":{"a":1}})",
         R"({"result":{"content":[{"text":"{\"a\":1}","type":"text"}],"isError":false}})"},
        {R"({"name":"echo"})", R"({"result":{"content":[{"text":"null","type":"text"}],"isError":false}})"},
        {R"({"name":"Echo"})", R"({"error":{"code":-32602,"message":"tool not found"}})"},
        {R"({"name":7})", R"({"error":{"code":-32602,"message":"tool not found"}})"},
        {R"({"name":"bad_args"})",
         R"({"result":{"content":[{"text":"failed to deserialize parameters: missing field `id`","type":"text"}],"isError":true}})"},
        {R"({"name":"protocol_error"})", R"({"error":{"code":-32002,"message":"gone"}})"},
    };
    for (const Case& c : cases) {
        Session session(test_server());
        ask(session, initialize("2025-06-18"));
        OrderedJson answer = ask(session, request("tools/call", c.params));
        answer.erase("jsonrpc");
        answer.erase("id");
        EXPECT_EQ(answer.dump(), c.expected) << c.params;
    }
    // At the newest version a -32002 error is answered as invalid parameters.
    Session session(test_server());
    auto params = Json::parse(new_meta);
    // The name goes beside `_meta` in the same object. No `initialize` is sent, so the metadata
    // alone sets the version here.
    params["name"] = "protocol_error";
    const OrderedJson answer = ask(session, request("tools/call", params.dump()));
    EXPECT_EQ(answer["error"]["code"], -32602);
}

TEST(Protocol, MessageKinds) {
    struct Case {
        std::string text;
        // Empty when the message must be refused.
        std::optional<MessageKind> kind;
    };
    // An id may be a string or an integer but not 1.5, and `params` must be an object when
    // present. An array of messages is refused even if each one is valid, as is an object with
    // neither a method nor a result.
    for (const Case& c : {Case{R"({"jsonrpc":"2.0","id":1,"method":"x"})", MessageKind::request},
                          Case{R"({"jsonrpc":"2.0","id":"a","method":"x","params":{}})", MessageKind::request},
                          Case{R"({"jsonrpc":"2.0","method":"notifications/initialized"})", MessageKind::notification},
                          Case{R"({"jsonrpc":"2.0","id":1,"result":{}})", MessageKind::response},
                          Case{R"({"jsonrpc":"1.0","id":1,"method":"x"})", std::nullopt},
                          Case{R"({"jsonrpc":"2.0","id":1.5,"method":"x"})", std::nullopt},
                          Case{R"({"jsonrpc":"2.0","id":1,"method":3})", std::nullopt},
                          Case{R"({"jsonrpc":"2.0","id":1,"method":"x","params":[1]})", std::nullopt},
                          Case{R"([{"jsonrpc":"2.0","id":1,"method":"x"}])", std::nullopt},
                          Case{R"({"jsonrpc":"2.0","id":1})", std::nullopt}}) {
        const auto kind = message_kind(Json::parse(c.text));
        // Turns a failure into an empty optional, so only the refusal is compared and not its
        // wording.
        EXPECT_EQ(kind ? std::optional(*kind) : std::nullopt, c.kind) << c.text;
    }
}

}  // namespace
}  // namespace mcp
