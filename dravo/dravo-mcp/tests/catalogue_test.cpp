#include "dravo/dravo-mcp/tools/catalogue.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <regex>
#include <set>

#include "dravo/dravo-agent/reference.h"
#include "dravo/dravo-studio/layouts/stock_layouts.h"

namespace dravo::mcp_tools {
namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;

TEST(Catalogue, ListedByNameWithTheirSchemas) {
    auto tools = std::make_shared<ToolServer>();
    const auto server = build_tool_router(tools);
    ASSERT_TRUE(server->tools.is_array());
    std::string previous;
    for (const auto& tool : server->tools) {
        const std::string name = tool["name"];
        EXPECT_LT(previous, name);
        previous = name;
        EXPECT_EQ(tool.size(), 3u);
        EXPECT_EQ(tool.begin().key(), "name");
        EXPECT_FALSE(tool["description"].get<std::string>().empty()) << name;
    }
    EXPECT_EQ(server->tools.size(), 19u);
    // delete_script takes a path.
    EXPECT_EQ(server->tools[1]["inputSchema"]["required"].dump(), R"(["path"])");
}

// Every reference topic a tool's texts send the agent to is there; the layouts section names
// every built-in layout.
TEST(Catalogue, TheReferenceTopicsTheToolsNameExist) {
    const auto server = build_tool_router(std::make_shared<ToolServer>());
    const std::string texts = server->tools.dump();
    const std::regex named(R"(api_reference[ (\\"]+([a-z0-9-]+(\.[a-z0-9-]+)?))");
    std::set<std::string> topics;
    for (auto it = std::sregex_iterator(texts.begin(), texts.end(), named);
         it != std::sregex_iterator(); ++it) {
        topics.insert((*it)[1].str());
    }
    EXPECT_TRUE(topics.contains("stock-3d.layouts"));
    for (const std::string& topic : topics) {
        EXPECT_FALSE(agent::api_reference_text(topic).starts_with("No topic")) << topic;
    }
    const std::string layouts = agent::api_reference_text("stock-3d.layouts");
    EXPECT_TRUE(layouts.starts_with("## Layouts")) << layouts.substr(0, 80);
    for (const std::string_view id : studio::stock_layout_ids()) {
        EXPECT_NE(layouts.find(fmt::format("| `{}` |", id)), std::string::npos) << id;
    }
}

// The lock is held by someone else: the reference answers at once, a bad argument is refused
// without waiting, and a locking tool waits for the release.
TEST(Catalogue, OnlyLockingToolsWaitForTheLock) {
    auto [sender, receiver] = net::QueueReceiver<StudioAsk>::make(16);
    auto tools = std::make_shared<ToolServer>();
    tools->asks = std::move(sender);
    const auto server = build_tool_router(tools);
    asio::io_context io;
    std::vector<std::string> order;
    asio::co_spawn(io, [&]() -> asio::awaitable<void> {
        auto held = co_await tools->tool_lock.lock();
        asio::steady_timer wait(io, 100ms);
        co_await wait.async_wait(asio::use_awaitable);
        order.push_back("released");
    }, asio::detached);
    const auto call = [&](std::string name, mcp::Json arguments) {
        asio::co_spawn(io, [&, name, arguments]() -> asio::awaitable<void> {
            auto outcome = co_await server->call(name, arguments);
            order.push_back(name + (outcome && *outcome && !(**outcome).is_error ? " ok" : " refused"));
        }, asio::detached);
    };
    call("get_console", mcp::Json::object());
    call("api_reference", mcp::Json::object());
    call("get_entity", mcp::Json::object());
    // The room stand-in answers the console ask once it comes.
    asio::steady_timer poll(io);
    std::function<void()> answer = [&] {
        if (auto ask = receiver.try_take()) {
            std::get<StudioAsk::Console>(ask->kind).answer.offer(server::ConsoleSince{{}, 0});
            return;
        }
        poll.expires_after(5ms);
        poll.async_wait([&](const boost::system::error_code&) { answer(); });
    };
    answer();
    io.run();
    EXPECT_EQ(order, (std::vector<std::string>{"api_reference ok", "get_entity refused", "released",
                                               "get_console ok"}));
}

}  // namespace
}  // namespace dravo::mcp_tools
