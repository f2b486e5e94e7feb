// Any body through the endpoint's body reader into the request handling of one session that has
// been initialized: the reader refuses a body with a text or gives a message, and a message that
// is a JSON-RPC request gets an answer with its id and either a result or an error.
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lib/mcp/protocol.h"

namespace asio = boost::asio;

namespace {

// Writing the arguments walks every level a body may hold.
asio::awaitable<std::optional<mcp::CallOutcome>> call(std::string name, mcp::Json arguments) {
    if (name == "x") co_return mcp::CallOutcome(mcp::ToolResult::text(arguments.dump()));
    co_return std::nullopt;
}

// The server of every session, built once (out of line: GCC gives a coroutine lambda inside
// the entry point's own lambda the same symbol twice).
std::shared_ptr<const mcp::Server> fuzz_server() {
    auto s = std::make_shared<mcp::Server>();
    s->name = "fuzz";
    s->version = "0";
    s->call = call;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto read = mcp::read_message(text);
    if (!read) {
        if (read.error().empty()) std::abort();
        return 0;
    }
    if (read->kind != mcp::MessageKind::request) return 0;
    const mcp::Json& message = read->json;
    static const std::shared_ptr<const mcp::Server> server = fuzz_server();
    mcp::Session session(server);
    asio::io_context io;
    auto future = asio::co_spawn(io, session.answer(message), asio::use_future);
    io.run();
    const mcp::OrderedJson answer = future.get();
    if (answer["id"] != message["id"]) std::abort();
    if (answer.contains("result") == answer.contains("error")) std::abort();
    return 0;
}
