// A studio server with an AI agent, started in-process (no command sets agent options): an
// editor over WebSocket asks for a change, the stand-in agent program changes the game through
// the server's real MCP endpoint, and the editor sees the chat entries and the state go by.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "dravo/dravo-mcp/check.h"
#include "dravo/dravo-mcp/server.h"
#include "dravo/dravo-package/loader/loader.h"
#include "dravo/dravo-server/session/local_server.h"
#include "morva/morva-world/package/validate.h"
#include "tests/e2e/support/game_client.h"
#include "tests/e2e/support/mcp_client.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/studio_editor.h"

namespace {

namespace fs = std::filesystem;
namespace request = dravo::net::studio_request;
namespace answer = dravo::net::studio_answer;
using namespace std::chrono_literals;

using e2e::free_port;
using e2e::send_studio;

// A fresh blank game served with a studio, the MCP endpoint and the stand-in agent program
// playing `script`.
struct AgentServer {
    // Members are destroyed in reverse order, so the folder is declared first and outlives the
    // server that runs from it.
    e2e::TempDir home;
    std::uint16_t mcp_port = 0;
    std::optional<dravo::server::LocalServer> server;

    // A constructor cannot use the ASSERT macros, which return from the function they fail in.
    // Each step therefore records its failure with EXPECT and returns, which leaves `server`
    // empty; a test must check `server` before it calls `editor()`.
    explicit AgentServer(const std::string& script) {
        const fs::path dir = home.path() / "game";
        EXPECT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
        fs::create_directories(home.path() / "prompts");
        std::ofstream(home.path() / "prompts/edit.md") << "Edit the game.";
        std::ofstream(home.path() / "script") << script;
        // The command is a two-element array, the program and the absolute path of its script,
        // while `prompts_dir` is relative and names the folder made beside this file.
        std::ofstream(home.path() / "agent.toml") << "command = [\"" << FAKE_AGENT << "\", \""
                                                  << (home.path() / "script").string() << "\"]\n"
                                                  << "prompts_dir = \"prompts\"\n";
        auto loaded =
            dravo::package::load_package_folder(dir, morva::world::package::package_load_options());
        EXPECT_TRUE(loaded) << loaded.error().to_string();
        if (!loaded) return;
        dravo::server::ServerInputs inputs;
        inputs.options = dravo::server::default_server_options();
        inputs.options.game_folder = dir;
        inputs.options.studio_token = "secret";
        // The port is picked before the server starts and kept in a member, so that a test can
        // connect its own MCP client to the same endpoint later.
        mcp_port = free_port();
        inputs.options.mcp_addr = dravo::server::BindAddress{"127.0.0.1", mcp_port};
        inputs.options.agent_config = home.path() / "agent.toml";
        auto agent = dravo::server::load_agent_options(inputs.options);
        // Two things can be missing: the result may be an error, or it may succeed and hold no
        // agent options. The message asks for the error text only in the first case, since a
        // successful result has none.
        EXPECT_TRUE(agent && *agent) << (agent ? "" : agent.error().to_string());
        if (!agent || !*agent) return;
        EXPECT_FALSE((*agent)->fresh_folder);
        inputs.agent = std::move(*agent);
        inputs.package = std::move(loaded->package);
        inputs.hooks.serve_mcp = dravo::mcp_tools::serve_mcp_with(mcp::EndpointSettings{}, 5s);
        inputs.hooks.agent_checks.check_package_scripts = dravo::mcp_tools::check_package_scripts;
        auto spawned = dravo::server::spawn_server(std::move(inputs));
        EXPECT_TRUE(spawned) << spawned.error().to_string();
        if (spawned) server = std::move(*spawned);
    }
    ~AgentServer() {
        if (server) dravo::server::stop_local_server(*server);
    }

    // An editor admitted with the studio token, past its welcome (the history and the state).
    std::unique_ptr<e2e::GameClient> editor() {
        auto client = e2e::GameClient::connect("ws://127.0.0.1:" +
                                               std::to_string(server->ready.ws_addr.port));
        EXPECT_TRUE(client);
        if (!client) return nullptr;
        send_studio(**client, request::Hello{"secret"});
        EXPECT_TRUE(e2e::studio_answer_of<answer::Granted>(**client, 5s));
        // The welcome comes in a fixed order, grant, history, state, and is read here in full, so
        // the next message a test reads belongs to its own request. The empty history holds only
        // for editors admitted before anything has been said.
        EXPECT_EQ(e2e::studio_answer_of<answer::Agent>(**client, 5s).value().msg,
                  R"({"history":[]})");
        EXPECT_EQ(e2e::studio_answer_of<answer::Agent>(**client, 5s).value().msg,
                  R"({"state":{"busy":false,"pipeline":null,"fresh":false}})");
        return std::move(*client);
    }
};

TEST(AgentRun, AnEditorsRequestChangesTheGameThroughTheEndpoint) {
    AgentServer agent(
        std::string(R"(out {"type":"system","subtype":"init","session_id":"s1"})") + "\n" +
        R"(mcp write_script {"path":"server/main.luau","source":"print('the agent was here')\n"})"
        "\n" +
        R"(out {"type":"result","subtype":"success","session_id":"s1","num_turns":1,"duration_ms":1000})"
        "\n");
    ASSERT_TRUE(agent.server);
    const std::uint16_t mcp_port = agent.mcp_port;
    auto editor = agent.editor();
    ASSERT_TRUE(editor);

    send_studio(*editor, request::Agent{R"({"say":{"text":"make the game print a greeting"}})"});
    std::vector<std::string> seen;
    const auto until = std::chrono::steady_clock::now() + 30s;
    // The deadline is looked at only between messages, and each wait has its own 30 seconds: a
    // message at second 29 can start a wait that lasts until second 59.
    while (std::chrono::steady_clock::now() < until) {
        auto next = e2e::studio_answer_of<answer::Agent>(*editor, 30s);
        ASSERT_TRUE(next) << next.error();
        seen.push_back(next->msg);
        // The idle state that ends a run is the same text as the one in the welcome. The message
        // just read is already counted in `seen`, so the third is the earliest that can end the
        // loop.
        if (next->msg == R"({"state":{"busy":false,"pipeline":null,"fresh":false}})" &&
            seen.size() > 2) {
            break;
        }
    }
    // This has to stop the test when it fails, because the checks below index `seen` up to 4.
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(seen[0],
              R"({"entry":{"creator":{"name":"editor","text":"make the game print a greeting"}}})");
    EXPECT_EQ(seen[1], R"({"state":{"busy":true,"pipeline":null,"fresh":false}})");
    EXPECT_EQ(seen[2],
              R"({"entry":{"tool":{"name":"write_script","summary":"server/main.luau"}}})");
    EXPECT_TRUE(seen[3].starts_with(R"({"entry":{"agent":{"text":")")) << seen[3];
    // The numbers come from the script's result line: `num_turns` 1 gives 1 turn and `duration_ms`
    // 1000 gives 1 second. The comparison stops before the checkpoint's value.
    EXPECT_TRUE(seen[4].starts_with(R"({"entry":{"done":{"turns":1,"seconds":1,"checkpoint":")"))
        << seen[4];

    e2e::McpClient mcp(mcp_port);
    mcp.initialize();
    // Reading the script back through a separate client shows that the tool call changed the game
    // and was not merely announced in the chat. The `\n` in the script is a JSON escape, so it
    // comes back as a real line break.
    EXPECT_EQ(mcp.call("read_script", {{"path", "server/main.luau"}}).text,
              "print('the agent was here')\n");
    // The built-in reference answers a section of a document, and the list names every topic.
    const std::string section =
        mcp.call("api_reference", {{"topic", " Currency.The Currency Block "}}).text;
    // The topic was sent with outer spaces and capitals that differ from the heading, and still
    // finds its section.
    EXPECT_TRUE(section.starts_with("## The currency block\n")) << section.substr(0, 200);
    EXPECT_NE(section.find("`currency.spend`"), std::string::npos);
    // A title such as "Session data" puts "data: " inside the answer's text.
    const std::string list = mcp.call("api_reference").text;
    // The line breaks around the text pin a whole line: a document starts at the margin, its
    // sections are indented by two spaces.
    EXPECT_NE(list.find("\nstock-3d-catalogue: Stock 3D catalogue\n"), std::string::npos);
    EXPECT_NE(list.find("\n  rpg.battles: Battles\n"), std::string::npos);
}

// An agent program that prints 3,000 lines at once: both editors, reading, see every entry and
// the end of the run, and neither is closed.
TEST(AgentRun, AChattyRunReachesEveryEditor) {
    AgentServer agent(
        std::string("stream 3000 0 ") +
        R"({"type":"assistant","message":{"content":[{"type":"text","text":"working"}]}})" + "\n" +
        R"(out {"type":"result","subtype":"success","session_id":"s2","num_turns":1,"duration_ms":1000})" +
        "\n");
    ASSERT_TRUE(agent.server);
    // Both editors are admitted before the request is sent, so each sees the run from its first
    // entry.
    auto alice = agent.editor();
    auto bob = agent.editor();
    ASSERT_TRUE(alice && bob);
    send_studio(*alice, request::Agent{R"({"say":{"text":"keep talking"}})"});
    // The editors are read one after the other: Bob's messages are first looked at when Alice has
    // reached the end of the run, and they must all still arrive.
    for (e2e::GameClient* editor : {alice.get(), bob.get()}) {
        std::size_t entries = 0;
        bool done = false;
        while (!done) {
            auto next = e2e::studio_answer_of<answer::Agent>(*editor, 30s);
            ASSERT_TRUE(next) << next.error() << " after " << entries << " entries";
            // Only the exact entry counts; the request's own entry and the state messages pass
            // uncounted. A dropped entry, or two merged into one, would leave the total below
            // 3000.
            if (next->msg == R"({"entry":{"agent":{"text":"working"}}})") ++entries;
            done = next->msg.starts_with(R"({"entry":{"done":)");
        }
        EXPECT_EQ(entries, 3000u);
    }
}

}  // namespace
