// A game server with a studio, started in-process on a fresh game folder (no command sets a
// studio token yet): two editors over WebSocket edit the running game, see each other's edits
// and the save state, and the edits reach the folder.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dravo/dravo-package/loader/loader.h"
#include "dravo/dravo-server/session/local_server.h"
#include "morva/morva-world/package/validate.h"
#include "tests/e2e/support/game_client.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/studio_editor.h"

namespace {

namespace fs = std::filesystem;
namespace request = dravo::net::studio_request;
namespace answer = dravo::net::studio_answer;
using namespace std::chrono_literals;

using e2e::studio_answer_of;

using e2e::send_studio;

// One sequence in which later steps rest on earlier ones: the first edit gets version 1 because
// the game folder is fresh, and Bob's undo needs Alice's edit to exist.
TEST(StudioServer, TwoEditorsOverWebSocket) {
    e2e::TempDir home;
    const fs::path dir = home.path() / "game";
    ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
    auto loaded =
        dravo::package::load_package_folder(dir, morva::world::package::package_load_options());
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    dravo::server::ServerInputs inputs;
    inputs.options = dravo::server::default_server_options();
    inputs.options.game_folder = dir;
    inputs.options.studio_token = "secret";
    inputs.package = std::move(loaded->package);
    auto server = dravo::server::spawn_server(std::move(inputs));
    ASSERT_TRUE(server) << server.error().to_string();
    const std::string url = "ws://127.0.0.1:" + std::to_string(server->ready.ws_addr.port);
    auto alice = e2e::GameClient::connect(url);
    auto bob = e2e::GameClient::connect(url);
    // Later lines dereference both results without checking them again, so a failed connection has
    // to end the test here.
    ASSERT_TRUE(alice && bob);

    // The refusal must leave the connection open, because Alice sends her second Hello over the
    // same one just below.
    send_studio(**alice, request::Hello{"wrong"});
    EXPECT_EQ(studio_answer_of<answer::Denied>(**alice, 5s).value().reason, "wrong studio token");
    // Each element points to an expected that holds a unique_ptr, hence three stars to reach the
    // client.
    for (auto* editor : {&alice, &bob}) {
        send_studio(***editor, request::Hello{"secret"});
        auto granted = studio_answer_of<answer::Granted>(***editor, 5s);
        ASSERT_TRUE(granted) << granted.error();
        EXPECT_TRUE(granted->doc.starts_with("{\"name\":")) << granted->doc;
    }

    // The 7 is Alice's own request number. Her Applied carries it back, while Bob, who asked for
    // nothing, gets the same ops with 0.
    send_studio(**alice, request::Op{7, R"({"op":"add_entity","entity":{"id":"box",)"
                                        R"("components":{"Transform":{"position":[1,2,3]}}}})"});
    auto mine = studio_answer_of<answer::Applied>(**alice, 5s);
    ASSERT_TRUE(mine) << mine.error();
    EXPECT_EQ(mine->seq, 7u);
    EXPECT_EQ(mine->version, 1u);
    auto theirs = studio_answer_of<answer::Applied>(**bob, 5s);
    ASSERT_TRUE(theirs) << theirs.error();
    EXPECT_EQ(theirs->seq, 0u);
    EXPECT_EQ(theirs->ops, mine->ops);

    // The room tick saves 300 ms after the edit and tells every editor.
    bool saved = false;
    // Other save states may come before "saved", so up to four are read, each within five seconds.
    for (int i = 0; i < 4 && !saved; ++i) {
        auto state = studio_answer_of<answer::Save>(**bob, 5s);
        ASSERT_TRUE(state) << state.error();
        saved = state->state == "saved";
    }
    EXPECT_TRUE(saved);
    // Read only after "saved" was reported, as the file may lag the running game until then. The
    // text searched for has a space after the colon, unlike the compact JSON sent in the op.
    std::ifstream scene(dir / "scene.json");
    std::stringstream text;
    text << scene.rdbuf();
    EXPECT_NE(text.str().find("\"id\": \"box\""), std::string::npos) << text.str();

    // Bob made no edit himself, so the undo he is granted shows that the history is not limited to
    // an editor's own ops.
    send_studio(**bob, request::Undo{2});
    auto undone = studio_answer_of<answer::Applied>(**bob, 5s);
    ASSERT_TRUE(undone) << undone.error();
    EXPECT_EQ(undone->seq, 2u);

    // The server runs inside this process, so the signal is raised here. By default SIGINT would
    // kill the test, which therefore relies on the server handling it.
    std::raise(SIGINT);
    // At most 100 waits of 100 ms, about ten seconds in all.
    for (int i = 0; i < 100 && !server->ended.finished(); ++i) server->ended.take_for(100ms);
    EXPECT_TRUE(server->ended.finished());
    dravo::server::join_ended_server(*server);
}

}  // namespace
