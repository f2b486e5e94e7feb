// An agent's big edit through the MCP endpoint of a real game server with a studio, served
// in-process on a game made by `tovlen-cli init`: two editors that read everything on threads
// of their own get every answer of edits of 5000 ops, run after run, and stay connected; an
// editor that never reads is closed, and one that reads a message a second does not hold an edit
// to its pace; an edit of 5000 new entities stops at the live-entity limit, whatever the timing.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dravo/dravo-mcp/server.h"
#include "dravo/dravo-net/codec/codec_client.h"
#include "dravo/dravo-package/loader/loader.h"
#include "dravo/dravo-server/session/local_server.h"
#include "morva/morva-world/package/validate.h"
#include "tests/e2e/support/game_client.h"
#include "tests/e2e/support/mcp_client.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/raw_peer.h"
#include "tests/e2e/support/studio_editor.h"

namespace {

namespace fs = std::filesystem;
namespace request = dravo::net::studio_request;
namespace answer = dravo::net::studio_answer;
using namespace std::chrono_literals;
using nlohmann::json;

constexpr std::size_t edit_ops = 5000;

// An editor that reads every message at once on a thread of its own and counts the copies of
// `Applied` it gets; the reason its connection ended, if it did.
class ReadingEditor {
  public:
    explicit ReadingEditor(std::unique_ptr<e2e::GameClient> client) : client_(std::move(client)) {
        thread_ = std::thread([this] {
            auto spoke = std::chrono::steady_clock::now();
            while (!stop_) {
                // A request now and then keeps the connection from its idle time-out.
                if (std::chrono::steady_clock::now() - spoke > 2s) {
                    spoke = std::chrono::steady_clock::now();
                    (void)client_->send(dravo::net::ClientMessage{
                        dravo::net::ClientMessage::Studio{request::ScriptErrors{}}});
                }
                auto message = client_->poll(50ms);
                if (!message) {
                    std::lock_guard lock(mutex_);
                    ended_ = message.error();
                    return;
                }
                if (!*message) continue;
                const auto* studio = std::get_if<dravo::net::server_msg::Studio>(&(*message)->kind);
                if (studio && std::holds_alternative<answer::Applied>(studio->answer)) ++applied_;
            }
        });
    }
    ~ReadingEditor() {
        stop_ = true;
        thread_.join();
    }
    std::uint64_t applied() const { return applied_; }
    std::string ended() const {
        std::lock_guard lock(mutex_);
        return ended_;
    }
    // Waits until `count` copies came or the connection ended, within a bound.
    bool has(std::uint64_t count) const {
        for (int i = 0; i < 1200 && applied_ < count && ended().empty(); ++i) {
            std::this_thread::sleep_for(50ms);
        }
        return applied_ == count;
    }

  private:
    std::unique_ptr<e2e::GameClient> client_;
    std::atomic<std::uint64_t> applied_{0};
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::string ended_;
    std::thread thread_;
};

class BigEdit : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = home_.path() / "game";
        ASSERT_EQ(e2e::run_cli({"init", dir_.string(), "--starter", "blank"}).status, 0);
        auto loaded = dravo::package::load_package_folder(
            dir_, morva::world::package::package_load_options());
        ASSERT_TRUE(loaded) << loaded.error().to_string();
        dravo::server::ServerInputs inputs;
        inputs.options = dravo::server::default_server_options();
        inputs.options.game_folder = dir_;
        inputs.options.studio_token = "secret";
        mcp_port_ = e2e::free_port();
        inputs.options.mcp_addr = dravo::server::BindAddress{"127.0.0.1", mcp_port_};
        inputs.package = std::move(loaded->package);
        // The answer of a long edit is an event stream: its keep-alive comes often enough for
        // the test client's read limit.
        mcp::EndpointSettings settings;
        settings.keep_alive = 1s;
        settings.body_limit = 16u << 20;
        inputs.hooks.serve_mcp = dravo::mcp_tools::serve_mcp_with(settings, 30s);
        auto server = dravo::server::spawn_server(std::move(inputs));
        ASSERT_TRUE(server) << server.error().to_string();
        server_ = std::move(*server);
    }
    void TearDown() override {
        if (server_) dravo::server::stop_local_server(*server_);
    }

    std::uint16_t ws_port() const { return server_->ready.ws_addr.port; }

    std::unique_ptr<ReadingEditor> reading_editor() {
        auto client = e2e::GameClient::connect("ws://127.0.0.1:" + std::to_string(ws_port()));
        EXPECT_TRUE(client) << client.error();
        if (!client) return nullptr;
        e2e::send_studio(**client, request::Hello{"secret"});
        auto granted = e2e::studio_answer_of<answer::Granted>(**client, 10s);
        EXPECT_TRUE(granted) << granted.error();
        return std::make_unique<ReadingEditor>(std::move(*client));
    }

    // An editor that says Hello and never reads a byte, with a small receive buffer so that
    // the server's side of its socket fills soon.
    std::optional<e2e::RawPeer> idle_editor() {
        auto peer = e2e::RawPeer::connect(ws_port(), 4096);
        EXPECT_TRUE(peer) << peer.error();
        if (!peer) return std::nullopt;
        auto upgraded = peer->upgrade("127.0.0.1:" + std::to_string(ws_port()));
        EXPECT_EQ(upgraded.value_or(0), 101u);
        const auto hello = dravo::net::encode_client_message(dravo::net::ClientMessage{
            dravo::net::ClientMessage::Studio{request::Hello{"secret"}}});
        EXPECT_TRUE(hello);
        EXPECT_TRUE(peer->send_frame(2, *hello));
        return std::move(*peer);
    }

    e2e::McpClient mcp() {
        e2e::McpClient client(mcp_port_);
        client.initialize();
        return client;
    }

    e2e::TempDir home_;
    fs::path dir_;
    std::uint16_t mcp_port_ = 0;
    std::optional<dravo::server::LocalServer> server_;
};

json set_fields(std::size_t run) {
    json ops = json::array();
    for (std::size_t i = 0; i < edit_ops; ++i) {
        ops.push_back({{"op", "set_field"},
                       {"id", "baseplate"},
                       {"component", "Transform"},
                       {"field", "position"},
                       {"value", {static_cast<double>(run), static_cast<double>(i) / 8, 0}}});
    }
    return ops;
}

json add_entities(std::size_t count) {
    json ops = json::array();
    for (std::size_t i = 0; i < count; ++i) {
        ops.push_back({{"op", "add_entity"},
                       {"entity",
                        {{"id", "crowd-" + std::to_string(i)},
                         {"components", {{"Transform", {{"position", {i % 64, 1, i / 64}}}}}}}}});
    }
    return ops;
}

TEST_F(BigEdit, EveryEditorThatReadsGetsEveryAnswer) {
    auto first = reading_editor();
    auto second = reading_editor();
    ASSERT_TRUE(first && second);
    auto idle = idle_editor();
    ASSERT_TRUE(idle);
    auto client = mcp();
    std::uint64_t applied = 0;
    const auto both_have = [&](const std::string& what) {
        EXPECT_TRUE(first->has(applied)) << what << ": " << first->applied() << " of " << applied
                                         << ", " << first->ended();
        EXPECT_TRUE(second->has(applied)) << what << ": " << second->applied() << " of "
                                          << applied << ", " << second->ended();
    };

    // Large answers first: more than the sockets under the idle editor hold, so that what
    // it is sent from then on waits in its queue.
    json fillers = json::array();
    for (int i = 0; i < 10; ++i) {
        fillers.push_back({{"op", "set_script"},
                           {"path", "server/filler.luau"},
                           {"source", "-- " + std::to_string(i) + std::string(600000, 'x') + "\n"}});
    }
    const auto filled = client.call("edit", {{"ops", fillers}});
    EXPECT_TRUE(filled.text.starts_with("applied 10 ops")) << filled.text.substr(0, 200);
    applied += 10;
    both_have("set_script");

    for (std::size_t run = 0; run < 2; ++run) {
        const auto edited = client.call("edit", {{"ops", set_fields(run)}});
        EXPECT_EQ(edited.text, "applied 5000 ops") << "run " << run;
        EXPECT_FALSE(edited.error);
        applied += edit_ops;
        both_have("set_field run " + std::to_string(run));
    }

    // New entities up to the live-entity limit, whatever the timing: the world holds the
    // scene's entities and the new ones, 256 spawns a tick at most.
    const std::size_t scene = json::parse(client.call("get_scene").text)["entities"].size();
    const std::size_t room = 4096 - scene;
    const auto added = client.call("edit", {{"ops", add_entities(edit_ops)}});
    EXPECT_EQ(added.text, "applied " + std::to_string(room) + " of 5000 ops; op " +
                              std::to_string(room) +
                              " was refused: cannot spawn: 4096 live entities is the limit");
    EXPECT_TRUE(added.error);
    applied += room;
    both_have("add_entity");
    EXPECT_EQ(first->ended(), "");
    EXPECT_EQ(second->ended(), "");

    // The editor that never read was closed: its socket ends once what it holds is read.
    std::string end;
    for (int i = 0; i < 100000 && end.empty(); ++i) {
        auto frame = idle->next(10s);
        if (!frame) end = frame.error();
        else if (frame->opcode == 8) end = "Close";
    }
    EXPECT_NE(end, "nothing in time");
    EXPECT_FALSE(end.empty());
}

// An editor that takes one message a second, beside two that read everything: the agent's
// edit of 5000 ops is not held to its pace, ends within seconds, and the others get every
// `Applied`.
TEST_F(BigEdit, AnEditorThatReadsAMessageASecondDoesNotHoldTheEdit) {
    auto first = reading_editor();
    auto second = reading_editor();
    ASSERT_TRUE(first && second);
    auto slow = idle_editor();
    ASSERT_TRUE(slow);
    std::atomic<bool> stop{false};
    std::thread slow_reader([&] {
        while (!stop) {
            std::this_thread::sleep_for(1s);
            if (!slow->next(100ms)) return;
        }
    });
    auto client = mcp();
    // Large answers first, so that the slow editor's sockets are full and what it is sent
    // waits in its queue.
    json fillers = json::array();
    for (int i = 0; i < 10; ++i) {
        fillers.push_back({{"op", "set_script"},
                           {"path", "server/filler.luau"},
                           {"source", "-- " + std::to_string(i) + std::string(600000, 'x') + "\n"}});
    }
    EXPECT_TRUE(client.call("edit", {{"ops", fillers}}).text.starts_with("applied 10 ops"));
    const auto started = std::chrono::steady_clock::now();
    const auto edited = client.call("edit", {{"ops", set_fields(0)}});
    const auto took = std::chrono::steady_clock::now() - started;
    stop = true;
    slow_reader.join();
    EXPECT_EQ(edited.text, "applied 5000 ops");
    // Far below the 5000 s of the slow editor's pace, with room for a loaded machine.
    EXPECT_LT(took, 25s);
    for (const auto* editor : {first.get(), second.get()}) {
        EXPECT_TRUE(editor->has(10 + edit_ops)) << editor->applied() << ", " << editor->ended();
        EXPECT_EQ(editor->ended(), "");
    }
}

}  // namespace
