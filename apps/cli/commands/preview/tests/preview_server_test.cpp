// The preview's routes on the real HTTP server of 127.0.0.1: the page, the web files and their
// types, the refusals (links out of the web folder among them), the Host rule, the diagnostic
// route's header check and filter, and the method answers.

#include <gtest/gtest.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "apps/cli/commands/preview/page.h"
#include "apps/cli/commands/preview/preview_router.h"
#include "lib/http/server.h"
#include "lib/http/tests/raw_client.h"

namespace cli {
namespace {

namespace fs = std::filesystem;
using http::testing::exchange;

// Creates the parent folders first, because opening a stream does not. Binary mode keeps the bytes
// as given, and the temporary stream closes the file at the end of the statement.
void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Gives each test its own folder tree, a server on a free port and two threads that run it.
// Printed diagnostics are collected in memory for the tests to compare.
class PreviewServer : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time apart, and the removal
        // clears what an earlier run may have left under the same name.
        root_ = fs::temp_directory_path() / ("tovlen-preview-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        const fs::path web = root_ / "web";
        write(web / "index.html", "<html><head></head></html>");
        write(web / "app.js", "console.log(1)");
        // The length is given because the text starts with a NUL byte; without it the string would
        // be empty.
        write(web / "client.wasm", std::string("\0asm", 4));
        write(web / "stock3d" / "models" / "a.p3m", "model");
        write(web / "stock3d" / "t.toml", "x = 1");
        // The same file name as under "stock3d", but in a folder where this extension is refused.
        write(web / "models" / "a.p3m", "elsewhere");
        write(web / "secret.txt", "secret");
        write(root_ / "outside.js", "outside");
        // A folder with a servable name passes the path check and the link check, so the 404
        // expected for it comes from the read.
        fs::create_directories(web / "folder.js");
        // Links that stay inside the web folder and links that lead out of it.
        fs::create_symlink(web / "app.js", web / "inner.js");
        // One link has an absolute target and the next a relative one, which is resolved from the
        // link's own folder: "../outside.js" in "web" is the file beside "web".
        fs::create_symlink(root_ / "outside.js", web / "escape.js");
        fs::create_symlink("../outside.js", web / "relative.js");
        // This link leads to the parent of the web folder, so "up/outside.js" ends outside while
        // "up/web/app.js" goes out and comes back in. The second is served, because only the final
        // target counts.
        fs::create_directory_symlink(root_, web / "up");

        auto site = std::make_shared<PreviewSite>(PreviewSite{
            .page = inject_client_script("<html><head></head><body>page</body></html>",
                                         client_script("ws://127.0.0.1:9")),
            .web_folder = web,
            .print_error =
                [this](std::string_view line) {
                    // The handlers run on the server's threads while the test reads the list on
                    // its own, hence the lock.
                    std::lock_guard lock(mutex_);
                    printed_.emplace_back(line);
                },
        });
        // The pointer is copied, not moved, because the page is read from `site` again below.
        auto router = preview_router(site);
        ASSERT_TRUE(router) << router.error().to_string();
        auto listener = http::TcpListener::bind(io_, "127.0.0.1", 0);
        ASSERT_TRUE(listener);
        const std::string address = *listener->local_address();
        port_ = static_cast<std::uint16_t>(std::stoi(address.substr(address.rfind(':') + 1)));
        http::spawn_server(std::move(*listener), std::move(*router), {}, {});
        // The threads start last, when the site, the routes and the listener are already in place.
        for (auto& thread : threads_) thread = std::thread([this] { io_.run(); });
        page_ = site->page;
    }
    // Stopping the context makes `run` return in both threads. They are joined before the files go
    // and the members are destroyed, so no handler is still using them.
    void TearDown() override {
        io_.stop();
        for (auto& thread : threads_) thread.join();
        fs::remove_all(root_);
    }
    // Returns a copy made under the lock, so the caller can compare it while the server goes on
    // running.
    std::vector<std::string> printed() {
        std::lock_guard lock(mutex_);
        return printed_;
    }

    fs::path root_;
    boost::asio::io_context io_;
    // Keeps `run` from returning while no work is pending. It is built from the context's
    // executor, so it has to be declared after `io_`.
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_{
        io_.get_executor()};
    std::thread threads_[2];
    std::uint16_t port_ = 0;
    std::string page_;
    std::mutex mutex_;
    std::vector<std::string> printed_;
};

TEST_F(PreviewServer, GetsAnswerWithTheirFilesTypesAndRefusals) {
    struct Case {
        std::string method;
        std::string target;
        unsigned status;
        std::string content_type;
        std::string body;
    };
    // A query does not change the file chosen, and "%2F" works as a slash. An encoded ".." or
    // backslash is refused like a plain one, a broken escape such as "%zz" gives 400, and a known
    // path with the wrong method gives 405.
    const Case cases[] = {
        {"GET", "/", 200, "text/html; charset=utf-8", page_},
        {"GET", "/?ws=elsewhere", 200, "text/html; charset=utf-8", page_},
        {"GET", "/app.js", 200, "text/javascript", "console.log(1)"},
        {"GET", "/app.js?v=2", 200, "text/javascript", "console.log(1)"},
        {"GET", "/client.wasm", 200, "application/wasm", std::string("\0asm", 4)},
        {"GET", "/stock3d/models/a.p3m", 200, "application/octet-stream", "model"},
        {"GET", "/stock3d/t.toml", 200, "application/octet-stream", "x = 1"},
        {"GET", "/stock3d%2Fmodels%2Fa.p3m", 200, "application/octet-stream", "model"},
        {"GET", "/models/a.p3m", 404, "", ""},
        {"GET", "/index.html", 404, "", ""},
        {"GET", "/secret.txt", 404, "", ""},
        {"GET", "/missing.js", 404, "", ""},
        {"GET", "/folder.js", 404, "", ""},
        {"GET", "/../outside.js", 404, "", ""},
        {"GET", "/%2e%2e/outside.js", 404, "", ""},
        {"GET", "/stock3d/%2E%2E/%2E%2E/outside.js", 404, "", ""},
        {"GET", "/a/./app.js", 404, "", ""},
        {"GET", "/inner.js", 200, "text/javascript", "console.log(1)"},
        {"GET", "/escape.js", 404, "", ""},
        {"GET", "/relative.js", 404, "", ""},
        {"GET", "/up/outside.js", 404, "", ""},
        {"GET", "/up/web/app.js", 200, "text/javascript", "console.log(1)"},
        {"GET", "//app.js", 404, "", ""},
        {"GET", "/C:/app.js", 404, "", ""},
        {"GET", "/c%3A/app.js", 404, "", ""},
        {"GET", "/..%5Coutside.js", 404, "", ""},
        {"GET", "/app.js%00.txt", 404, "", ""},
        {"GET", "/bad%zz.js", 400, "", ""},
        {"GET", "/diagnostic", 405, "", ""},
        {"POST", "/app.js", 405, "", ""},
        {"PUT", "/", 405, "", ""},
    };
    for (const auto& c : cases) {
        const auto answer = exchange(port_, c.method, c.target);
        EXPECT_EQ(answer.status, c.status) << c.method << " " << c.target;
        EXPECT_EQ(answer.body, c.body) << c.method << " " << c.target;
        // An empty type in the table means that the header is not looked at.
        if (!c.content_type.empty()) {
            EXPECT_EQ(answer.headers.at("content-type"), c.content_type) << c.target;
        }
    }
    EXPECT_TRUE(printed().empty());
}

// The Host header is written by hand through the raw client, so that a connection to this machine
// can carry another machine's name. Such a request gets 421, with or without the port.
TEST_F(PreviewServer, AnswersOnlyRequestsForThisMachine) {
    const std::string port = std::to_string(port_);
    for (const auto& [host, status] :
         std::vector<std::pair<std::string, unsigned>>{{"127.0.0.1:" + port, 200},
                                                       {"localhost:" + port, 200},
                                                       {"evil.example:" + port, 421},
                                                       {"evil.example", 421}}) {
        http::testing::RawClient client(port_);
        client.send("GET / HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n");
        const auto answer = client.read();
        EXPECT_EQ(answer.status, status) << host;
        // The page (and the game server's address in it) only for this machine's names.
        EXPECT_EQ(answer.body.find("ws://127.0.0.1:9") != std::string::npos, status == 200) << host;
    }
}

TEST_F(PreviewServer, DiagnosticsNeedTheHeaderAndArePrintedFiltered) {
    struct Case {
        std::string headers;
        std::string body;
        unsigned status;
        std::vector<std::string> printed;
    };
    // Only the header's presence counts, so an empty value is enough. The body that is not UTF-8
    // is refused although it has the header, and an empty body still prints an empty line.
    const Case cases[] = {
        {"", "no header", 403, {}},
        {"Origin: http://elsewhere\r\n", "still no header", 403, {}},
        {"X-Tovlen-Preview: 1\r\n", "a\tb\r\nc", 204, {"ab\nc"}},
        {"x-tovlen-preview: \r\n", "any value \x1b[2Jclear", 204, {"any value [2Jclear"}},
        {"X-Tovlen-Preview: 1\r\n", "bad \xff utf-8", 400, {}},
        {"X-Tovlen-Preview: 1\r\n", "", 204, {""}},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        const auto answer = exchange(port_, "POST", "/diagnostic", c.headers, c.body);
        EXPECT_EQ(answer.status, c.status) << c.body;
        EXPECT_EQ(answer.body, "");
        // The list of printed lines grows through the whole test, so the expected list does too; a
        // refused request has to leave it as it was.
        expected.insert(expected.end(), c.printed.begin(), c.printed.end());
        EXPECT_EQ(printed(), expected) << c.body;
    }
    // Past the body limit the server refuses the request itself.
    const auto large = exchange(port_, "POST", "/diagnostic", "X-Tovlen-Preview: 1\r\n",
                                std::string((2u << 20) + 1, 'a'));
    // The body is 2,097,153 bytes, one more than 2 MiB.
    EXPECT_EQ(large.status, 413);
    EXPECT_EQ(printed(), expected);
}

}  // namespace
}  // namespace cli
