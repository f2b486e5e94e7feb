// The platform commands up to their first request: the login store they read (its location and
// failure texts) and the listings file of `describe`, which is checked before anything is sent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/support/headless.h"
#include "tests/e2e/support/process.h"

namespace {

namespace fs = std::filesystem;
using e2e::run_cli;
using e2e::TempDir;

// Compared with the whole error stream, newline included. In these tests three states must give
// this same text: no store file, no folder for it, and a store whose bytes are not valid UTF-8.
constexpr const char* k_not_signed_in = "error: not signed in; run `tovlen-cli login` first\n";
// The address ends in a slash, yet the expected request URLs have a single slash before `api`, so
// joining the two without care would fail the prefix checks. The token contains `s3cret`, the
// piece that is searched for in the output.
constexpr const char* k_store = "platform = \"http://127.0.0.1:9/\"\ntoken = \"s3cret-token\"\n";
// Port 9 on this machine has no listener: every request fails without an answer.
const std::string k_unreachable =
    "error: unreachable (0): error sending request for url (http://127.0.0.1:9";

// An ofstream does not create folders, so the parents are made first. An existing file is
// replaced, and the temporary stream closes at the end of its statement, so the bytes are written
// out before a CLI run starts.
void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string repeated(std::string_view part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += part;
    return text;
}

// Points the config lookup into the temporary home, so the login of whoever runs the tests cannot
// change a result. The folder is not created here: until a test writes into it, there is no
// default store.
e2e::RunOptions isolated(const TempDir& home) {
    return {.env = {{"XDG_CONFIG_HOME", (home.path() / "config").string()}}};
}

TEST(CliLoginStore, CommandsReadTheStoreBeforeAnyRequest) {
    TempDir home;
    const fs::path store = home.path() / "cli.toml";
    // Neither `out` nor `listings.toml` exists in the fresh home. A command that looked at its
    // folder or file ahead of the store would report that instead and fail the exact comparison
    // below.
    const std::vector<std::vector<std::string>> commands = {{"whoami"},
                                                            {"versions", "g"},
                                                            {"rollback", "g", "2"},
                                                            {"pull", "g", "out"},
                                                            {"publish", "out", "--game", "g"},
                                                            {"describe", "listings.toml"}};
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0]);
        std::vector<std::string> with_config = {"--config", store.string()};
        with_config.insert(with_config.end(), args.begin(), args.end());
        // Removed on each round, so a store left behind by one command could not change the next
        // one's result. Removing a file that does not exist is no error.
        fs::remove(store);
        // The working folder is the temporary home, so the relative `out` resolves there, where
        // the check after the loop looks for it.
        auto r = run_cli(with_config, {.cwd = home.path(), .env = isolated(home).env});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, k_not_signed_in);
        EXPECT_EQ(r.out, "");
    }
    // `pull` must not have made its target folder before finding that there is no login.
    EXPECT_FALSE(fs::exists(home.path() / "out"));
}

TEST(CliLoginStore, FailureTexts) {
    // Only the start and the end of the message are pinned; what the parser prints between them,
    // such as its excerpt of the text, may vary.
    struct Case {
        const char* text;
        std::string err_start;
        std::string err_end;
    };
    TempDir home;
    const fs::path store = home.path() / "cli.toml";
    const Case cases[] = {
        {"platform = \"p\"\n", "error: reading " + store.string() + ": TOML parse error at line 1",
         "\nmissing field `token`\n"},
        {"token = \"t\"\nplatform = [1]\n",
         "error: reading " + store.string() + ": TOML parse error at line 2, column 12",
         "\ninvalid type: sequence, expected a string\n"},
        {"platform = \"p\"\ntoken = \"t\"\ntoken = \"u\"\n",
         "error: reading " + store.string() + ": TOML parse error at line 3", "\n"},
        {"\xff\xfe", k_not_signed_in, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        write(store, c.text);
        const auto r = run_cli({"--config", store.string(), "whoami"}, isolated(home));
        EXPECT_EQ(r.status, 1);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test; a miss gives npos and fails.
        EXPECT_EQ(r.err.rfind(c.err_start, 0), 0u) << r.err;
        EXPECT_TRUE(r.err.ends_with(c.err_end)) << r.err;
    }
    const auto missing_folder = run_cli(
        {"--config", (home.path() / "none" / "cli.toml").string(), "whoami"}, isolated(home));
    EXPECT_EQ(missing_folder.err, k_not_signed_in);
}

TEST(CliLoginStore, AGoodStoreReachesThePlatformStepAndItsTokenIsNeverShown) {
    TempDir home;
    const fs::path store = home.path() / "cli.toml";
    // The unknown key `theme` must not make the store unreadable, unlike an unknown key inside a
    // `[[game]]` entry of the listings file.
    write(store, std::string("theme = 1\n") + k_store);
    const auto r = run_cli({"--config", store.string(), "whoami"}, isolated(home));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind(k_unreachable + "/api/me): ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find("s3cret"), std::string::npos);
    EXPECT_EQ(r.out.find("s3cret"), std::string::npos);
}

// The three runs share one config folder and build on each other: no store, then one in `tovvlen`
// alone, then one in each folder. Their order matters.
TEST(CliLoginStore, DefaultLocationAndItsRespeltFolder) {
    TempDir home;
    const fs::path config = home.path() / "config";
    const auto none = run_cli({"whoami"}, isolated(home));
    EXPECT_EQ(none.err, k_not_signed_in);
    write(config / "tovvlen" / "cli.toml", k_store);
    const auto respelt = run_cli({"whoami"}, isolated(home));
    EXPECT_EQ(respelt.err.rfind(k_unreachable + "/api/me): ", 0), 0u) << respelt.err;
    // This store lacks its token on purpose. The error naming its path shows that `tovlen` is
    // preferred when both exist, and that a bad file there does not fall back to the good one in
    // `tovvlen`.
    write(config / "tovlen" / "cli.toml", "platform = \"p\"\n");
    const auto own = run_cli({"whoami"}, isolated(home));
    EXPECT_EQ(own.err.rfind("error: reading " + (config / "tovlen" / "cli.toml").string(), 0), 0u)
        << own.err;
}

TEST(CliDescribe, TheListingsFileIsCheckedBeforeAnyRequest) {
    TempDir home;
    const fs::path store = home.path() / "cli.toml";
    // A usable login, so that the outcome of each case depends on the listings file alone.
    write(store, k_store);
    const fs::path listings = home.path() / "listings.toml";
    const std::string reading = "error: reading " + listings.string() + ": ";
    struct Case {
        std::string text;
        int status;
        std::string err_start;
        std::string err_end;
    };
    // An empty `game` list succeeds although nothing listens, so it needs no request, and the
    // extra top-level key is accepted. The entry `a` passes the checks and fails at its first
    // request. In the nine-tag case the first listing is valid, but the error is about `two` and
    // not about the connection: the whole file is checked before any listing is sent. The last
    // case nests 100001 keys and must end in a message, not a crash.
    const Case cases[] = {
        {"game = []\nversion = 2\n", 0, "", ""},
        {"[[game]]\nslug = \"a\"\ntags = []\n", 1, k_unreachable + "/api/games/a): ", "\n"},
        {"", 1, reading + "TOML parse error at line 1, column 1\n", "\nmissing field `game`\n"},
        {"[[game]]\nslug = \"a\"\ntags = []\ntitle = \"t\"\n", 1, reading + "TOML parse error",
         "\nunknown field `title`, expected one of `slug`, `description`, `tags`\n"},
        {"game = [[\"a\", []]]\n", 1, reading,
         "\ninvalid length 2, expected struct Listing with 3 elements\n"},
        {"[[game]]\nslug = \"one\"\ntags = [\"ok\"]\n[[game]]\nslug = \"two\"\ntags = "
         "[\"a1\",\"a2\",\"a3\",\"a4\",\"a5\",\"a6\",\"a7\",\"a8\",\"a9\"]\n",
         1, "error: two: its tags: TooMany\n", ""},
        {"[[game]]\nslug = \"g\"\ntags = [\"ab\"]\ndescription = \"" + std::string(2001, 'x') +
             "\"\n",
         1, "error: g: its description: Length\n", ""},
        {"[[game]]\nslug = \"a/../../admin\"\ntags = []\n", 1,
         "error: \"a/../../admin\": its slug: must be", ""},
        {"game = 1\n", 1, reading, "\ninvalid type: integer `1`, expected a sequence\n"},
        {"a" + repeated(".b", 100000) + " = 1\n", 1, reading,
         "\nkeys and values nest more than 512 levels\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        write(listings, c.text);
        const auto r =
            run_cli({"--config", store.string(), "describe", listings.string()}, isolated(home));
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, "");
        // An empty expected start or end matches any text, so the successful case pins just its
        // status and its empty output.
        EXPECT_EQ(r.err.rfind(c.err_start, 0), 0u) << r.err;
        EXPECT_TRUE(r.err.ends_with(c.err_end)) << r.err;
    }
    const auto missing =
        run_cli({"--config", store.string(), "describe", (home.path() / "nope.toml").string()},
                isolated(home));
    EXPECT_EQ(missing.err, "error: reading " + (home.path() / "nope.toml").string() +
                               ": No such file or directory\n");
}

TEST(CliPublish, AFolderThatDoesNotLoadStopsBeforeThePlatform) {
    TempDir home;
    const fs::path store = home.path() / "cli.toml";
    write(store, k_store);
    const fs::path dir = home.path() / "game";
    // The folder is left empty. With a good login in place, the error must come from the absent
    // `tovlen.toml` and not from the store or the connection.
    fs::create_directories(dir);
    const auto r = run_cli({"--config", store.string(), "publish", dir.string(), "--game", "g"},
                           isolated(home));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("error: " + dir.string() + ": tovlen.toml: ", 0), 0u) << r.err;
}

// What publish tells of the folder comes before its first request: a maps folder in the blank
// starter, which is not loaded in a 3D game, calls in the rpg kit, whose "Maps" and "Database"
// requirements the game fails.
TEST(CliPublish, TheKitsFailingRequirementsAreToldBeforeThePlatform) {
    TempDir home;
    const fs::path store = home.path() / "cli.toml";
    write(store, k_store);
    const fs::path dir = e2e::init_starter(home.path(), "blank");
    ASSERT_FALSE(dir.empty());
    // One map file is enough to bring in the rpg kit; the starter's settings are left as they are,
    // so both requirements fail.
    write(dir / "maps" / "town.json",
          R"({"size": [4, 4], "tileset_refs": ["stock:tiles/town"], "events": []})");
    const auto r = run_cli({"--config", store.string(), "publish", dir.string(), "--game", "g"},
                           isolated(home));
    EXPECT_EQ(r.status, 1);
    // Exact equality also fixes the order of the three warnings and keeps them on the output
    // stream, apart from the request error.
    EXPECT_EQ(r.out,
              "warning: maps: maps draw only in a top-down game (view = \"2d-top\"); they are "
              "not loaded\n"
              "warning: tovlen.toml: view: the rpg kit needs the \"Maps\" requirement: the view "
              "\"2d-top\"; without it its maps are not loaded\n"
              "warning: tovlen.toml: blocks: the rpg kit needs the \"Database\" requirement: the "
              "block \"rpg\" ([blocks.rpg]); without it no map event, party or battle runs\n");
    // Reaching the connection error shows that the warnings do not stop the publish.
    EXPECT_EQ(r.err.rfind(k_unreachable, 0), 0u) << r.err;
}

TEST(CliLogin, AnUnreachablePlatformWritesNoStore) {
    TempDir home;
    const fs::path store = home.path() / "cli.toml";
    const auto r = run_cli(
        {"--config", store.string(), "login", "--platform", "http://127.0.0.1:9/"}, isolated(home));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind(k_unreachable + "/api/device/start): ", 0), 0u) << r.err;
    EXPECT_EQ(r.out, "");
    // The file was absent before the run, so a login that saved anything before the platform
    // answered would show here.
    EXPECT_FALSE(fs::exists(store));
}

}  // namespace
