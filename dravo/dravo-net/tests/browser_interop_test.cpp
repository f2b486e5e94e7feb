// A real browser against both listeners of one network start: headless Chromium opens the page
// in tests/interop, which joins over WebSocket and over WebTransport (the certificate's hash
// pinned), reads the welcome, an unreliable and a reliable message on each, and reports what it
// got in a second join. Skipped only where Chromium is missing or cannot start.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "dravo/dravo-net/enqueue.h"
#include "dravo/dravo-net/server.h"
#include "lib/webtransport/session.h"
#include "tests/e2e/support/chromium.h"

extern char** environ;

namespace dravo::net {
namespace {

namespace asio = boost::asio;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A headless Chromium in a process group of its own, ended with the test.
class Browser {
  public:
    // Returns false when the process could not be spawned; pid_ is then -1, so exited() and the
    // destructor have no process to act on.
    bool start(const fs::path& binary, const fs::path& profile, const std::string& url) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        // With a group of 0 the child leads a new process group whose id equals its own pid. The
        // destructor relies on this when it signals -pid_, and the test's own group is not hit.
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attr, 0);
        const std::string profile_arg = "--user-data-dir=" + profile.string();
        std::vector<std::string> args = {
            binary.string(),  "--headless=new",       "--no-sandbox", "--disable-gpu",
            "--no-first-run", "--disable-extensions", profile_arg,    url};
        std::vector<char*> argv;
        // argv holds pointers into the strings of args, so args must stay alive and unchanged
        // until posix_spawn has returned. The null pointer ends the list.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rv = posix_spawn(&pid_, binary.c_str(), &actions, &attr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        if (rv != 0) pid_ = -1;
        return rv == 0;
    }
    // The exit status once the browser has ended by itself.
    std::optional<int> exited() {
        // No process to wait for: the start failed, or an earlier call already took the status.
        // The real status is thus reported once, and later calls give -1.
        if (pid_ <= 0) return -1;
        int status = 0;
        // WNOHANG makes waitpid return 0 while the browser still runs, which becomes nullopt here.
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return std::nullopt;
        // The pid is reaped and may be reused by the system, so it is forgotten before the
        // destructor could signal it.
        pid_ = -1;
        return status;
    }
    // Killing the negative pid ends the whole group, including helper processes that stayed in it;
    // the wait then reaps the browser so that no zombie remains.
    ~Browser() {
        if (pid_ <= 0) return;
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }

  private:
    pid_t pid_ = -1;
};

// The search resumes after the inserted text, so a replacement that contains the pattern is not
// replaced again: "a" to "aa" turns "aba" into "aabaa". The pattern must not be empty, since an
// empty one matches at every position.
std::string replace_all(std::string text, std::string_view from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The result points into the event and is valid as long as the event is; other kinds of event or
// message give null.
const ClientMessage::Join* join_of(const NetEvent& event) {
    const auto* message = std::get_if<NetEvent::Message>(&event.kind);
    if (message == nullptr) return nullptr;
    return std::get_if<ClientMessage::Join>(&message->msg.kind);
}

TEST(BrowserInterop, ChromiumJoinsOverWebSocketAndWebTransport) {
    const auto chromium = e2e::find_chromium();
    if (!chromium) GTEST_SKIP() << "Chromium is not installed (scripts/install-deps.sh adds it)";

    asio::io_context io;
    auto started = start_network(io, BindAddress{}, BindAddress{}, std::nullopt);
    ASSERT_TRUE(started) << started.error().to_string();

    std::string hash_list;
    // Decimal bytes with a comma after each, so 1 and 255 become "1,255,".
    for (const auto byte : started->wt_hash) hash_list += std::to_string(byte) + ",";
    std::ifstream in(std::string(TOVLEN_SOURCE_DIR) + "/dravo/dravo-net/tests/interop/page.html");
    std::stringstream page;
    page << in.rdbuf();
    // The process id in the name keeps test processes running at the same time out of each other's
    // page and profile.
    const fs::path dir =
        fs::temp_directory_path() / ("tovlen-interop-" + std::to_string(::getpid()));
    fs::create_directories(dir / "profile");
    // The page can be filled in after the start and no earlier, because the ports and the
    // certificate hash are known from then on.
    std::string html = replace_all(page.str(), "{{WS_URL}}",
                                   fmt::format("ws://127.0.0.1:{}/game", started->ws_address.port));
    html = replace_all(html, "{{WT_URL}}",
                       fmt::format("https://127.0.0.1:{}/game", started->wt_address.port));
    html = replace_all(html, "{{WT_HASH}}", hash_list);
    // The temporary stream closes at the end of this statement, so the page is written out before
    // the browser opens it.
    std::ofstream(dir / "page.html") << html;

    Browser browser;
    ASSERT_TRUE(browser.start(*chromium, dir / "profile", "file://" + (dir / "page.html").string()))
        << "cannot run " << *chromium;

    // The room's side: each connection's handle, and the verdicts by their transport's prefix.
    std::map<ConnId, ConnHandle> handles;
    std::map<std::string, std::string> verdicts;
    std::vector<bool> foreign;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (verdicts.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        // The server runs on this thread in short slices, and the events it posted are handled
        // between them.
        io.run_for(10ms);
        while (auto event = started->events.try_take()) {
            if (auto* c = std::get_if<NetEvent::Connected>(&event->kind)) {
                foreign.push_back(c->foreign_origin);
                // The handle has to be kept: dropping it would finish the connection's queues.
                handles.emplace(c->conn, std::move(c->handle));
            } else if (const auto* join = join_of(*event)) {
                const ConnId conn = std::get<NetEvent::Message>(event->kind).conn;
                // A connection's Connected event comes before its messages, so the handle is
                // already in the map.
                auto& handle = handles.at(conn);
                if (join->name == "browser-ws" || join->name == "browser-wt") {
                    ASSERT_TRUE(enqueue_reliable(handle, {ServerMessage::Welcome{1, 2, 30}}));
                    ASSERT_TRUE(enqueue_unreliable(handle, {ServerMessage::Remote{"ping", {}}}));
                    ASSERT_TRUE(enqueue_reliable(handle, {ServerMessage::Kick{"reliable"}}));
                } else {
                    // A second join carries the verdict as its name: "ws ok 0 3 5" is stored under
                    // "ws". If a prefix repeats, the first verdict stays.
                    verdicts.emplace(join->name.substr(0, 2), join->name);
                }
            }
        }
        // An exit counts as "cannot start" as long as nothing has connected. After a connection
        // the loop waits for the verdicts or the deadline, and a missing one fails the test.
        if (handles.empty()) {
            if (const auto status = browser.exited()) {
                fs::remove_all(dir);
                GTEST_SKIP() << "Chromium cannot start here (wait status " << *status << ")";
            }
        }
    }
    started->listeners.wt_endpoint->close();
    fs::remove_all(dir);
    ASSERT_FALSE(handles.empty()) << "Chromium never connected";
    // Tags: Welcome 0, Remote 3 (a datagram over WebTransport), Kick 5.
    EXPECT_EQ(verdicts["ws"], "ws ok 0 3 5");
    // A verdict that did not arrive reads as an empty string here, so the comparison fails with a
    // readable message.
    EXPECT_EQ(verdicts["wt"], "wt ok 0 3 5");
    // A page from a file is no loopback page, on either transport.
    EXPECT_EQ(foreign, std::vector<bool>(handles.size(), true));
}

}  // namespace
}  // namespace dravo::net
