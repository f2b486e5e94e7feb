// Hostile game folders and config files through the real binary: pipes, devices, links out of
// the folder, oversized files and control characters. Each gives its clear error in bounded
// time, and nothing outside the game folder changes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/support/process.h"

namespace {

namespace fs = std::filesystem;

// Spoils one input of the program per case, such as the config, the listings file or a part of the
// game folder, and checks the exit status, the message and the surroundings. `hostile_cases` is
// the table; the test makes a good game folder, lets the case damage it, builds the arguments, and
// only then takes the first snapshot. After the run a second snapshot must equal the first, so
// writes by the case itself never count as changes.
constexpr const char* k_manifest =
    "name = \"Fixture\"\nengine_api = 1\ntick_hz = 30\nmax_players = 4\n";

// Replaces a file that is already there, which lets a case overwrite the good manifest. Binary
// mode keeps the bytes as given, and the unnamed stream closes at the end of the statement, so the
// program started later finds the full content.
void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Opening a pipe for reading normally blocks until a writer appears, and no writer ever does here,
// so a program that opens it carelessly would hang. A failed ASSERT leaves only this helper; the
// calling test keeps running with the failure recorded.
void fifo(const fs::path& path) {
    fs::create_directories(path.parent_path());
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
}

/// A file of `size` bytes that takes no room (nothing of it is ever read).
void sparse(const fs::path& path, std::uintmax_t size) {
    write(path, "");
    // `resize_file` needs an existing file, hence the empty write first; growing it leaves a hole
    // that reads as zeros.
    fs::resize_file(path, size);
}

// The order is target first, then the place of the link. The target is not opened, so devices work
// as well as folders. An existing entry at `at` makes `create_symlink` throw, so a case has to
// remove it beforehand.
void link(const fs::path& target, const fs::path& at) {
    fs::create_directories(at.parent_path());
    fs::create_symlink(target, at);
}

// An empty file and one that cannot be opened both give an empty string, so this cannot tell them
// apart.
std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Every entry below `root` except the game folder's own, with its kind and its bytes (files)
/// or its target (links); links are never followed.
std::map<std::string, std::string> snapshot(const fs::path& root, const fs::path& game) {
    // A sorted map makes two snapshots comparable with `==`, whatever order the directory iterator
    // delivers the entries in.
    std::map<std::string, std::string> entries;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        if (it->path() == game) {
            // Must come before the loop's `++it`, which would otherwise descend into the game
            // folder. The folder itself gets no entry either, since the program may write there.
            it.disable_recursion_pending();
            continue;
        }
        const std::string name = fs::relative(it->path(), root).string();
        // `symlink_status` describes the link itself. Plain `status` would follow it, and a link
        // to /dev/zero would be recorded as a special file without its target.
        const fs::file_status status = it->symlink_status();
        if (fs::is_symlink(status)) {
            entries[name] = "link " + fs::read_symlink(it->path()).string();
        } else if (fs::is_regular_file(status)) {
            // The whole content is kept, so a changed byte shows even when the size stays the
            // same. The big config and listings files lie outside the game folder and are
            // therefore read in full by both snapshots.
            entries[name] = "file " + read_bytes(it->path());
        } else {
            // Pipes and devices are recorded by kind and never opened, because reading a pipe
            // without a writer would block the test itself.
            entries[name] = fs::is_directory(status) ? "folder" : "special";
        }
    }
    return entries;
}

// `game` and `outside` are siblings below `parent`, so one snapshot of `parent` covers the link
// targets in `outside` along with the config files next to it.
struct Paths {
    fs::path parent;   // the temporary folder
    fs::path game;     // parent/game, a loadable game unless the case spoils it
    fs::path outside;  // parent/outside, a folder with one file
};

// `build` runs before `args`, and both run before the first snapshot, so either may create files.
// `status` and `text` are checked separately: a case with status 0 still has to print its text.
struct Case {
    const char* name;
    std::function<void(const Paths&)> build;
    std::function<std::vector<std::string>(const Paths&)> args;
    int status;
    std::string text;  // a line or part of one that standard error or output must hold
};

std::vector<std::string> check_game(const Paths& p) { return {"check", p.game.string()}; }
std::vector<std::string> types_game(const Paths& p) { return {"types", p.game.string()}; }
// The option stands before the subcommand, and `config` is a name below `parent`, outside the game
// folder, so the snapshots watch it too.
std::vector<std::string> whoami_with(const Paths& p, const char* config) {
    return {"--config", (p.parent / config).string(), "whoami"};
}

/// `describe` of parent/listings.toml, signed in through parent/login.toml.
std::vector<std::string> describe_listings(const Paths& p) {
    // Writing from the argument builder is fine because it runs before the first snapshot. The
    // saved token is there so that the expected error concerns the listings file and not a missing
    // login.
    write(p.parent / "login.toml", "platform = \"http://127.0.0.1:9\"\ntoken = \"t\"\n");
    return {"--config", (p.parent / "login.toml").string(), "describe",
            (p.parent / "listings.toml").string()};
}

// Shared by the four config cases: a pipe, a device, a link to a device and an oversized file must
// all look like having no saved login, with status 1.
const std::string k_signed_out = "error: not signed in; run `tovlen-cli login` first";

// Sizes are picked well past the limits in the messages: 100000000 is above 67108864 (64 MiB) for
// listings, and 300000000 is above 8388608 (8 MiB) for a bundle. In the overflow case the second
// line is ` "x": 1e400}`, where the number begins at column 7, and 1e400 is beyond the largest
// double, about 1.8e308. Types cases with status 0 show that some odd entries are no reason to
// fail.
std::vector<Case> hostile_cases() {
    return {
        {"config is a pipe", [](const Paths& p) { fifo(p.parent / "cli.toml"); },
         [](const Paths& p) { return whoami_with(p, "cli.toml"); }, 1, k_signed_out},
        {"config is a device", [](const Paths&) {},
         [](const Paths&) {
             // /dev/zero never reaches its end, so reading it whole would not finish. The type is
             // spelled out because a lambda cannot deduce its return type from a bare braced list.
             return std::vector<std::string>{"--config", "/dev/zero", "whoami"};
         },
         1, k_signed_out},
        {"config links to a device",
         [](const Paths& p) { link("/dev/zero", p.parent / "cli.toml"); },
         [](const Paths& p) { return whoami_with(p, "cli.toml"); }, 1, k_signed_out},
        {"config is huge", [](const Paths& p) { sparse(p.parent / "cli.toml", 100'000'000); },
         [](const Paths& p) { return whoami_with(p, "cli.toml"); }, 1, k_signed_out},
        {"listings file is a pipe", [](const Paths& p) { fifo(p.parent / "listings.toml"); },
         describe_listings, 1, "listings.toml: not a regular file"},
        {"listings file is huge",
         [](const Paths& p) { sparse(p.parent / "listings.toml", 100'000'000); }, describe_listings,
         1, "listings.toml: 100000000 bytes; at most 67108864 are read"},
        {"manifest is a pipe",
         [](const Paths& p) {
             // The test has already written a good manifest here, and `mkfifo` fails on a path
             // that exists.
             fs::remove(p.game / "tovlen.toml");
             fifo(p.game / "tovlen.toml");
         },
         check_game, 1, "error: tovlen.toml: not a regular file"},
        {"manifest links out",
         [](const Paths& p) {
             // The target holds the same valid manifest as the good game, so the refusal can only
             // come from where the link leads, not from the content.
             write(p.outside / "tovlen.toml", k_manifest);
             fs::remove(p.game / "tovlen.toml");
             link(p.outside / "tovlen.toml", p.game / "tovlen.toml");
         },
         check_game, 1, "error: tovlen.toml: links to a place outside the game folder"},
        {"scene links to a device",
         [](const Paths& p) { link("/dev/zero", p.game / "scene.json"); }, check_game, 1,
         "error: scene.json: links to a place outside the game folder"},
        {"scene is a pipe", [](const Paths& p) { fifo(p.game / "scene.json"); }, check_game, 1,
         "error: scene.json: not a regular file"},
        {"scene is huge", [](const Paths& p) { sparse(p.game / "scene.json", 300'000'000); },
         check_game, 1,
         "error: scene.json: 300000000 bytes; a bundle holds at most 8388608 besides its images"},
        {"script is huge",
         [](const Paths& p) { sparse(p.game / "server" / "main.luau", 300'000'000); }, check_game,
         1,
         "error: server/main.luau: 300000000 bytes; a bundle holds at most 8388608 besides its "
         "images"},
        {"script is a pipe", [](const Paths& p) { fifo(p.game / "server" / "main.luau"); },
         check_game, 1,
         "error: server/main.luau: server/ may hold only .luau files, no other files or "
         "subdirectories"},
        {"images link out", [](const Paths& p) { link(p.outside, p.game / "images"); }, check_game,
         1, "error: images: links to a place outside the game folder"},
        {"scene number overflows",
         [](const Paths& p) { write(p.game / "scene.json", "{\"entities\": [],\n \"x\": 1e400}"); },
         check_game, 1, "error: scene.json: line 2 column 7: number overflow parsing '1e400'"},
        {"file name holds a line feed",
         [](const Paths& p) { write(p.game / "server" / "a\nerror: forged.txt", ""); }, check_game,
         1, "error: server/a\\nerror: forged.txt: server/ may hold only .luau files"},
        {"manifest line holds control bytes",
         [](const Paths& p) { write(p.game / "tovlen.toml", "name = \"\x1b[2J\x07\n"); },
         check_game, 1, "1 | name = \"\\x1b[2J\\x07"},
        {"type file is a pipe", [](const Paths& p) { fifo(p.game / "types" / "globals.d.luau"); },
         types_game, 0, "Updated types/globals.d.luau"},
        {"type file links to a device",
         [](const Paths& p) { link("/dev/zero", p.game / "types" / "globals.d.luau"); }, types_game,
         1, "types/globals.d.luau: links to a place outside the game folder"},
        {"types folder links out", [](const Paths& p) { link(p.outside, p.game / "types"); },
         types_game, 1, "types: links to a place outside the game folder"},
        {"editor settings file links out",
         [](const Paths& p) { link(p.outside / "keep.txt", p.game / ".luaurc"); }, types_game, 0,
         "Updated types/globals.d.luau"},
        {"editor settings folder links out",
         [](const Paths& p) { link(p.outside, p.game / ".vscode"); }, types_game, 1,
         ".vscode: links to a place outside the game folder"},
    };
}

TEST(CliHostile, EachFolderGivesItsErrorAndNothingOutsideChanges) {
    for (const Case& c : hostile_cases()) {
        e2e::TempDir dir;
        const Paths paths{dir.path(), dir.path() / "game", dir.path() / "outside"};
        write(paths.game / "tovlen.toml", k_manifest);
        write(paths.outside / "keep.txt", "untouched\n");
        // The order of the next three steps matters: `build` and `args` may both write below
        // `parent`, and the snapshot has to include those files, or they would later look like
        // changes made by the program.
        c.build(paths);
        const std::vector<std::string> args = c.args(paths);
        const auto before = snapshot(paths.parent, paths.game);
        // Points at a path inside the temporary folder that is not created here. This keeps the
        // real user's config out of the run, and anything the program created there would show up
        // in the second snapshot.
        e2e::RunOptions options{.env = {{"XDG_CONFIG_HOME", (dir.path() / "config").string()}}};
        // Bounds a run that blocks on a pipe or reads a device without end.
        options.timeout = std::chrono::seconds(30);
        const e2e::RunResult result = e2e::run_cli(args, options);
        EXPECT_EQ(result.status, c.status) << c.name << "\n" << result.out << result.err;
        // Both streams are joined because errors and reports may go to different ones; the checks
        // below then cover all the output.
        const std::string shown = result.out + result.err;
        EXPECT_NE(shown.find(c.text), std::string::npos) << c.name << ":\n" << shown;
        // Every line is a line of the report: none starts with a forged prefix, and no raw
        // control byte but the line feed reaches the terminal.
        EXPECT_EQ(shown.find("\nerror: forged"), std::string::npos) << c.name;
        for (const char ch : shown) {
            // Where `char` is signed, bytes from 0x80 up, as in UTF-8 text, are negative and would
            // fail the comparison with 0x20. The cast keeps them acceptable, while tab (0x09),
            // carriage return (0x0d) and escape (0x1b) still fail.
            const auto byte = static_cast<unsigned char>(ch);
            EXPECT_TRUE(byte >= 0x20 || ch == '\n') << c.name << ": byte " << int(byte);
        }
        EXPECT_EQ(snapshot(paths.parent, paths.game), before) << c.name;
    }
}

}  // namespace
