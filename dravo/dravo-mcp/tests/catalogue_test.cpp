/*
 * Tests the tool router as a whole: the list it publishes, the reference topics its texts point
 * to, and which calls wait for the tool lock. The first two tests only read the list, so a bare
 * ToolServer is enough. The last one makes real calls on a single-threaded io_context, where the
 * order of completion can be compared exactly.
 */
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
#include "morva/morva-world/package/lint.h"

namespace dravo::mcp_tools {
namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;

// The list must be sorted and complete, with a description for each tool.
TEST(Catalogue, ListedByNameWithTheirSchemas) {
    auto tools = std::make_shared<ToolServer>();
    const auto server = build_tool_router(tools);
    ASSERT_TRUE(server->tools.is_array());
    std::string previous;
    for (const auto& tool : server->tools) {
        const std::string name = tool["name"];
        // Strictly less, so a name listed twice fails as well as one out of order.
        EXPECT_LT(previous, name);
        previous = name;
        EXPECT_EQ(tool.size(), 3u);
        // The name leads although "description" would sort before it, so these objects are not in
        // byte order.
        EXPECT_EQ(tool.begin().key(), "name");
        EXPECT_FALSE(tool["description"].get<std::string>().empty()) << name;
    }
    EXPECT_EQ(server->tools.size(), 19u);
    // delete_script takes a path.
    EXPECT_EQ(server->tools[1]["inputSchema"]["required"].dump(), R"(["path"])");
}

// The reference topics a text names: `api_reference "x.y"`, `api_reference("x")` or
// `api_reference x`, and the quoted names after "topic" ("a topic such as `x` or `y`").
std::set<std::string> named_topics(const std::string& text) {
    // The topic is one word with at most one dotted part, and a full stop ending the sentence
    // isn't taken in. In running prose the word right after api_reference also counts as a topic,
    // and the test then demands that it answers.
    static const std::regex call(R"re(api_reference[ ("]+([a-z0-9-]+(\.[a-z0-9-]+)?))re");
    // Takes the whole list of quoted names as one match, because a repeated group keeps only its
    // last repetition; the next pattern then splits the list.
    static const std::regex example(
        R"re(topics?(?: such as)? ((?:[`"][^`"]+[`"](?:, | or )?)+))re");
    static const std::regex quoted(R"re([`"]([^`"]+)[`"])re");
    std::set<std::string> topics;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call);
         it != std::sregex_iterator(); ++it) {
        topics.insert((*it)[1].str());
    }
    for (auto it = std::sregex_iterator(text.begin(), text.end(), example);
         it != std::sregex_iterator(); ++it) {
        // Needs a variable of its own: the inner iterators point into this string.
        const std::string names = (*it)[1].str();
        for (auto q = std::sregex_iterator(names.begin(), names.end(), quoted);
             q != std::sregex_iterator(); ++q) {
            topics.insert((*q)[1].str());
        }
    }
    return topics;
}

// Every reference topic that a tool's description, a field's description or a lint advice
// sends the agent to answers; the layouts section names every built-in layout.
TEST(Catalogue, TheReferenceTopicsTheTextsNameAnswer) {
    // No tool is called here, so the server needs no ask channel.
    const auto server = build_tool_router(std::make_shared<ToolServer>());
    std::vector<std::string> texts;
    for (const auto& tool : server->tools) {
        texts.push_back(tool["description"]);
        // A copy with a fallback for tools without properties. Being a named variable, it outlives
        // the items() view the loop walks over.
        const mcp::Json properties = tool["inputSchema"].value("properties", mcp::Json::object());
        for (const auto& [field, property] : properties.items()) {
            if (property.contains("description")) texts.push_back(property["description"]);
        }
    }
    // A script that draws every advice of the lint that names a topic.
    const auto findings = morva::world::package::lint_source(
        "local hit = Physics.raycast(a, b)\nPhysics.overlapSphere(a, 1)\nPhysics.overlapBox(a, b)\n"
        "Hud.button(\"go\", \"Go\")\nHud.text(\"hint\", \"Press E\")\n"
        "local bar = require(\"@std/hotbar\")\n");
    // Six calls in the script, six findings. If the lint stopped reporting one, its advice would
    // silently drop out of the check.
    EXPECT_EQ(findings.size(), 6u);
    for (const auto& finding : findings) texts.push_back(finding.message);

    std::set<std::string> topics;
    // The set keeps a topic once, however many texts name it.
    for (const std::string& text : texts) topics.merge(named_topics(text));
    // Guards the patterns themselves: if named_topics found nothing, the loop after this one would
    // pass without checking anything.
    for (const std::string_view topic :
         {"stock-3d.layouts", "ui.menus", "controls.actions", "raycasts", "controls",
          "controls.items-and-the-item-bar", "rpg", "stock-2d"}) {
        EXPECT_TRUE(topics.contains(std::string(topic))) << topic;
    }
    for (const std::string& topic : topics) {
        // An unknown topic still returns text, recognised by how it begins.
        EXPECT_FALSE(agent::api_reference_text(topic).starts_with("No topic")) << topic;
    }
    const std::string layouts = agent::api_reference_text("stock-3d.layouts");
    EXPECT_TRUE(layouts.starts_with("## Layouts")) << layouts.substr(0, 80);
    // Looks for the id as a full table cell in backticks, so an id that is merely part of a longer
    // one doesn't count.
    for (const std::string_view id : studio::stock_layout_ids()) {
        EXPECT_NE(layouts.find(fmt::format("| `{}` |", id)), std::string::npos) << id;
    }
}

// The lock is held by someone else: the reference answers at once, a bad argument is refused
// without waiting, and a locking tool waits for the release.
TEST(Catalogue, OnlyLockingToolsWaitForTheLock) {
    // The queue's other end stays in the test, which plays the room itself.
    auto [sender, receiver] = net::QueueReceiver<StudioAsk>::make(16);
    auto tools = std::make_shared<ToolServer>();
    tools->asks = std::move(sender);
    const auto server = build_tool_router(tools);
    asio::io_context io;
    std::vector<std::string> order;
    // Spawned before the calls, so it gets the lock first. The lock is freed when the coroutine
    // ends, after "released" is noted, so no waiting tool can be recorded ahead of it.
    asio::co_spawn(io, [&]() -> asio::awaitable<void> {
        auto held = co_await tools->tool_lock.lock();
        asio::steady_timer wait(io, 100ms);
        co_await wait.async_wait(asio::use_awaitable);
        order.push_back("released");
    }, asio::detached);
    // Name and arguments are captured by copy because the coroutine runs after this function has
    // returned; the things captured by reference live until io.run() is done.
    const auto call = [&](std::string name, mcp::Json arguments) {
        asio::co_spawn(io, [&, name, arguments]() -> asio::awaitable<void> {
            auto outcome = co_await server->call(name, arguments);
            // "ok" takes three things: the call gave an outcome, the outcome holds a result, and
            // the result isn't marked as an error.
            order.push_back(name + (outcome && *outcome && !(**outcome).is_error ? " ok" : " refused"));
        }, asio::detached);
    };
    // Started first but expected last, since it needs the lock.
    call("get_console", mcp::Json::object());
    call("api_reference", mcp::Json::object());
    // Without an id the arguments don't decode, and the refusal must come before any wait for the
    // lock.
    call("get_entity", mcp::Json::object());
    // The room stand-in answers the console ask once it comes.
    asio::steady_timer poll(io);
    // A std::function, so that the timer callback can call it again by name.
    std::function<void()> answer = [&] {
        // Must not block: this runs on the same thread as the coroutines, and a blocking take
        // would keep the ask from ever being sent.
        if (auto ask = receiver.try_take()) {
            std::get<StudioAsk::Console>(ask->kind).answer.offer(server::ConsoleSince{{}, 0});
            return;
        }
        // Tries again every 5 ms until the ask arrives. After answering, no timer is set, which
        // lets io.run() return.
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
