// A studio server with an AI agent, started in-process (no command sets agent options): an
// editor over WebSocket asks for a change, the stand-in agent program changes the game through
// the server's real MCP endpoint, and the editor sees the chat entries and the state go by.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "dravo/dravo-mcp/check.h"
#include "dravo/dravo-mcp/server.h"
#include "dravo/dravo-package/loader.h"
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

TEST(AgentRun, AnEditorsRequestChangesTheGameThroughTheEndpoint) {
    e2e::TempDir home;
    const fs::path dir = home.path() / "game";
    ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
    fs::create_directories(home.path() / "prompts");
    std::ofstream(home.path() / "prompts/edit.md") << "Edit the game.";
    std::ofstream(home.path() / "script")
        << R"(out {"type":"system","subtype":"init","session_id":"s1"})"
           "\n"
        << R"(mcp write_script {"path":"server/main.luau","source":"print('the agent was here')\n"})"
           "\n"
        << R"(out {"type":"result","subtype":"success","session_id":"s1","num_turns":1,"duration_ms":1000})"
           "\n";
    std::ofstream(home.path() / "agent.toml")
        << "command = [\"" << FAKE_AGENT << "\", \"" << (home.path() / "script").string() << "\"]\n"
        << "prompts_dir = \"prompts\"\n";

    auto loaded =
        dravo::package::load_package_folder(dir, morva::world::package::package_load_options());
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    dravo::server::ServerInputs inputs;
    inputs.options = dravo::server::default_server_options();
    inputs.options.game_folder = dir;
    inputs.options.studio_token = "secret";
    const std::uint16_t mcp_port = free_port();
    inputs.options.mcp_addr = dravo::server::BindAddress{"127.0.0.1", mcp_port};
    inputs.options.agent_config = home.path() / "agent.toml";
    auto agent = dravo::server::load_agent_options(inputs.options);
    ASSERT_TRUE(agent) << agent.error().to_string();
    ASSERT_TRUE(*agent);
    EXPECT_FALSE((*agent)->fresh_folder);
    inputs.agent = std::move(*agent);
    inputs.package = std::move(loaded->package);
    inputs.hooks.serve_mcp = dravo::mcp_tools::serve_mcp_with(mcp::EndpointSettings{}, 5s);
    inputs.hooks.agent_checks.check_package_scripts = dravo::mcp_tools::check_package_scripts;
    auto server = dravo::server::spawn_server(std::move(inputs));
    ASSERT_TRUE(server) << server.error().to_string();
    struct Stop {
        dravo::server::LocalServer& server;
        ~Stop() { dravo::server::stop_local_server(server); }
    } stop{*server};

    auto editor =
        e2e::GameClient::connect("ws://127.0.0.1:" + std::to_string(server->ready.ws_addr.port));
    ASSERT_TRUE(editor);
    send_studio(**editor, request::Hello{"secret"});
    ASSERT_TRUE(e2e::studio_answer_of<answer::Granted>(**editor, 5s));
    EXPECT_EQ(e2e::studio_answer_of<answer::Agent>(**editor, 5s).value().msg, R"({"history":[]})");
    EXPECT_EQ(e2e::studio_answer_of<answer::Agent>(**editor, 5s).value().msg,
              R"({"state":{"busy":false,"pipeline":null,"fresh":false}})");

    send_studio(**editor, request::Agent{R"({"say":{"text":"make the game print a greeting"}})"});
    std::vector<std::string> seen;
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < until) {
        auto next = e2e::studio_answer_of<answer::Agent>(**editor, 30s);
        ASSERT_TRUE(next) << next.error();
        seen.push_back(next->msg);
        if (next->msg == R"({"state":{"busy":false,"pipeline":null,"fresh":false}})" &&
            seen.size() > 2) {
            break;
        }
    }
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(seen[0],
              R"({"entry":{"creator":{"name":"editor","text":"make the game print a greeting"}}})");
    EXPECT_EQ(seen[1], R"({"state":{"busy":true,"pipeline":null,"fresh":false}})");
    EXPECT_EQ(seen[2],
              R"({"entry":{"tool":{"name":"write_script","summary":"server/main.luau"}}})");
    EXPECT_TRUE(seen[3].starts_with(R"({"entry":{"agent":{"text":")")) << seen[3];
    EXPECT_TRUE(seen[4].starts_with(R"({"entry":{"done":{"turns":1,"seconds":1,"checkpoint":")"))
        << seen[4];

    e2e::McpClient mcp(mcp_port);
    mcp.initialize();
    EXPECT_EQ(mcp.call("read_script", {{"path", "server/main.luau"}}).text,
              "print('the agent was here')\n");
    // The built-in reference answers a section of a document, and the list names every topic.
    const std::string section =
        mcp.call("api_reference", {{"topic", " Currency.The Currency Block "}}).text;
    EXPECT_TRUE(section.starts_with("## The currency block\n")) << section.substr(0, 200);
    EXPECT_NE(section.find("`currency.spend`"), std::string::npos);
    // A title such as "Session data" puts "data: " inside the answer's text.
    const std::string list = mcp.call("api_reference").text;
    EXPECT_NE(list.find("\nstock-3d-catalogue: Stock 3D catalogue\n"), std::string::npos);
    EXPECT_NE(list.find("\n  rpg.battles: Battles\n"), std::string::npos);
}

}  // namespace
