// `check` and `types` on game folders: the report lines, the closing line and the exit status;
// the editor files that `types` writes, keeps and removes.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/support/process.h"

namespace {

namespace fs = std::filesystem;
using e2e::run_cli;
using e2e::TempDir;

constexpr const char* k_manifest =
    "name = \"Fixture\"\nengine_api = 1\ntick_hz = 30\nmax_players = 4\n";

void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

e2e::RunOptions isolated(const TempDir& home) {
    return {.env = {{"XDG_CONFIG_HOME", (home.path() / "config").string()}}};
}

struct Fixture {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // path, bytes
    std::vector<std::string> lines;                          // the starts of expected report lines
};

TEST(CliCheck, BrokenFoldersPrintEveryErrorAndFail) {
    const Fixture fixtures[] = {
        {"no manifest", {}, {"error: tovlen.toml: No such file or directory"}},
        {"manifest syntax",
         {{"tovlen.toml", "name = \"x\n"}},
         {"error: tovlen.toml: TOML parse error at line 1, column 10"}},
        {"manifest keys",
         {{"tovlen.toml", std::string(k_manifest) + "actions = 5\nfoo = 1\n"}},
         {"error: tovlen.toml: foo: unknown key",
          "error: tovlen.toml: actions: must be a list of [[actions]] tables"}},
        {"scene root",
         {{"tovlen.toml", k_manifest}, {"scene.json", "[]"}},
         {"error: scene.json: expected an object"}},
        {"scene keys",
         {{"tovlen.toml", k_manifest}, {"scene.json", "{\"entities\": {}, \"entity\": 1}"}},
         {"error: scene.json: entities: must be a list", "error: scene.json: entity: unknown key"}},
        {"scene entities",
         {{"tovlen.toml", k_manifest},
          {"scene.json",
           "{\"entities\": [{\"folder\": \"a\"}, {\"id\": 5}, {\"id\": \"p\", "
           "\"components\": {\"Part\": 1}}]}"}},
         {"error: scene.json: entities[0].id: missing",
          "error: scene.json: entities[1].id: must be a string",
          "error: scene.json: entities[2].components.Part: component values must be objects"}},
        {"scene syntax",
         {{"tovlen.toml", k_manifest}, {"scene.json", "{\"entities\": ["}},
         {"error: scene.json: line "}},
        {"script folders",
         {{"tovlen.toml", k_manifest},
          {"server/notes.txt", "x"},
          {"client/B.LUAU", ""},
          {"server/ok.luau", "log(1)\n"}},
         {"error: client/B.LUAU: client/ may hold only .luau files, no other files or "
          "subdirectories",
          "error: server/notes.txt: server/ may hold only .luau files, no other files or "
          "subdirectories"}},
        {"script syntax",
         {{"tovlen.toml", k_manifest},
          {"server/main.luau", "if then end\n"},
          {"client/hud.luau", "log(\n"},
          {"shared/util.luau", "return {\n"},
          {"server/fine.luau", "log(\"ok\")\n"}},
         {"error: server/main.luau: Compile: main:1: ",
          "error: shared/util.luau: Compile: shared/util:2: ",
          "error: client/hud.luau: Compile: hud:2: "}},
        {"tutorial action",
         {{"tovlen.toml", std::string(k_manifest) +
                              "[blocks.tutorial]\nversion = \"1\"\n[[tutorial]]\nid = \"a\"\n"
                              "[[tutorial_steps]]\ntutorial = \"a\"\ntext = \"Fly\"\n"
                              "until = \"action:fly\"\n"}},
         {"error: tovlen.toml: tutorial_steps[0].until: \"fly\" is no action of this game; it "
          "has jump, primary, interact\n"}},
        {"deep images",
         {{"tovlen.toml", k_manifest}, {"images/a/b/c/d/e/f.png", "x"}},
         {"error: images/a/b/c/d/e: images/ may hold folders at most 4 deep"}},
    };
    for (const Fixture& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        TempDir home;
        const fs::path dir = home.path() / "game";
        fs::create_directories(dir);
        for (const auto& [path, bytes] : fixture.files) write(dir / path, bytes);
        const auto r = run_cli({"check", dir.string()}, isolated(home));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "error: fix the errors above and run check again\n");
        // Each expected line starts a line of the report; folder listings may come in any order.
        for (const std::string& line : fixture.lines) {
            EXPECT_TRUE(r.out.starts_with(line) || r.out.find("\n" + line) != std::string::npos)
                << line << "\nin:\n"
                << r.out;
        }
        EXPECT_EQ(r.out.find("Check passed."), std::string::npos);
    }
}

TEST(CliCheck, ACleanFolderPassesAndTheCurrentFolderIsTheDefault) {
    TempDir home;
    const fs::path dir = home.path() / "game";
    write(dir / "tovlen.toml", k_manifest);
    write(dir / "server/main.luau", "log(1)\r\n");
    const auto r = run_cli({"check"}, {.cwd = dir, .env = isolated(home).env});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "Check passed.\n");
    EXPECT_EQ(r.err, "");
}

TEST(CliCheck, AServerScriptWalksItsStringKeysInOneOrderInEveryRun) {
    // Keys made in several ways while garbage piles up: whether a key's bytes made again revive
    // a string the collector has not swept yet (and take its place in a table) follows when the
    // collector steps, which must not follow where the system put the process's memory. The
    // script fails with the first keys of each table, so that the check prints them. It loads
    // in about a millisecond of a sanitizer build's CPU, well inside the budget of its load.
    TempDir home;
    const fs::path dir = home.path() / "game";
    ASSERT_EQ(run_cli({"init", dir.string(), "--starter", "blank"}, isolated(home)).status, 0);
    write(dir / "server/main.luau", R"(local out = {}
for round = 1, 8 do
  local t = {}
  for i = 1, 8 + round do
    t["k" .. i] = i
    t[string.format("f%d", i)] = i
    t[tostring(i * 7) .. "x"] = i
    t[string.rep("r", i % 5 + 1) .. i] = i
    t[(("g" .. i):gsub("g", "h"))] = i
    local b = buffer.create(4) buffer.writestring(b, 0, "b" .. (i % 100)) t[buffer.tostring(b)] = i
    local v = {i, i}
  end
  local keys = {}
  for k in pairs(t) do keys[#keys + 1] = k end
  out[#out + 1] = table.concat(keys, ",", 1, 6)
  local junk = {}
  for j = 1, 25 * round do junk[j] = "j" .. j .. round end
end
error(table.concat(out, "|"))
)");
    for (const char* jit : {"on", "off"}) {
        e2e::RunOptions options = isolated(home);
        options.env["TOVLEN_LUAU_JIT"] = jit;
        const auto first = run_cli({"check", dir.string()}, options);
        ASSERT_EQ(first.status, 1) << first.out << first.err;
        const std::string report = first.out + first.err;
        ASSERT_NE(report.find("error: server/main.luau: Runtime: main:19: "), std::string::npos)
            << report;
        for (int round = 0; round < 5; ++round) {
            const auto again = run_cli({"check", dir.string()}, options);
            EXPECT_EQ(again.out + again.err, report) << "JIT " << jit;
        }
    }
}

// Walks over a table's empty slots are charged by the slots they step over: each form below is
// stopped in well under a second of CPU, where a charge by the keys found let one run 16.9 s.
double children_cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

TEST(CliCheck, WalksOverEmptySlotsAreStoppedOnTheBudget) {
    const char* walks[] = {
        "local t = table.create(1000000) t[1000000] = 1 while true do next(t) end",
        "local t = table.create(1000000) t[1000000] = 1 while true do for k in pairs(t) do end end",
        "local t = {} for i = 1, 131072 do t['k' .. i] = i end "
        "for i = 1, 131072 do t['k' .. i] = nil end while true do next(t) end",
        "local t = table.create(1048576) t[1] = 1 while true do local c = table.clone(t) end",
    };
    TempDir home;
    const fs::path dir = home.path() / "game";
    const auto made = run_cli({"init", dir.string(), "--starter", "blank"});
    ASSERT_EQ(made.status, 0) << made.err;
    for (const char* walk : walks) {
        SCOPED_TRACE(walk);
        std::ofstream(dir / "server" / "walk.luau") << walk << "\n";
        const double before = children_cpu_seconds();
        const auto run = run_cli({"check", dir.string()});
        const double spent = children_cpu_seconds() - before;
        EXPECT_NE(run.status, 0);
        EXPECT_NE(
            (run.out + run.err).find("server/walk.luau: Timeout: walk:1: cpu budget exceeded"),
            std::string::npos)
            << run.out << run.err;
        // The whole check (its other scripts included) against the 16.9 s one walk took.
        EXPECT_LT(spent, 8.0);
    }
}

TEST(CliCheck, AServerScriptWhoseStepsTheCountCannotSeeIsStoppedWithinTheBudget) {
    // Each `next` walks a million empty slots, far more than the cheap checks before it cost:
    // the count of checks granted after them must not let the walk run thousands of budgets.
    TempDir home;
    const fs::path dir = home.path() / "game";
    ASSERT_EQ(run_cli({"init", dir.string(), "--starter", "blank"}, isolated(home)).status, 0);
    write(dir / "server/main.luau",
          "local x = 0 for i = 1, 2e5 do x += i end\n"
          "local t = table.create(1000000) t[1000000] = 1\n"
          "while true do next(t) end\n");
    for (const char* jit : {"on", "off"}) {
        SCOPED_TRACE(std::string("JIT ") + jit);
        e2e::RunOptions options = isolated(home);
        options.env["TOVLEN_LUAU_JIT"] = jit;
        options.timeout = std::chrono::seconds(40);
        const auto started = std::chrono::steady_clock::now();
        const auto r = run_cli({"check", dir.string()}, options);
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find("cpu budget exceeded"), std::string::npos) << r.out << r.err;
        // A second or so of work at most (before, 17 s); the rest is the margin of a loaded
        // machine and a sanitizer build.
        EXPECT_LT(took, std::chrono::seconds(12));
    }
}

TEST(CliTypes, WritesOnlyWhatChangedAndRemovesStaleBlockFiles) {
    TempDir home;
    const fs::path dir = home.path() / "game";
    write(dir / "tovlen.toml",
          std::string(k_manifest) +
              "[blocks.chat]\nversion = \"1\"\n[blocks.matchmaking]\nversion = \"1\"\n");
    write(dir / ".luaurc", "mine\n");
    const auto first = run_cli({"types", dir.string()}, isolated(home));
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, "Updated types/globals.d.luau and types/blocks/\n");
    EXPECT_EQ(read_bytes(dir / ".luaurc"), "mine\n");
    EXPECT_TRUE(fs::exists(dir / ".vscode/settings.json"));
    // Blocks this build declares are typed from their declarations, core blocks included.
    EXPECT_NE(read_bytes(dir / "types/blocks/player_controller.luau")
                  .find("\n    onMoveChanged: (fn: (player: Entity?, from: string, to: string) -> "
                        "()) -> (),\n"),
              std::string::npos);
    EXPECT_NE(read_bytes(dir / "types/globals.d.luau")
                  .find("\ntype Transform = {\n    position: Vector3,\n"),
              std::string::npos);
    EXPECT_TRUE(read_bytes(dir / "types/blocks/matchmaking.luau")
                    .starts_with("-- require(\"@blocks/matchmaking\"). Generated; do not edit.\n"));

    const auto globals_time = fs::last_write_time(dir / "types/globals.d.luau");
    const auto chat_time = fs::last_write_time(dir / "types/blocks/chat.luau");
    write(dir / "types/blocks/extra.luau", "-- my own module\n");
    write(dir / "types/blocks/notes.txt", "-- require(\"@blocks/x\"). Generated; do not edit.\n");
    write(dir / "types/blocks/old.luau",
          "-- require(\"@blocks/old\"). Generated; do not edit.\r\n");
    fs::create_directories(dir / "types/blocks/sub.luau");
    write(dir / "tovlen.toml", std::string(k_manifest) + "[blocks.chat]\nversion = \"1\"\n");
    const auto second = run_cli({"types", dir.string()}, isolated(home));
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(fs::last_write_time(dir / "types/globals.d.luau"), globals_time);
    EXPECT_EQ(fs::last_write_time(dir / "types/blocks/chat.luau"), chat_time);
    EXPECT_FALSE(fs::exists(dir / "types/blocks/matchmaking.luau"));
    EXPECT_FALSE(fs::exists(dir / "types/blocks/old.luau"));
    EXPECT_TRUE(fs::exists(dir / "types/blocks/extra.luau"));
    EXPECT_TRUE(fs::exists(dir / "types/blocks/notes.txt"));
    EXPECT_TRUE(fs::is_directory(dir / "types/blocks/sub.luau"));
}

TEST(CliTypes, AnUnknownBlockIsAProblemAndWritesNothing) {
    TempDir home;
    const fs::path dir = home.path() / "game";
    write(dir / "tovlen.toml", std::string(k_manifest) + "[blocks.mystery]\nversion = \"1\"\n");
    const auto r = run_cli({"types", dir.string()}, isolated(home));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "error: tovlen.toml: blocks.mystery: unknown block \"mystery\"\n");
    EXPECT_FALSE(fs::exists(dir / "types/blocks"));
}

TEST(CliTypes, AGameWithProblemsGetsNoFilesAndPrintsNothing) {
    TempDir home;
    const fs::path dir = home.path() / "game";
    write(dir / "tovlen.toml", k_manifest);
    write(dir / "scene.json", "[]");
    const auto r = run_cli({"types", dir.string()}, isolated(home));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "error: scene.json: expected an object\n");
    EXPECT_FALSE(fs::exists(dir / "types"));
    EXPECT_FALSE(fs::exists(dir / ".luaurc"));
    EXPECT_FALSE(fs::exists(dir / ".vscode"));
}

TEST(CliTypes, AScriptThatDoesNotCompileLeavesTheTypesAsTheyWere) {
    TempDir home;
    const fs::path dir = home.path() / "game";
    write(dir / "tovlen.toml", k_manifest);
    ASSERT_EQ(run_cli({"types", dir.string()}, isolated(home)).status, 0);
    const std::string globals = read_bytes(dir / "types/globals.d.luau");
    write(dir / "types/globals.d.luau", "stale");
    write(dir / "client/main.luau", "local = 1\n");
    const auto r = run_cli({"types", dir.string()}, isolated(home));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("error: client/main.luau: Compile: main:1: ", 0), 0u) << r.err;
    EXPECT_EQ(read_bytes(dir / "types/globals.d.luau"), "stale");
    fs::remove(dir / "client/main.luau");
    ASSERT_EQ(run_cli({"types", dir.string()}, isolated(home)).status, 0);
    EXPECT_EQ(read_bytes(dir / "types/globals.d.luau"), globals);
}

TEST(CliTypes, AFileWhereTheSettingsFolderGoesFails) {
    TempDir home;
    const fs::path dir = home.path() / "game";
    write(dir / "tovlen.toml", k_manifest);
    write(dir / ".vscode", "not a folder");
    const auto r = run_cli({"types", dir.string()}, isolated(home));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("error: ", 0), 0u);
    EXPECT_EQ(read_bytes(dir / ".vscode"), "not a folder");
}

}  // namespace

namespace {

TEST(CliTest, ChecksTheFolderAndFindsTheTestsBeforeTheServerIsNeeded) {
    TempDir home;
    const fs::path dir = home.path() / "game";
    write(dir / "tovlen.toml", k_manifest);
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::string out;
        std::string err;
        int status = 1;
        /// `out` is the start of the output (a run folder's name follows).
        bool out_prefix = false;
    };
    const Case cases[] = {
        {"no tests folder",
         {},
         "Check passed.\n",
         "error: put Luau tests in tests/: No such file or directory\n"},
        {"only other files",
         {{"tests/notes.txt", "x"}, {"tests/d.LUAU", "x"}, {"tests/c.luau/inner.luau", "x"}},
         "Check passed.\n",
         "error: no tests found. Add a .luau file to tests/\n"},
        {"a test",
         {{"tests/a.luau", "test.waitUntil(function() return true end, 1)\n"}},
         "Check passed.\nPASS a.luau  ",
         "",
         0,
         true},
        {"check errors",
         {{"scene.json", "[]"}},
         "error: scene.json: expected an object\n",
         "error: fix the errors above and run check again\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [path, bytes] : c.files) write(dir / path, bytes);
        const auto r = run_cli({"test", dir.string()}, isolated(home));
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(c.out_prefix ? r.out.substr(0, c.out.size()) : r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(CliDev, AFolderWithoutAGameFailsBeforeThePreviewServes) {
    TempDir home;
    const auto r = run_cli({"dev", home.path().string()}, isolated(home));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("error: tovlen.toml: ")) << r.err;
}

}  // namespace
