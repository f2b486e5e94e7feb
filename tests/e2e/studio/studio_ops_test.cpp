// The studio's edit rules on a real game server: a game made by `tovlen-cli init`, served
// in-process with a studio; an editor's edits that the folder could not load back are refused
// with their reasons, the accepted ones are saved, and the saved folder passes `check`.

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

// Checks an editor's ops end to end, from the WebSocket message to the files on disk. The fixture
// serves a fresh game in-process, connects one editor and waits for its access to be granted. Each
// op then goes out under its own sequence number, and edit() reads answers until the one with that
// number comes. Tests that look at the folder must first wait for saved(), since an applied op is
// not yet a written file. This helper gives a file's whole text, or an empty string if it cannot
// be opened.
std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Holds one server and one editor for each test. Members are destroyed in reverse order, so the
// editor goes before the server and the temporary folder goes last.
class StudioOps : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(e2e::run_cli({"init", dir_.string(), "--starter", "blank"}).status, 0);
        auto loaded = dravo::package::load_package_folder(
            dir_, morva::world::package::package_load_options());
        ASSERT_TRUE(loaded) << loaded.error().to_string();
        dravo::server::ServerInputs inputs;
        inputs.options = dravo::server::default_server_options();
        inputs.options.game_folder = dir_;
        // Must be the same token that the Hello below sends.
        inputs.options.studio_token = "secret";
        inputs.package = std::move(loaded->package);
        auto server = dravo::server::spawn_server(std::move(inputs));
        ASSERT_TRUE(server) << server.error().to_string();
        server_.emplace(std::move(*server));
        // The port is read from the running server, which reports the address it listens on.
        auto editor = e2e::GameClient::connect("ws://127.0.0.1:" +
                                               std::to_string(server_->ready.ws_addr.port));
        ASSERT_TRUE(editor);
        editor_ = std::move(*editor);
        send(request::Hello{"secret"});
        // Waiting for the grant here lets each test send ops from its first line.
        auto granted = e2e::studio_answer_of<answer::Granted>(*editor_, 5s);
        ASSERT_TRUE(granted) << granted.error();
    }
    void TearDown() override {
        // Nothing to stop when SetUp failed before the server was spawned.
        if (!server_) return;
        // The server runs in this process and takes the signal as its order to stop, so this must
        // come only while it is there to handle it: by default SIGINT ends the process.
        std::raise(SIGINT);
        // Gives the server up to 100 waits of 100 ms, about 10 seconds, to end before it is
        // joined.
        for (int i = 0; i < 100 && !server_->ended.finished(); ++i) server_->ended.take_for(100ms);
        EXPECT_TRUE(server_->ended.finished());
        dravo::server::join_ended_server(*server_);
    }
    void send(dravo::net::StudioRequest studio) {
        // A fatal assertion needs a function that returns void, so helpers that return a value,
        // such as edit(), send through this one.
        ASSERT_TRUE(editor_->send(
            dravo::net::ClientMessage{dravo::net::ClientMessage::Studio{std::move(studio)}}));
    }
    // Sends one op and gives the answer to it: "applied" or the refusal's reason.
    std::string edit(std::uint32_t seq, std::string op) {
        send(request::Op{seq, std::move(op)});
        // Other messages, such as save states or answers with another number, are passed over, at
        // most 50 of them. A connection error is returned as text and so shows up in the caller's
        // comparison.
        for (int i = 0; i < 50; ++i) {
            auto next = e2e::next_studio_answer(*editor_, 5s);
            if (!next) return next.error();
            if (const auto* applied = std::get_if<answer::Applied>(&*next)) {
                if (applied->seq == seq) return "applied";
            }
            if (const auto* rejected = std::get_if<answer::Rejected>(&*next)) {
                if (rejected->seq == seq) return rejected->reason;
            }
        }
        // Matches none of the expected answers, so a lost reply fails the test.
        return "no answer";
    }
    // Waits until the editor hears that the folder is saved.
    bool saved() {
        // Reads up to 10 save states, as others may come before "saved"; a state that does not
        // arrive in time gives false.
        for (int i = 0; i < 10; ++i) {
            auto state = e2e::studio_answer_of<answer::Save>(*editor_, 5s);
            if (!state) return false;
            if (state->state == "saved") return true;
        }
        return false;
    }

    e2e::TempDir home_;
    // Built from home_, which therefore has to stay declared above it.
    fs::path dir_ = home_.path() / "game";
    std::optional<dravo::server::LocalServer> server_;
    std::unique_ptr<e2e::GameClient> editor_;
};

TEST_F(StudioOps, EditsTheFolderCouldNotLoadAreRefused) {
    struct Case {
        const char* op;
        const char* answer;
    } const cases[] = {
        {R"({"op":"add_entity","entity":{"id":"Crate","components":{}}})",
         "Crate: id must match [a-z0-9-]{1,64}"},
        {R"({"op":"set_map","id":"town","map":{"size":[0,2]}})",
         "maps/town.json: size: each side is a whole number from 1 to 128"},
        {R"({"op":"set_script","path":"server/con.luau","source":"local a = 1"})",
         "path: server/con.luau: a script path stays inside its folder"},
        {R"({"op":"set_script","path":"server/Crates.luau","source":"local a = 1"})",
         "path: server/Crates.luau: script names must match [a-z0-9_]{1,64}.luau"},
        {R"({"op":"set_tables","tables":{"actions":[{"id":"wave","key":"g"},)"
         R"({"id":"wave","key":"k"}]}})",
         "actions[1]: duplicate action id \"wave\""},
        {R"({"op":"add_entity","entity":{"id":"crate","components":{}}})", "applied"},
        {R"({"op":"set_map","id":"town","map":{"size":[2,1],"name":"Town"}})", "applied"},
        {R"({"op":"set_script","path":"server/crates.luau","source":"local b = 2"})", "applied"},
    };
    // Each op gets a new number, which is how edit() tells its answer from that of an earlier op.
    std::uint32_t seq = 1;
    for (const Case& c : cases) EXPECT_EQ(edit(seq++, c.op), c.answer) << c.op;
    // The files are read only after this, when the accepted ops have reached the disk.
    ASSERT_TRUE(saved());

    EXPECT_NE(read_text(dir_ / "scene.json").find("\"id\": \"crate\""), std::string::npos);
    EXPECT_NE(read_text(dir_ / "maps/town.json").find("Town"), std::string::npos);
    // The script is saved exactly as sent, with no newline added.
    EXPECT_EQ(read_text(dir_ / "server/crates.luau"), "local b = 2");
    // A refused op leaves no file behind.
    EXPECT_FALSE(fs::exists(dir_ / "server/con.luau"));
    // What the studio saved loads back.
    const auto checked = e2e::run_cli({"check", dir_.string()});
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
}

}  // namespace

// Ops nested far past the JSON reader's 127 levels are refused with the reader's text and place
// as every bad op is; the editor and the server go on.
TEST_F(StudioOps, DeeplyNestedOpsAreRefusedWithTheReadersText) {
    const std::string head = R"({"op":"set_field","id":"crate","component":"Transform",)"
                             R"("field":"position","value":)";
    struct Case {
        std::string op;
        std::string answer;
    };
    // The column shows where the reader gives up, at the 128th open level. Bare brackets reach it
    // at column 128. After head, which is 82 characters long and opens one level itself, the 127th
    // bracket is the one too many: 82 + 127 = 209, whether or not the brackets are closed later.
    // Repeated braces fail sooner, at column 2, where a key has to stand.
    const Case cases[] = {
        {head + std::string(50000, '[') + "}",
         "bad op: recursion limit exceeded at line 1 column 209"},
        {head + std::string(32000, '[') + std::string(32000, ']') + "}",
         "bad op: recursion limit exceeded at line 1 column 209"},
        {std::string(50000, '['), "bad op: recursion limit exceeded at line 1 column 128"},
        {std::string(30000, '{'), "bad op: key must be a string at line 1 column 2"},
    };
    std::uint32_t seq = 1;
    // Only the first 80 characters are printed on failure, since an op here can be 50000 long.
    for (const Case& c : cases) EXPECT_EQ(edit(seq++, c.op), c.answer) << c.op.substr(0, 80);
    // A plain op on the same connection shows that both sides survived the refusals.
    EXPECT_EQ(edit(seq++, R"({"op":"add_entity","entity":{"id":"crate","components":{}}})"),
              "applied");
}
