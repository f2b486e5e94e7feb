/*
 * Starts servers on throwaway game folders and checks what they report at start, how they stop and
 * what becomes of the world save. A test takes ServerInputs from inputs_for, changes the options
 * and hands them to run_server, which works on the calling thread, or to spawn_server, which gives
 * back a LocalServer or the error of the start. The end shows on the `ended` queue, which finishes
 * once its sender is gone. Many tests stop the server by raising SIGINT in this process, so a
 * server has to be up before the signal and has to end before the next one starts.
 */
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dravo/dravo-platform-api/testing/fake_platform.h"
#include "dravo/dravo-server/session/local_server.h"
#include "dravo/dravo-server/session/server.h"
#include "dravo/dravo-server/tests/server_fixture.h"
#include "morva/morva-blocks/host/save_format.h"

namespace dravo::server {
namespace {

using testing::GameFolder;
using testing::inputs_for;

// Runs the server on this thread to its end and gives every notice it sent.
std::vector<Notice> run_to_end(ServerInputs inputs) {
    // The notices are read after run_server has returned, so the one that a failed start sends has
    // to wait in the queue until then. Room for 1 is enough for that.
    auto [sender, receiver] = net::QueueReceiver<Notice>::make(1);
    inputs.notice = std::move(sender);
    run_server(std::move(inputs));
    std::vector<Notice> notices;
    while (auto notice = receiver.try_take()) notices.push_back(std::move(*notice));
    // Finished means drained and without a sender. A copy of the sender kept somewhere after
    // run_server returned would show up here.
    EXPECT_TRUE(receiver.finished());
    return notices;
}

// Waits at most 100 times 100 ms, about 10 seconds, and leaves early once the queue has finished.
// Values that arrive meanwhile are dropped, so it suits queues whose end is all that matters.
bool wait_finished(net::QueueReceiver<Unit>& receiver) {
    for (int i = 0; i < 100 && !receiver.finished(); ++i)
        receiver.take_for(std::chrono::milliseconds(100));
    return receiver.finished();
}

// The end of a `test` run waits for its server within a limit: a server that has not ended by
// then is given up on (false), one that ends is joined (true), and the stop is asked for both
// times.
TEST(ServerStart, ABoundedStopGivesUpOnAServerThatDoesNotEnd) {
    // The test keeps the sending half of `ended`, so to stop_local_server this hand-made server
    // looks as if it were still running.
    auto [ended_tx, ended_rx] = net::QueueReceiver<Unit>::make(1);
    auto [stop_tx, stop_rx] = net::QueueReceiver<Unit>::make(1);
    // There is no real thread behind this server: the thread pointer is null, and the outcome
    // hangs on the two queues alone.
    LocalServer stuck{ServerReady{}, std::move(ended_rx), nullptr, std::move(stop_tx)};
    EXPECT_FALSE(stop_local_server(stuck, std::chrono::milliseconds(50)));
    // The stop request was sent although the wait then ran out. Taking it also empties the
    // one-place queue before the second stop.
    EXPECT_TRUE(stop_rx.try_take());
    // Assigning an empty sender drops the old one, which finishes `ended`. The next stop therefore
    // returns true well within its 5 seconds.
    ended_tx = {};
    EXPECT_TRUE(stop_local_server(stuck, std::chrono::seconds(5)));

    GameFolder folder;
    auto server = spawn_server(inputs_for(folder));
    ASSERT_TRUE(server) << server.error().to_string();
    // The same call on a real server also has to join the thread, which the `joined` flag shows
    // below.
    EXPECT_TRUE(stop_local_server(*server, std::chrono::seconds(60)));
    EXPECT_TRUE(server->ended.finished());
    EXPECT_TRUE(server->thread->joined);
}

TEST(ServerStart, DefaultsSendOneReadyNoticeAndInterruptEndsTheServer) {
    GameFolder folder;
    auto server = spawn_server(inputs_for(folder));
    ASSERT_TRUE(server) << server.error().to_string();
    // A reference into `server`, so it is good only as long as that object lives.
    const ServerReady& ready = server->ready;
    EXPECT_EQ(ready.ws_addr.ip, "127.0.0.1");
    // The default options ask for port 0, which lets the system choose a free port. The notice has
    // to carry the chosen port, since a client could not connect to 0.
    EXPECT_NE(ready.ws_addr.port, 0);
    EXPECT_EQ(ready.wt_addr.ip, "127.0.0.1");
    EXPECT_NE(ready.wt_addr.port, 0);
    EXPECT_EQ(ready.cert_hash.size(), 64u);
    EXPECT_FALSE(ready.hub_addr);
    // Without watching the reload notices close at once; the server keeps running.
    EXPECT_TRUE(server->ready.reloads.finished());
    EXPECT_FALSE(server->ended.finished());
    // A client can reach the WebSocket listener.
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket(io);
    boost::system::error_code ec;
    // The connect goes through the error code overload, so a refusal is reported by the next line
    // and does not throw out of the test.
    socket.connect({boost::asio::ip::make_address(ready.ws_addr.ip), ready.ws_addr.port}, ec);
    EXPECT_FALSE(ec) << ec.message();
    ::testing::internal::CaptureStderr();
    // The handler for SIGINT belongs to the whole process. Without a running server that has set
    // one, the default action would end the test program, which is why the ASSERT on the start
    // comes first.
    std::raise(SIGINT);
    EXPECT_TRUE(wait_finished(server->ended));
    // Searches for the line and does not compare the whole text, so other output during the stop
    // does not fail this test.
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("stopping\n"), std::string::npos);
    // After the end the thread itself is waited for; the join returns once it has exited.
    join_ended_server(*server);
    ASSERT_TRUE(server->thread);
    EXPECT_TRUE(server->thread->joined);
}

TEST(ServerStart, TestPresetBindsTheHub) {
    GameFolder folder;
    ServerInputs inputs = inputs_for(folder);
    // The preset replaces the options as a whole, so changes to them have to come after this line.
    // The other members of the inputs stay as inputs_for made them.
    inputs.options = test_server_options(folder.path());
    auto server = spawn_server(std::move(inputs));
    ASSERT_TRUE(server) << server.error().to_string();
    ASSERT_TRUE(server->ready.hub_addr);
    EXPECT_NE(server->ready.hub_addr->port, 0);
    std::raise(SIGINT);
    EXPECT_TRUE(wait_finished(server->ended));
}

TEST(ServerStart, FailuresSendOneErrorEach) {
    GameFolder folder;
    boost::asio::io_context io;
    // Holds a loopback port for the whole test, so the cases that bind to it fail for certain. The
    // system picks the port, which avoids a clash with other programs.
    boost::asio::ip::tcp::acceptor taken(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    const std::uint16_t taken_port = taken.local_endpoint().port();

    struct Case {
        const char* name;
        // Applied to the options that inputs_for gives, so a case spells out just what makes the
        // start fail.
        std::function<void(ServerOptions&)> set;
        std::string expected;  // the error, or its start when it ends in "…"
    };
    // The lambdas that capture by reference use `folder` and `taken_port`, which outlive the
    // table. Expected texts end in "…" where the rest is not fixed here, such as the system's own
    // words for a port in use.
    const std::vector<Case> cases = {
        {"hub on a bad address",
         [](ServerOptions& o) {
             o.hub_addr = BindAddress{"300.1.1.1", 0};
         },
         "binding the test-control hub: 300.1.1.1 is not an IP address"},
        {"hub port in use",
         [&](ServerOptions& o) {
             o.hub_addr = BindAddress{"127.0.0.1", taken_port};
         },
         "binding the test-control hub: …"},
        {"mcp without studio", [](ServerOptions& o) { o.mcp_addr = BindAddress{}; },
         "--mcp needs --studio"},
        {"mcp off loopback without a path token",
         [](ServerOptions& o) {
             // The studio token gets this case past the "--mcp needs --studio" refusal of the case
             // before, so that the address check is the one that answers.
             o.studio_token = "s";
             o.mcp_addr = BindAddress{"0.0.0.0", 0};
         },
         "--mcp on an address other than loopback needs a path token"},
        {"mcp endpoint",
         [](ServerOptions& o) {
             o.studio_token = "s";
             // Loopback needs no path token and the studio is on, so the missing endpoint is what
             // remains to be refused.
             o.mcp_addr = BindAddress{"127.0.0.1", 0};
         },
         "--mcp: the MCP endpoint is not part of this build"},
        {"missing word lists", [&](ServerOptions& o) { o.word_list_folder = folder.path() / "no"; },
         "moderation lists in " + (folder.path() / "no").string() + ": no such folder"},
        {"word list folder without tier files",
         [&](ServerOptions& o) { o.word_list_folder = folder.path(); },
         "moderation lists in " + folder.path().string() +
             ": none of mild.txt, strong.txt and severe.txt is in the folder"},
        {"WebSocket port in use",
         [&](ServerOptions& o) {
             o.ws_addr = BindAddress{"127.0.0.1", taken_port};
         },
         "binding the listeners: …"},
        {"WebTransport on a bad address",
         [](ServerOptions& o) {
             o.wt_addr = BindAddress{"x", 0};
         },
         "binding the listeners: …"},
    };
    for (const Case& c : cases) {
        // New inputs for each case: `set` changes the options and run_server takes the inputs
        // over, so neither may carry on into the next case.
        ServerInputs inputs = inputs_for(folder);
        c.set(inputs.options);
        const auto notices = run_to_end(std::move(inputs));
        // Exactly one notice: none would leave the starter without a reason, and a second would
        // mean that the server went on after its error. ASSERT also protects the access to
        // notices[0] below.
        ASSERT_EQ(notices.size(), 1u) << c.name;
        ASSERT_FALSE(notices[0]) << c.name;
        const std::string text = notices[0].error().to_string();
        if (c.expected.ends_with("…")) {
            // "…" takes three bytes in UTF-8, hence the 3: "binding the listeners: …" is cut to
            // "binding the listeners: ".
            const std::string start = c.expected.substr(0, c.expected.size() - 3);
            // The text has to be longer than the start, so a message that ends after the colon
            // without a cause fails.
            EXPECT_TRUE(text.starts_with(start) && text.size() > start.size())
                << c.name << ": " << text;
        } else {
            EXPECT_EQ(text, c.expected) << c.name;
        }
    }
    // Refuses whatever ticket it is given. That is enough here, since no client joins these
    // servers.
    const auto decoder = [](std::span<const std::uint8_t>) {
        return std::expected<TicketClaims, TicketError>(std::unexpected(TicketError::Malformed));
    };
    // Without the token (or the address) no hosted service is asked for, and the server runs.
    ServerInputs partial = inputs_for(folder);
    // The platform is named but platform_token is left at its default, so this is the
    // half-configured case.
    partial.options.hosted = HostOptions{};
    partial.options.hosted->platform = "http://127.0.0.1:1";
    partial.hosted = HostedState{};
    partial.hosted->decode_ticket = decoder;
    auto server = spawn_server(std::move(partial));
    ASSERT_TRUE(server) << server.error().to_string();
    std::raise(SIGINT);
    // Waiting here matters for the rest of the test too: the next SIGINT is meant for the studio
    // server alone.
    EXPECT_TRUE(wait_finished(server->ended));
    // A studio token opens the studio and the server runs.
    ServerInputs with_studio = inputs_for(folder);
    with_studio.options.studio_token = "s";
    auto studio_server = spawn_server(std::move(with_studio));
    ASSERT_TRUE(studio_server) << studio_server.error().to_string();
    std::raise(SIGINT);
    EXPECT_TRUE(wait_finished(studio_server->ended));
}

TEST(ServerStart, WordListFolderReplacesTheBuiltInFilter) {
    GameFolder folder;
    // An ofstream does not create folders, so this one has to exist before the file is opened.
    std::filesystem::create_directory(folder.path() / "lists");
    // The stream is a temporary and closes at the end of this statement, so the word is on disk
    // before the server reads it. One tier file is enough: the folder is refused when all three
    // are absent.
    std::ofstream(folder.path() / "lists" / "strong.txt") << "heck\n";
    ServerInputs inputs = inputs_for(folder);
    inputs.options.word_list_folder = folder.path() / "lists";
    auto server = spawn_server(std::move(inputs));
    ASSERT_TRUE(server) << server.error().to_string();
    std::raise(SIGINT);
    EXPECT_TRUE(wait_finished(server->ended));
}

TEST(LocalServerStart, BadOptionsAndFoldersFailBeforeAnyThread) {
    GameFolder folder;
    struct Case {
        const char* name;
        // Runs after agent_config is set, so a case adds the options that belong with the agent.
        std::function<void(ServerOptions&)> set;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"agent without MCP", [](ServerOptions& o) { o.studio_token = "s"; },
         "--agent needs --studio and --mcp"},
        {"agent configuration missing",
         [](ServerOptions& o) {
             // With the studio and the MCP address both given, the check on the options passes and
             // the start gets as far as reading agent.toml, which the folder does not have.
             o.studio_token = "s";
             o.mcp_addr = BindAddress{"127.0.0.1", 0};
         },
         (folder.path() / "agent.toml").string() + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        ServerOptions options = dev_server_options(folder.path());
        options.agent_config = folder.path() / "agent.toml";
        c.set(options);
        // The error comes straight back from the call, without a notice from a server thread.
        auto refused = start_local_server(options);
        ASSERT_FALSE(refused) << c.name;
        EXPECT_EQ(refused.error().to_string(), c.expected) << c.name;
    }

    // Comes after the table because it spoils the folder for later starts. Just the file name is
    // looked for in the error, and the rest of the wording is left open.
    std::filesystem::remove(folder.path() / "tovlen.toml");
    auto missing = start_local_server(dev_server_options(folder.path()));
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().to_string().find("tovlen.toml"), std::string::npos)
        << missing.error().to_string();
}

TEST(LocalServerStart, ANoticeChannelClosedWithoutAWordFailsTheStart) {
    auto [sender, receiver] = net::QueueReceiver<Notice>::make(1);
    // The closure owns the sender and is destroyed with the thread, having sent nothing. After the
    // join the queue is closed and empty, so wait_for_notice must report an error and not wait on.
    std::thread([dropped = std::move(sender)] {}).join();
    auto waited = wait_for_notice(receiver);
    ASSERT_FALSE(waited);
    EXPECT_EQ(waited.error().to_string(), "server thread exited before listening");
}

}  // namespace
}  // namespace dravo::server

namespace dravo::server {
namespace {

// Sends Ctrl+C and waits for the end of the server; its standard-error text meanwhile.
std::string interrupt_and_wait(LocalServer& server) {
    ::testing::internal::CaptureStderr();
    // The capture is already on, so text that the server thread writes from the signal onwards is
    // caught.
    std::raise(SIGINT);
    for (int i = 0; i < 100 && !server.ended.finished(); ++i) {
        server.ended.take_for(std::chrono::milliseconds(100));
    }
    // EXPECT and not ASSERT: the function returns a value, and the capture has to be ended below
    // even when the server hangs, because GoogleTest allows one stderr capture at a time.
    EXPECT_TRUE(server.ended.finished());
    return ::testing::internal::GetCapturedStderr();
}

// A file that cannot be opened gives an empty string, which the save parser then has to answer for
// in the caller.
std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A kept world save is restored at start and written back at the stop, keys and saved
// entities alike; a broken one is named by the save reader alone.
TEST(ServerSaves, ASaveFolderKeepsTheWorldAcrossRestarts) {
    // The "saving" game keeps a world save. The default game folder does not, as the last test
    // shows.
    testing::GameFolder folder("saving");
    const auto saves = folder.path() / "saves";
    ServerInputs inputs = testing::inputs_for(folder);
    inputs.options.save_folder = saves;
    auto server = spawn_server(std::move(inputs));
    ASSERT_TRUE(server) << server.error().to_string();
    // The whole text is compared: the save is reported after "stopping", and nothing else may be
    // printed during the stop.
    EXPECT_EQ(interrupt_and_wait(*server), "stopping\nsaved\n");
    auto fresh = morva::saves::parse_world_save(read_text(saves / "world.json"));
    ASSERT_TRUE(fresh) << fresh.error();
    // Nothing changed in this world, so what was written has to equal a default-made WorldSave.
    EXPECT_EQ(*fresh, morva::saves::WorldSave{});

    morva::saves::WorldSave kept;
    kept.keys = {{"sky.day", morva::schema::Value::integer(4)}};
    // Just the components of this entity are compared after the restart, so the test does not
    // demand that 57 comes back.
    kept.entities.push_back({57, std::nullopt, {{"Saved", {}}}});
    // Overwrites the save of the first run. The temporary stream closes here, so the second server
    // finds the complete document.
    std::ofstream(saves / "world.json") << morva::saves::encode_world_document(kept).document;
    auto again = testing::inputs_for(folder);
    again.options.save_folder = saves;
    auto restored = spawn_server(std::move(again));
    ASSERT_TRUE(restored) << restored.error().to_string();
    EXPECT_EQ(interrupt_and_wait(*restored), "stopping\nsaved\n");
    auto written = morva::saves::parse_world_save(read_text(saves / "world.json"));
    ASSERT_TRUE(written) << written.error();
    // The file was rewritten at the stop, as "saved" shows, so equal keys mean they went through
    // the running world and back.
    EXPECT_EQ(written->keys, kept.keys);
    ASSERT_EQ(written->entities.size(), 1u);
    EXPECT_EQ(written->entities[0].components, kept.entities[0].components);

    // A broken save names its file, the place and what is wrong, in the reader's words.
    const std::pair<std::string, std::string> broken_cases[] = {
        {"{", "not JSON: EOF while parsing an object at line 1 column 1"},
        {"{\"v\":1,\n \"keys\": {]}", "not JSON: key must be a string at line 2 column 11"},
        {std::string(100000, '['), "not JSON: recursion limit exceeded at line 1 column 128"},
        {"[]", "a save is a JSON object"},
    };
    for (const auto& [text, message] : broken_cases) {
        std::ofstream(saves / "world.json") << text;
        auto broken_inputs = testing::inputs_for(folder);
        broken_inputs.options.save_folder = saves;
        auto broken = spawn_server(std::move(broken_inputs));
        // The start itself fails, so there is no server to interrupt before the next round.
        ASSERT_FALSE(broken);
        EXPECT_EQ(broken.error().to_string(), (saves / "world.json").string() + ": " + message);
    }
}

// A hosted server that names the platform and its token reads its world save there: none (204,
// or 404 "no_world") starts a fresh world, any other error stops the start, and a kept save is
// never replaced by a fresh world.
TEST(ServerSaves, AHostedServerReadsItsWorldSaveFromThePlatform) {
    testing::GameFolder folder("saving");
    platform_api::testing::FakePlatform platform;
    const std::string world = "/api/hosted/g/world";
    // Builds new inputs on every call because spawn_server takes them over. It refers to `folder`
    // and `platform`, which have to outlive the servers.
    const auto hosted_inputs = [&] {
        ServerInputs inputs = testing::inputs_for(folder);
        // The game name is the "g" in the `world` path above, so the two have to change together.
        inputs.options.hosted = HostOptions{.game = "g",
                                            .platform = platform.base(),
                                            .platform_token = platform.options().session_token};
        inputs.hosted = HostedState{};
        inputs.hosted->decode_ticket = [](std::span<const std::uint8_t>) {
            return std::expected<TicketClaims, TicketError>(std::unexpected(TicketError::Malformed));
        };
        return inputs;
    };
    struct Case {
        platform_api::testing::ScriptedAnswer answer;
        std::string refusal;  // empty: the server starts
    };
    // The two 404 answers differ in their "error" code: "no_world" starts a server and "no_game"
    // stops the start. A refusal reads as code, status and message. The 503 body is not JSON, so
    // its code is "http" and the raw body is the message.
    const Case cases[] = {
        {{.status = 204, .body = ""}, ""},
        {{.status = 404, .body = R"({"error":"no_world","message":"none yet"})"}, ""},
        {{.status = 404, .body = R"({"error":"no_game","message":"who?"})"},
         "loading the world save: no_game (404): who?"},
        {{.status = 503, .body = "down"}, "loading the world save: http (503): down"},
        // A stored world save is restored into the new world.
        {{.status = 200,
          .body = morva::saves::encode_world_document(morva::saves::WorldSave{}).document},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        // Drops the requests of the case before, so that got[0] is the first one this start made.
        platform.clear_requests();
        // The answer has to be in place before spawn_server, which asks for the save during the
        // start.
        platform.script("GET", world, c.answer);
        auto server = spawn_server(hosted_inputs());
        const auto got = platform.requests();
        // Checked ahead of the outcome, so the path and the token are verified for refused starts
        // as well.
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got[0].path(), world);
        EXPECT_EQ(got[0].header("authorization"), "Bearer " + platform.options().session_token);
        if (c.refusal.empty()) {
            ASSERT_TRUE(server) << server.error().to_string();
            std::raise(SIGINT);
            EXPECT_TRUE(wait_finished(server->ended));
        } else {
            ASSERT_FALSE(server);
            EXPECT_EQ(server.error().to_string(), c.refusal);
        }
    }
}

TEST(ServerSaves, AGameWithoutTheSaveBlockKeepsNoSaves) {
    testing::GameFolder folder;
    ServerInputs inputs = testing::inputs_for(folder);
    // The folder is given but the game has no save block, so the option alone must not lead to a
    // save: no "saved" line and no folder.
    inputs.options.save_folder = folder.path() / "saves";
    auto server = spawn_server(std::move(inputs));
    ASSERT_TRUE(server) << server.error().to_string();
    EXPECT_EQ(interrupt_and_wait(*server), "stopping\n");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "saves"));
}

}  // namespace
}  // namespace dravo::server
