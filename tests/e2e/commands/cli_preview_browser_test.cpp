// The preview page's client script in a real browser: headless Chromium opens the page that
// `dev` serves and runs it. The script puts the game address into the page URL, and the
// client's script errors reach the terminal with their module paths rewritten and cut to 2000
// characters, while other console errors stay in the browser.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include "tests/e2e/support/chromium.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A page that, once the preview's script ran, shows the URL's "ws" parameter and logs errors.
constexpr const char* test_page = R"(<!doctype html>
<html><head><title>t</title></head>
<body><script>
document.body.setAttribute("data-ws", new URL(location.href).searchParams.get("ws"));
document.body.setAttribute("data-other", new URL(location.href).searchParams.get("other"));
console.error("not a script error: main:1:");
console.error(42);
console.error("tovlen: script error: main:12: boom\nshared/util:3: deep\tstack", "ignored");
console.error("tovlen: script error: " + "x".repeat(3000));
</script></body></html>
)";

TEST(CliPreviewBrowser, TheClientScriptSetsTheAddressAndSendsScriptErrors) {
    const auto chromium = e2e::find_chromium();
    if (!chromium) GTEST_SKIP() << "Chromium is not installed (scripts/install-deps.sh adds it)";
    e2e::TempDir home;
    const fs::path dir = home.path() / "game";
    ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
    const fs::path binary = e2e::cli_in(home.path() / "bin");
    fs::create_directories(home.path() / "bin" / "web");
    std::ofstream(home.path() / "bin" / "web" / "index.html") << test_page;

    e2e::Running dev({"dev", dir.string()}, binary);
    ASSERT_TRUE(dev.wait_for_out("Press Ctrl+C to stop.\n")) << dev.out << dev.err;
    std::smatch match;
    ASSERT_TRUE(
        std::regex_search(dev.out, match, std::regex(R"(Play at (http://127\.0\.0\.1:\d+/))")))
        << dev.out;

    const auto browser = e2e::run_program(
        *chromium,
        {"--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
         "--disable-extensions", "--user-data-dir=" + (home.path() / "profile").string(),
         "--virtual-time-budget=5000", "--dump-dom", match[1].str() + "?other=kept"},
        {.timeout = 60s});
    if (browser.out.empty()) {
        GTEST_SKIP() << "Chromium cannot run here (status " << browser.status << ")";
    }
    std::smatch ws;
    ASSERT_TRUE(
        std::regex_search(browser.out, ws, std::regex(R"re(data-ws="ws://127\.0\.0\.1:(\d+)")re")))
        << browser.out;
    EXPECT_NE(browser.out.find("data-other=\"kept\""), std::string::npos) << browser.out;

    const std::string rewritten =
        "tovlen: script error: client/main.luau:12: boom\nshared/util.luau:3: deepstack\n";
    const std::string cut = "tovlen: script error: " + std::string(2000 - 22, 'x') + "\n";
    EXPECT_TRUE(dev.wait_for_err(rewritten, 30s)) << dev.err;
    EXPECT_TRUE(dev.wait_for_err(cut, 30s)) << dev.err;
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
    EXPECT_EQ(dev.err.find("not a script error"), std::string::npos) << dev.err;
    EXPECT_EQ(dev.err.find(std::string(2000 - 21, 'x')), std::string::npos);
}

}  // namespace
