// The platform commands of the built tovlen-cli against the fake platform on 127.0.0.1: a whole
// session from login to describe, the failures of the platform with their exact texts, the
// proxy variables, TLS and the session token that never shows.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dravo/dravo-package/bundle/bundle_writer.h"
#include "dravo/dravo-package/loader/loader.h"
#include "dravo/dravo-platform-api/testing/fake_platform.h"
#include "tests/e2e/support/process.h"

namespace {

namespace fs = std::filesystem;
using dravo::platform_api::testing::FakeOptions;
using dravo::platform_api::testing::FakePlatform;
using dravo::platform_api::testing::RecordingProxy;
using dravo::platform_api::testing::ScriptedAnswer;
using e2e::run_cli;
using e2e::RunResult;
using e2e::TempDir;

// Replaces what the file held, which lets a test swap the login of a running session by writing
// its store again.
void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

/// A signed-in machine: a home folder with a login store for `fake`.
class Session {
  public:
    // Writes the store by hand in the form the first test expects from a real login, so the other
    // tests can start signed in without the device steps.
    explicit Session(const FakePlatform& fake) : fake_(fake) {
        write(store(), "platform = \"" + fake.base() + "\"\ntoken = \"" +
                           fake.options().session_token + "\"\n");
    }
    fs::path store() const { return home_.path() / "cli.toml"; }
    // Names a place in the home folder, which is also the working folder of run(). A relative
    // "out" given to a command is therefore the same folder as path("out").
    fs::path path(const std::string& name) const { return home_.path() / name; }

    // Runs one command as this machine. The --config option goes in front of the subcommand, and
    // XDG_CONFIG_HOME is set last, so it wins over a value the caller passed and keeps the
    // command's settings inside the temporary home.
    RunResult run(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
        args.insert(args.begin(), {"--config", store().string()});
        env["XDG_CONFIG_HOME"] = (home_.path() / "config").string();
        auto result = run_cli(args, {.cwd = home_.path(), .env = env});
        // The session token never shows, whatever happened.
        EXPECT_EQ(result.out.find(fake_.options().session_token), std::string::npos);
        // A leak marks the test as failed but doesn't stop it, and the result still reaches the
        // caller. The token looked for is the fake's, also after a test has put another one into
        // the store.
        EXPECT_EQ(result.err.find(fake_.options().session_token), std::string::npos);
        return result;
    }

  private:
    // Held by reference, so the fake has to be declared before its session and outlive it.
    const FakePlatform& fake_;
    TempDir home_;
};

/// A port on 127.0.0.1 where nothing listens.
std::uint16_t closed_port() {
    // Binding to port 0 lets the system pick a free port. The acceptor closes when the function
    // returns, after its port number has been read, so a later connection finds no listener there.
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

TEST(CliPlatformFlow, LoginPublishVersionsRollbackPullDescribe) {
    // One poll goes unconfirmed and the second one brings the token, hence the two poll requests
    // expected below. An interval of 0 keeps the login from pausing between them.
    FakePlatform fake({.polls_before_confirm = 1, .interval_s = 0});
    TempDir home;
    const fs::path store = home.path() / "conf" / "cli.toml";
    const std::map<std::string, std::string> env = {
        {"XDG_CONFIG_HOME", (home.path() / "config").string()}};
    // The address is given with two slashes too many, and the store's folder doesn't exist yet.
    // Login has to trim the address, as the printed and stored texts show, and make the folder.
    const auto login = run_cli(
        {"--config", store.string(), "login", "--platform", fake.base() + "//"}, {.env = env});
    ASSERT_EQ(login.status, 0) << login.err;
    EXPECT_EQ(login.out, "Go to " + fake.base() +
                             "/device and enter WXYZ-1234\nsigned in as @ada (saved to " +
                             store.string() + ")\n");
    EXPECT_EQ(login.err, "");
    std::ifstream saved(store);
    const std::string store_text((std::istreambuf_iterator<char>(saved)), {});
    EXPECT_EQ(store_text, "platform = \"" + fake.base() + "\"\ntoken = \"" +
                              fake.options().session_token + "\"\n");
    std::vector<std::string> targets;
    for (const auto& request : fake.requests())
        targets.push_back(request.method + " " + request.target);
    EXPECT_EQ(targets, (std::vector<std::string>{"POST /api/device/start", "POST /api/device/poll",
                                                 "POST /api/device/poll", "GET /api/me"}));
    // Request 1 is the first poll. No token has been handed out at that point, so no authorization
    // header may go with it.
    EXPECT_EQ(fake.requests()[1].header("authorization"), std::nullopt);

    // Does what Session::run does, but with the store that the login above wrote, so each command
    // from here on also proves that store usable.
    auto cli = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--config", store.string()});
        auto result = run_cli(args, {.cwd = home.path(), .env = env});
        EXPECT_EQ(result.out.find(fake.options().session_token), std::string::npos);
        EXPECT_EQ(result.err.find(fake.options().session_token), std::string::npos);
        return result;
    };
    const auto whoami = cli({"whoami"});
    EXPECT_EQ(whoami.out, "@ada (Ada Lovelace) on " + fake.base() + "\n");
    EXPECT_EQ(whoami.status, 0);

    const fs::path game = home.path() / "game";
    ASSERT_EQ(cli({"init", game.string()}).status, 0);
    // Forgets the earlier requests so that the indexes below count from this publish: the creation
    // of the game is at 1 and the upload of the bundle at 2.
    fake.clear_requests();
    const auto first = cli({"publish", game.string(), "--game", "my-game", "--unlisted", "--notes",
                            "First: a & b ~ ok"});
    ASSERT_EQ(first.status, 0) << first.err;
    auto requests = fake.requests();
    ASSERT_EQ(requests.size(), 3u);
    // Without --title the slug serves as the title. Options that were not given are sent as null
    // rather than left out.
    EXPECT_EQ(requests[1].body,
              R"({"slug":"my-game","title":"my-game","description":null,"tags":null,)"
              R"("visibility":"unlisted","allow_remix":null})");
    // The notes travel percent-encoded in a header: the space becomes %20, the colon %3A, and even
    // "~" is written as %7E.
    EXPECT_EQ(requests[2].header("x-tovlen-notes"), "First%3A%20a%20%26%20b%20%7E%20ok");
    const std::string first_bundle = requests[2].body;
    EXPECT_TRUE(first.out.starts_with("created my-game (unlisted)\npublished my-game v1 ("));
    // The bundle id differs with the content, so only its length is checked: 12 characters of the
    // id, then ")" and the line end make 14.
    EXPECT_EQ(first.out.size(),
              std::string("created my-game (unlisted)\npublished my-game v1 (").size() + 14);

    fake.clear_requests();
    // The game exists by now, so there is no creation request that could carry the title, and only
    // two requests remain. Without --notes the header is absent, not empty.
    const auto second = cli({"publish", game.string(), "--game", "my-game", "--title", "ignored"});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(second.out.starts_with("published my-game v2 (")) << second.out;
    EXPECT_EQ(fake.requests().size(), 2u);  // no creation
    EXPECT_EQ(fake.requests()[1].header("x-tovlen-notes"), std::nullopt);

    const auto versions = cli({"versions", "my-game"});
    const std::string size = std::to_string(first_bundle.size());
    // Right-aligns the size in 8 columns: a size of 4 digits gets 4 spaces. The min keeps the
    // unsigned subtraction from wrapping around if the size ever has more than 8 digits.
    const std::string padded = std::string(8 - std::min<std::size_t>(8, size.size()), ' ') + size;
    // The newest version comes first and the star marks the current one. Both lines use the first
    // bundle's size because the folder did not change between the two uploads.
    EXPECT_EQ(versions.out, "* v2    " + padded + " B  2023-11-14 22:13:23 UTC\n  v1    " + padded +
                                " B  2023-11-14 22:13:22 UTC\n");
    const auto rollback = cli({"rollback", "my-game", "1"});
    EXPECT_EQ(rollback.out, "my-game is now at v1\n");
    // The rollback moves only the mark: v2 is still listed first, now without its star, and the
    // pull below therefore brings v1.
    EXPECT_TRUE(cli({"versions", "my-game"}).out.starts_with("  v2 "));

    const fs::path pulled = home.path() / "pulled";
    const auto pull = cli({"pull", "my-game", pulled.string()});
    ASSERT_EQ(pull.status, 0) << pull.err;
    EXPECT_EQ(pull.out, "pulled my-game v1 into " + pulled.string() + "\n");
    // The pulled folder is the same package: publishing it sends the same bundle bytes.
    fake.clear_requests();
    ASSERT_EQ(cli({"publish", pulled.string(), "--game", "my-game"}).status, 0);
    // The upload is the last request of a publish. Equal bytes mean that neither unpacking the
    // bundle nor packing the folder again changed or reordered anything.
    EXPECT_EQ(fake.requests().back().body, first_bundle);

    // The tags are trimmed, put in lower case and freed of duplicates, so " Obby " and "obby"
    // become one "obby" and "FUN" becomes "fun". The description is trimmed too, and fields the
    // listing doesn't set are sent as null.
    const fs::path listings = home.path() / "listings.toml";
    write(listings,
          "[[game]]\nslug = \"my-game\"\ntags = [\" Obby \", \"obby\", \"FUN\"]\ndescription = "
          "\" Jump! \"\n");
    fake.clear_requests();
    const auto describe = cli({"describe", listings.string()});
    EXPECT_EQ(describe.out, "described my-game\n");
    ASSERT_EQ(fake.requests().size(), 1u);
    EXPECT_EQ(fake.requests()[0].method, "PATCH");
    EXPECT_EQ(fake.requests()[0].body,
              R"({"title":null,"description":"Jump!","tags":["obby","fun"],"visibility":null,)"
              R"("allow_remix":null,"template_price":null})");
}

// A platform that writes its times as texts: publishing reads the new version and says so, once
// (a retry would make another version), and the versions show the platform's texts.
TEST(CliPlatformFlow, TimesWrittenAsTexts) {
    FakePlatform fake({.created_as_text = true});
    Session session(fake);
    const fs::path game = session.path("game");
    ASSERT_EQ(session.run({"init", game.string()}).status, 0);
    const auto published = session.run({"publish", game.string(), "--game", "g"});
    ASSERT_EQ(published.status, 0) << published.err;
    EXPECT_TRUE(published.out.starts_with("created g\npublished g v1 (")) << published.out;
    EXPECT_EQ(published.err, "");
    const auto versions = session.run({"versions", "g"});
    ASSERT_EQ(versions.status, 0) << versions.err;
    // The newest version is listed first, so a second upload would show up here as v2. The time
    // below keeps the platform's "T" and "Z", where a time sent as a number is printed with a
    // space and "UTC".
    EXPECT_TRUE(versions.out.starts_with("* v1 ")) << versions.out;
    EXPECT_TRUE(versions.out.ends_with(" B  2023-11-14T22:13:22Z\n")) << versions.out;
}

// Dotfile managers keep cli.toml as a link: login writes the new login into the link's target
// and leaves the link in place, and a hard link's other name shows the new login too.
TEST(CliPlatformFlow, LoginWritesThroughALinkedStore) {
    FakePlatform fake({.polls_before_confirm = 0});
    TempDir home;
    const fs::path target = home.path() / "dotfiles" / "cli.toml";
    write(target, "platform = \"https://old.example\"\ntoken = \"old\"\n");
    const fs::path store = home.path() / "config" / "cli.toml";
    fs::create_directories(store.parent_path());
    fs::create_symlink(target, store);
    const fs::path other_name = home.path() / "backup.toml";
    // The hard link shares the target's content only while the file is written in place. If login
    // put a new file in the target's stead, this name would go on showing the old login.
    fs::create_hard_link(target, other_name);
    const std::map<std::string, std::string> env = {
        {"XDG_CONFIG_HOME", (home.path() / "config").string()}};
    const auto login =
        run_cli({"--config", store.string(), "login", "--platform", fake.base()}, {.env = env});
    ASSERT_EQ(login.status, 0) << login.err;
    EXPECT_TRUE(fs::is_symlink(store));
    const std::string expected =
        "platform = \"" + fake.base() + "\"\ntoken = \"" + fake.options().session_token + "\"\n";
    // Both names are read back, so a write that reached only one of them is caught; the whoami
    // below then signs in through the second name.
    for (const fs::path& name : {target, other_name}) {
        std::ifstream in(name, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), expected) << name;
    }
    const auto whoami = run_cli({"--config", other_name.string(), "whoami"}, {.env = env});
    EXPECT_EQ(whoami.out, "@ada (Ada Lovelace) on " + fake.base() + "\n");
}

TEST(CliPlatformFlow, PublishReviewFlagsAndShortIds) {
    FakePlatform fake;
    Session session(fake);
    const fs::path game = session.path("game");
    ASSERT_EQ(session.run({"init", game.string()}).status, 0);
    // The game is there beforehand, so publish doesn't create it and the output starts with the
    // "published" line.
    fake.add_game("g", "G");
    // A scripted answer serves one request, after which the fake answers for itself again; that is
    // why the second publish scripts its own. The id "short" has fewer than 12 characters and is
    // printed whole.
    fake.script("POST", "/api/games/g/versions",
                {200, "application/json",
                 R"({"number":4,"bundle_id":"short","size":1,"notes":"","created":1,)"
                 R"("status":"review","flags":["music","links"]})"});
    const auto r = session.run({"publish", game.string(), "--game", "g"});
    EXPECT_EQ(r.out,
              "published g v4 (short)\nheld for review: it becomes current once an admin "
              "approves it\nflagged: music\nflagged: links\n");
    // "Review" with a capital doesn't count as held, so the notice is missing, and an answer
    // without "flags" is accepted. The id of 16 characters is cut to its first 12.
    fake.script("POST", "/api/games/g/versions",
                {200, "application/json",
                 R"({"number":5,"bundle_id":"0123456789abcdef","size":1,"notes":"","created":1,)"
                 R"("status":"Review"})"});
    EXPECT_EQ(session.run({"publish", game.string(), "--game", "g"}).out,
              "published g v5 (0123456789ab)\n");
}

TEST(CliPlatformFlow, FailuresOfThePlatform) {
    FakePlatform fake;
    Session session(fake);
    const std::string url = fake.base();
    // One command and the exact stderr it must end with. An empty `method` means that nothing is
    // scripted and the fake's own answer is put to the test.
    struct Case {
        std::vector<std::string> args;
        std::string method;
        std::string path;
        ScriptedAnswer answer;
        std::string err;
    };
    // The error line reads: code, status in brackets, message; each entry of "problems" follows
    // indented by two spaces. A failure whose body isn't JSON gets the code "http" and shows the
    // body itself, while a 200 that can't be decoded counts as unreachable with status 0.
    const Case cases[] = {
        {{"whoami"},
         "GET",
         "/api/me",
         {404, "application/json", R"({"error":"no_account","message":"gone"})"},
         "error: no_account (404): gone\n"},
        {{"versions", "g"},
         "GET",
         "/api/games/g",
         {403, "application/json",
          R"({"error":"forbidden","message":"not yours","problems":["owner: bob","ask bob"]})"},
         "error: forbidden (403): not yours\n  owner: bob\n  ask bob\n"},
        {{"rollback", "g", "2"},
         "POST",
         "/api/games/g/current",
         {502, "text/html", "<html><h1>502 Bad Gateway</h1></html>"},
         "error: http (502): <html><h1>502 Bad Gateway</h1></html>\n"},
        {{"whoami"},
         "GET",
         "/api/me",
         {200, "text/html", "<html></html>"},
         "error: unreachable (0): error decoding response body from " + url + "/api/me\n"},
        {{"versions", "missing"}, "", "", {}, "error: no_game (404): no game missing\n"},
        {{"pull", "missing", "out"}, "", "", {}, "error: no game missing\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        if (!c.method.empty()) fake.script(c.method, c.path, c.answer);
        const auto r = session.run(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
    // "out" was the target of the failed pull above; a game that isn't found must not leave even
    // an empty folder behind.
    EXPECT_FALSE(fs::exists(session.path("out")));
}

TEST(CliPlatformFlow, DescribeStopsAtTheFirstRefusedUpdate) {
    FakePlatform fake;
    Session session(fake);
    for (const char* slug : {"a", "b", "c"}) fake.add_game(slug, slug);
    fake.script("PATCH", "/api/games/b",
                {403, "application/json", R"({"error":"forbidden","message":"not yours"})"});
    const fs::path listings = session.path("listings.toml");
    write(listings,
          "[[game]]\nslug = \"a\"\ntags = []\n[[game]]\nslug = \"b\"\ntags = []\n[[game]]\nslug "
          "= \"c\"\ntags = []\n");
    // Counts from here: one update for "a" and the refused one for "b" make 2, so "c" was not
    // sent. The update of "a" stays done and is reported, although the command as a whole fails.
    fake.clear_requests();
    const auto r = session.run({"describe", listings.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "described a\n");
    EXPECT_EQ(r.err, "error: forbidden (403): not yours\n");
    EXPECT_EQ(fake.requests().size(), 2u);
}

TEST(CliPlatformFlow, PullWritesNothingUntilTheBundleReads) {
    FakePlatform fake;
    Session session(fake);
    fake.add_game("g", "G");
    EXPECT_EQ(session.run({"pull", "g", "out"}).err, "error: g has no version yet\n");
    const fs::path game = session.path("game");
    ASSERT_EQ(session.run({"init", game.string()}).status, 0);
    ASSERT_EQ(session.run({"publish", game.string(), "--game", "g"}).status, 0);
    // The game names version 9 as current, but the fake's list of versions holds only the one
    // published above, so pull can't find a bundle to fetch.
    fake.script("GET", "/api/games/g",
                {200, "application/json",
                 R"({"slug":"g","title":"G","description":"","tags":[],"visibility":"public",)"
                 R"("allow_remix":false,"current_version":9,"created":1})"});
    EXPECT_EQ(session.run({"pull", "g", "out"}).err, "error: g v9 is missing\n");
    // A bundle that does not read leaves the folder untouched.
    fake.script("GET", "/api/games/g/versions",
                {200, "application/json",
                 R"([{"number":1,"bundle_id":"bad","size":3,"notes":"","created":1}])"});
    fake.script("GET", "/bundles/bad", {200, "application/octet-stream", "\xFFTB\x63junk"});
    const auto bad = session.run({"pull", "g", "out"});
    EXPECT_EQ(bad.status, 1);
    // Only the start is compared, since the rest is the bundle reader's own wording. What counts
    // is that the message names the bundle and that no folder was made.
    EXPECT_TRUE(bad.err.starts_with("error: the bundle: ")) << bad.err;
    EXPECT_FALSE(fs::exists(session.path("out")));
}

TEST(CliPlatformFlow, PullTellsNumbersTheFolderCannotHold) {
    FakePlatform fake;
    Session session(fake);
    fake.add_game("g", "G");
    const fs::path game = session.path("game");
    ASSERT_EQ(session.run({"init", game.string()}).status, 0);
    // JSON has no NaN, so a folder can't hold such a value for publish to send. The test loads a
    // good package, changes it in memory and packs the bundle itself.
    auto loaded = dravo::package::load_package_folder(game);
    ASSERT_TRUE(loaded.has_value()) << loaded.error().to_string();
    // A bundle can carry a NaN position; scene.json writes it as null.
    auto& components = loaded->package.entities[0].components;
    auto transform = std::find_if(components.begin(), components.end(),
                                  [](const auto& c) { return c.name == "Transform"; });
    ASSERT_NE(transform, components.end());
    // The NaN is the second of the three numbers, which is why the warning names position[1].
    transform->value = dravo::package::DataValue(
        dravo::package::DataMap{{"position", dravo::package::DataList{0, std::nan(""), 0}}});
    const auto& package = loaded->package;
    const auto bytes = dravo::package::package_bundle_bytes(package);
    // Pull asks for the game, then its versions, then the bundle by its id, so the three answers
    // have to agree: current version 1 leads to the id "nan", and that to the bytes made above.
    fake.script("GET", "/api/games/g",
                {200, "application/json",
                 R"({"slug":"g","title":"G","description":"","tags":[],"visibility":"public",)"
                 R"("allow_remix":false,"current_version":1,"created":1})"});
    fake.script("GET", "/api/games/g/versions",
                {200, "application/json",
                 R"([{"number":1,"bundle_id":"nan","size":1,"notes":"","created":1}])"});
    fake.script("GET", "/bundles/nan",
                {200, "application/octet-stream", std::string(bytes.begin(), bytes.end())});
    const auto r = session.run({"pull", "g", "out"});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    // The warning goes to stdout before the "pulled" line, and the command still succeeds: a lost
    // value is told, not refused.
    EXPECT_EQ(r.out,
              "warning: scene.json: entities[0].components.Transform.position[1]: NaN reads back "
              "as null\npulled g v1 into out\n");
    EXPECT_TRUE(fs::exists(session.path("out") / "scene.json"));
}

TEST(CliPlatformFlow, UnreachablePlatforms) {
    const std::string closed = fmt::format("http://127.0.0.1:{}", closed_port());
    FakePlatform fake;
    Session session(fake);
    // Points the session to the closed port. The fake is here only because a Session needs one;
    // none of the commands below is meant to reach it.
    write(session.store(), "platform = \"" + closed + "\"\ntoken = \"t\"\n");
    auto refused = session.run({"whoami"});
    EXPECT_EQ(refused.err, "error: unreachable (0): error sending request for url (" + closed +
                               "/api/me): Couldn't connect to server\n");
    write(session.store(), "platform = \"http://platform.example\"\ntoken = \"t\"\n");
    EXPECT_EQ(session.run({"whoami"}).err,
              "error: unreachable (0): refusing to talk to platform.example over plain http: the "
              "platform address must use https\n");
    EXPECT_EQ(session.run({"login", "--platform", "http://platform.example"}).err,
              "error: unreachable (0): refusing to talk to platform.example over plain http: the "
              "platform address must use https\n");
}

// A platform may take its time: an answer that comes after half a minute of silence is still
// the answer. (A transfer that stalls for good ends as unreachable; the client's tests show that
// with a short stall limit.)
TEST(CliPlatformFlow, APlatformThatTakesItsTimeIsWaitedFor) {
    FakePlatform fake;
    Session session(fake);
    // Only the body and the delay are set; the other fields keep their defaults. The test takes at
    // least the 35 seconds of the hold, and a client limit of 30 seconds on silence would make it
    // fail.
    fake.script("GET", "/api/me",
                {.body = R"({"id":7,"handle":"ada","display_name":"Ada Lovelace",)"
                         R"("age_band":"adult","roles":[]})",
                 .hold = std::chrono::seconds(35)});
    const auto r = session.run({"whoami"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "@ada (Ada Lovelace) on " + fake.base() + "\n");
}

TEST(CliPlatformFlow, ProxyVariablesAndTls) {
    FakePlatform fake;
    Session session(fake);
    RecordingProxy proxy;
    ASSERT_EQ(session.run({"whoami"}, {{"http_proxy", proxy.address()}}).status, 0);
    ASSERT_EQ(proxy.requests().size(), 1u);
    // A proxy is sent the full address as the target, not just the path, so this also shows that
    // the request was made for a proxy.
    EXPECT_EQ(proxy.requests()[0].target, fake.base() + "/api/me");
    ASSERT_EQ(session.run({"whoami"}, {{"http_proxy", proxy.address()}, {"no_proxy", "127.0.0.1"}})
                  .status,
              0);
    // Still 1: the command succeeded without a new request at the proxy, so no_proxy made it
    // connect directly.
    EXPECT_EQ(proxy.requests().size(), 1u);
    // Upper-case HTTP_PROXY is not read for plain http.
    ASSERT_EQ(session.run({"whoami"}, {{"HTTP_PROXY", proxy.address()}}).status, 0);
    EXPECT_EQ(proxy.requests().size(), 1u);

    // The connection to the https fake has to fail before a request gets through, which the empty
    // request list below confirms: the token was not sent. The reason after the address is left
    // out of the comparison.
    FakePlatform secure({.https = true});
    Session tls(secure);
    const auto r = tls.run({"whoami"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.starts_with("error: unreachable (0): error sending request for url (" +
                                  secure.base() + "/api/me): "))
        << r.err;
    EXPECT_TRUE(secure.requests().empty());
}

TEST(CliPlatformFlow, LoginEndsAtTheDeadlineOrAFailedPoll) {
    FakePlatform fake({.polls_before_confirm = 100, .expires_s = 0});
    // The code expires at once and 100 unconfirmed polls lie ahead, so only the deadline can end
    // this login. One poll is still made before it gives up.
    Session session(fake);
    const auto expired = session.run({"login", "--platform", fake.base()});
    EXPECT_EQ(expired.status, 1);
    EXPECT_EQ(expired.out, "Go to " + fake.base() + "/device and enter WXYZ-1234\n");
    EXPECT_EQ(expired.err, "error: the code expired; run login again\n");
    int polls = 0;
    for (const auto& request : fake.requests()) polls += request.path() == "/api/device/poll";
    EXPECT_EQ(polls, 1);

    // A 200 without a token keeps the login polling, whatever its status says.
    FakePlatform slow({.polls_before_confirm = 0});
    // The scripted answer serves the first poll only; the next one gets the fake's own
    // confirmation. Taking "denied" as final would end the login before that.
    Session patient(slow);
    slow.script("POST", "/api/device/poll",
                {200, "application/json", R"({"status":"denied","session_token":null})"});
    const auto confirmed = patient.run({"login", "--platform", slow.base()});
    EXPECT_EQ(confirmed.status, 0) << confirmed.err;
    EXPECT_TRUE(
        confirmed.out.ends_with("signed in as @ada (saved to " + patient.store().string() + ")\n"));

    // A refused confirmation keeps the new login: a later whoami uses it.
    FakePlatform confirming({.polls_before_confirm = 0});
    Session replaced(confirming);
    // The old login is there to be replaced. The new one has to be stored before /api/me is asked,
    // or the refusal scripted below would leave the old platform in the store and the last whoami
    // would fail.
    write(replaced.store(), "platform = \"https://old.example\"\ntoken = \"old\"\n");
    confirming.script("GET", "/api/me",
                      {403, "application/json", R"({"error":"banned","message":"no"})"});
    const auto unconfirmed = replaced.run({"login", "--platform", confirming.base()});
    EXPECT_EQ(unconfirmed.status, 1);
    EXPECT_EQ(unconfirmed.out, "Go to " + confirming.base() + "/device and enter WXYZ-1234\n");
    EXPECT_EQ(unconfirmed.err, "error: banned (403): no\n");
    EXPECT_EQ(replaced.run({"whoami"}).out, "@ada (Ada Lovelace) on " + confirming.base() + "\n");

    FakePlatform refusing;
    Session other(refusing);
    // Unlike a 200 without a token, an error status on a poll ends the login at once, with the
    // platform's own code and message.
    refusing.script("POST", "/api/device/poll",
                    {400, "application/json", R"({"error":"denied","message":"code refused"})"});
    const auto denied = other.run({"login", "--platform", refusing.base()});
    EXPECT_EQ(denied.err, "error: denied (400): code refused\n");
    // A negative interval makes the whole start answer unreadable. Login prints its "Go to" line
    // only once that answer is decoded, so stdout stays empty.
    refusing.script(
        "POST", "/api/device/start",
        {200, "application/json",
         R"({"device_code":"d","user_code":"u","verify_url":"v","interval_s":-1,"expires_s":5})"});
    const auto bad = other.run({"login", "--platform", refusing.base()});
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, "error: unreachable (0): error decoding response body from " +
                           refusing.base() + "/api/device/start\n");
}

}  // namespace
