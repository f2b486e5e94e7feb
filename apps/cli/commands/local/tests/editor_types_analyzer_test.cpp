// The editor type files under a Luau analyzer, the way a creator's editor reads a new game: every
// starter as `init` writes it, with its own `.luaurc` (non-strict mode), analyzes without an
// error over server/, client/, shared/ and tests/, and the usual mistakes planted into a
// starter's script are reported; a require of a library module ("@std/signals") finds its type
// file through the `std` alias, one of an engine-UI module ("@std/build") none.
//
// The analyzer is not part of the build: set TOVLEN_LUAU_ANALYZE to an analyzer binary that
// loads a definitions file given as `--definitions=<file>` (Luau's own command line loads none;
// its front end's definition loading behind such an option, as language servers call it) and
// takes `--solver=old`; without it these tests skip themselves. Both solvers run: the analyzer's default one, in non-strict
// mode, only tests the arguments of `@checked` calls, so the declarations turn an unknown member
// of an API table into a checked function that takes nothing and an unknown field of a value
// class into a value no parameter takes. The older one, which some editors' language servers
// still run, reports the same mistakes but for a misspelt field of an unannotated local, which
// it types as `any` in non-strict mode.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apps/cli/commands/local/starters.h"
#include "apps/cli/output.h"
#include "lib/sys/child_process.h"

namespace cli {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

enum class Solver { Default, Old };

const char* solver_name(Solver solver) { return solver == Solver::Old ? "old" : "default"; }

/// One error the analyzer reported (lint warnings such as unused locals are not errors).
struct Finding {
    std::string file;
    int line = 0;
    std::string text;
};

struct Analysis {
    std::optional<int> exit_code;
    std::string output;
    std::vector<Finding> errors;
};

std::optional<fs::path> analyzer() {
    const char* path = std::getenv("TOVLEN_LUAU_ANALYZE");
    if (path == nullptr || *path == '\0') return std::nullopt;
    return fs::path(path);
}

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string read_all(int& fd) {
    std::string out;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        out.append(buffer, static_cast<std::size_t>(got));
    }
    sys::close_fd(fd);
    return out;
}

/// The errors of the analyzer's report, "file(line,column): Kind: text" each.
std::vector<Finding> errors_of(const std::string& output) {
    std::vector<Finding> errors;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t open = line.find('(');
        const std::size_t close = line.find("): ", open);
        if (open == std::string::npos || close == std::string::npos) continue;
        const std::string place = line.substr(open + 1, close - open - 1);
        const std::string text = line.substr(close + 3);
        const bool error = text.starts_with("TypeError: ") || text.starts_with("SyntaxError: ") ||
                           text.starts_with("InternalCompilerError: ");
        if (!error || place.empty() || !std::isdigit(static_cast<unsigned char>(place[0]))) {
            continue;
        }
        std::string file = line.substr(0, open);
        if (file.starts_with("./")) file.erase(0, 2);
        errors.push_back({file, std::stoi(place), text});
    }
    return errors;
}

/// Runs the analyzer in `game` over `files` (paths from the game folder) with the game's
/// definitions file; its report goes to standard error, merged here with its output.
Analysis analyze(const fs::path& game, const std::vector<std::string>& files, Solver solver) {
    std::vector<std::string> args = {"-c", "exec \"$0\" \"$@\" 2>&1", analyzer()->string(),
                                     "--definitions=types/globals.d.luau"};
    if (solver == Solver::Old) args.push_back("--solver=old");
    args.insert(args.end(), files.begin(), files.end());
    Analysis analysis;
    auto started = sys::spawn_child({"/bin/sh", args, {}, game});
    if (!started) {
        analysis.output = started.error().to_string();
        return analysis;
    }
    auto& [child, pipes] = *started;
    sys::close_fd(pipes.input);
    sys::close_fd(pipes.error);
    analysis.output = read_all(pipes.output);
    // The output ended with the process; its exit status follows at once.
    for (int i = 0; i < 3000 && !analysis.exit_code; ++i) {
        if (auto done = child.try_wait()) {
            analysis.exit_code = done->code;
        } else {
            std::this_thread::sleep_for(10ms);
        }
    }
    analysis.errors = errors_of(analysis.output);
    return analysis;
}

/// The game's scripts, from the game folder, in byte order.
std::vector<std::string> scripts_of(const fs::path& game) {
    std::vector<std::string> files;
    for (const char* side : {"server", "client", "shared", "tests"}) {
        if (!fs::is_directory(game / side)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(game / side)) {
            if (entry.is_regular_file() && entry.path().extension() == ".luau") {
                files.push_back(fs::relative(entry.path(), game).generic_string());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

class AnalyzerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!analyzer()) {
            GTEST_SKIP() << "skipped: TOVLEN_LUAU_ANALYZE names no Luau analyzer (one that loads "
                            "--definitions=<file>), so the editor types are not analyzed";
        }
        root_ = fs::temp_directory_path() / ("editor-types-analyzer-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override {
        if (!root_.empty()) fs::remove_all(root_);
    }

    /// A new game folder from `starter`, as `init` writes it.
    fs::path init(std::string_view starter, const std::string& folder) {
        const fs::path game = root_ / folder;
        StringWriter out;
        auto written = write_starter(game, starter, out);
        EXPECT_TRUE(written) << (written ? "" : written.error().to_string());
        return game;
    }

    fs::path root_;
};

TEST_F(AnalyzerTest, EveryStarterAnalyzesWithoutAnError) {
    for (std::string_view starter : starter_names) {
        const fs::path game = init(starter, std::string(starter));
        const std::vector<std::string> files = scripts_of(game);
        EXPECT_FALSE(files.empty()) << starter;
        for (Solver solver : {Solver::Default, Solver::Old}) {
            SCOPED_TRACE(std::string(starter) + ", " + solver_name(solver) + " solver");
            const Analysis analysis = analyze(game, files, solver);
            EXPECT_EQ(analysis.exit_code, 0) << analysis.output;
            EXPECT_TRUE(analysis.errors.empty()) << analysis.output;
        }
    }
}

struct Planted {
    const char* mistake;
    const char* starter;
    const char* file;
    const char* original;
    const char* planted;
    Solver solver;
    const char* report;  ///< what the error at the planted line says
    /// Whether the file is made strict (`--!strict` put before it): only then does the analyzer
    /// report a require it cannot resolve.
    bool strict = false;
};

TEST_F(AnalyzerTest, PlantedMistakesAreReportedAtTheirLine) {
    const Planted cases[] = {
        {"a misspelt API function", "obby", "server/ambience.luau", "World.find(\"finish\")",
         "World.fnd(\"finish\")", Solver::Default,
         "the function 'World.fnd' expects to get a never as its 1st argument, but is being "
         "given a string"},
        {"a misspelt API function", "obby", "server/ambience.luau", "World.find(\"finish\")",
         "World.fnd(\"finish\")", Solver::Old, "Expected this to be unreachable, but got 'string'"},
        {"a misspelt API function called bare", "obby", "server/ambience.luau", "World.time()",
         "World.tim()", Solver::Default,
         "the function 'World.tim' will error at runtime if it is not called with 1 arguments, "
         "but we are calling it here with 0 arguments"},
        {"a misspelt colour field", "obby", "server/ambience.luau", "Color.new(GOLD.R +",
         "Color.new(GOLD.Rr +", Solver::Default,
         "the function 'Color.new' expects to get a number as its 1st argument, but is being "
         "given a NotAMember"},
        {"a number for a colour text", "obby", "server/ambience.luau", "Color.fromHex(\"#ffd54a\")",
         "Color.fromHex(5)", Solver::Default,
         "the function 'Color.fromHex' expects to get a string as its 1st argument, but is "
         "being given a number"},
        {"a number for a colour text", "obby", "server/ambience.luau", "Color.fromHex(\"#ffd54a\")",
         "Color.fromHex(5)", Solver::Old, "Expected this to be 'string', but got 'number'"},
        {"a text for the seconds", "obby", "server/ambience.luau", "task.every(PULSE_SECONDS,",
         "task.every(\"fast\",", Solver::Default,
         "the function 'task.every' expects to get a number as its 1st argument, but is being "
         "given a string"},
        {"a text for the seconds", "obby", "server/ambience.luau", "task.every(PULSE_SECONDS,",
         "task.every(\"fast\",", Solver::Old, "Expected this to be 'number', but got 'string'"},
        {"World.set without field and value", "topdown-2d", "server/main.luau",
         "World.set(door, \"Part\", \"collide\", false)", "World.set(door, \"Part\")",
         Solver::Default,
         "the function 'World.set' will error at runtime if it is not called with 4 arguments, "
         "but we are calling it here with 2 arguments"},
        {"World.set without field and value", "topdown-2d", "server/main.luau",
         "World.set(door, \"Part\", \"collide\", false)", "World.set(door, \"Part\")", Solver::Old,
         "Function 'World.set' expects 3 to 4 arguments, but only 2 are specified"},
        // The `std` alias finds the library modules' types; an engine-UI module has none.
        {"a text for a signal's name", "obby", "client/hud.luau", "require(\"@std/chat\")",
         "require(\"@std/signals\").emit(5)", Solver::Old,
         "Expected this to be 'string', but got 'number'"},
        {"an engine-UI module required", "obby", "client/hud.luau", "require(\"@std/chat\")",
         "require(\"@std/build\")", Solver::Default, "Unknown require", true},
        {"an engine-UI module required", "obby", "client/hud.luau", "require(\"@std/chat\")",
         "require(\"@std/build\")", Solver::Old, "Unknown require", true},
    };
    int count = 0;
    for (const Planted& c : cases) {
        SCOPED_TRACE(std::string(c.mistake) + ", " + solver_name(c.solver) + " solver");
        const fs::path game = init(c.starter, "planted-" + std::to_string(++count));
        std::string text = read_bytes(game / c.file);
        std::size_t at = text.find(c.original);
        ASSERT_NE(at, std::string::npos) << c.file << " no longer holds " << c.original;
        text.replace(at, std::string_view(c.original).size(), c.planted);
        const std::string_view strict = c.strict ? "--!strict\n" : "";
        text.insert(0, strict);
        at += strict.size();
        std::ofstream(game / c.file, std::ios::binary) << text;
        const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));

        const Analysis analysis = analyze(game, {c.file}, c.solver);
        const bool reported =
            std::any_of(analysis.errors.begin(), analysis.errors.end(), [&](const Finding& f) {
                return f.file == c.file && f.line == line &&
                       f.text.find(c.report) != std::string::npos;
            });
        EXPECT_TRUE(reported) << "line " << line << ":\n" << analysis.output;
        EXPECT_EQ(analysis.exit_code, 1) << analysis.output;
    }
}

/// A strict script with the lines that the analyzer must refuse marked "-- refused".
struct StrictScript {
    const char* file;
    const char* text;
};

// Panel's two forms under strict mode: the right calls of each side pass, a spec that is no table,
// one without its root or with a place there is none of, and a panel that is no handle or id are
// refused at their lines. The trading window's spec is a panel spec as Panel.show takes it.
TEST_F(AnalyzerTest, StrictModeChecksPanelsCallsAgainstTheirSidesForm) {
    const StrictScript scripts[] = {
        {"server/panels.luau",
         "--!strict\n"
         "local Window = require(\"@std/trading_window\")\n"
         "local p = Players.all()[1]\n"
         "local h = Panel.show(p, { id = \"a\", place = \"modal\", title = \"A\", root = { type = "
         "\"column\", children = { { type = \"text\", id = \"t\", text = \"Hi\" } } } })\n"
         "h.onPress:Connect(function(player: Entity, id: string) print(player, id) end)\n"
         "Panel.set(p, h, \"t\", { text = \"Ho\" })\n"
         "Panel.set(p, \"a\", \"t\", { text = \"Ho\" })\n"
         "print(Panel.remove(p, h), Panel.remove(p, \"a\"))\n"
         "Panel.show(p, Window.spec(p, {}, 1))\n"
         "Panel.show(42) -- refused\n"
         "Panel.show(p, { id = \"b\" }) -- refused\n"
         "Panel.show(p, { id = \"c\", place = \"centre\", root = { type = \"text\" } }) -- "
         "refused\n"
         "Panel.remove(42) -- refused\n"},
        {"client/panels.luau",
         "--!strict\n"
         "local h = Panel.show({ id = \"a\", root = { type = \"row\", children = { { type = "
         "\"button\", id = \"b\", label = \"Go\" } } } })\n"
         "h.onClose:Connect(function(player: Entity) print(player) end)\n"
         "Panel.set(h, \"b\", { label = \"Went\" })\n"
         "Panel.set(\"a\", \"b\", { label = \"Went\" })\n"
         "print(Panel.remove(h), Panel.remove(\"a\"))\n"
         "Panel.show(42) -- refused\n"
         "Panel.show({ id = \"b\" }) -- refused\n"
         "Panel.show({ id = \"c\", place = \"centre\", root = { type = \"text\" } }) -- refused\n"
         "Panel.remove(42) -- refused\n"},
    };
    const fs::path game = init("blank", "panels");
    std::vector<std::string> files;
    for (const StrictScript& script : scripts) {
        fs::create_directories((game / script.file).parent_path());
        std::ofstream(game / script.file, std::ios::binary) << script.text;
        files.push_back(script.file);
    }
    for (Solver solver : {Solver::Default, Solver::Old}) {
        SCOPED_TRACE(std::string(solver_name(solver)) + " solver");
        const Analysis analysis = analyze(game, files, solver);
        for (const StrictScript& script : scripts) {
            std::set<int> refused;
            std::istringstream lines(script.text);
            int number = 0;
            for (std::string line; std::getline(lines, line);) {
                ++number;
                if (line.ends_with("-- refused")) refused.insert(number);
            }
            std::set<int> reported;
            for (const Finding& f : analysis.errors) {
                if (f.file == script.file) reported.insert(f.line);
            }
            EXPECT_EQ(reported, refused) << script.file << ":\n" << analysis.output;
        }
    }
}

}  // namespace
}  // namespace cli
