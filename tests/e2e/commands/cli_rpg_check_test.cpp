// `check` on copies of the rpg starter: it passes as made (warning only of the commands its
// story script answers); small breaks of its tables, items, maps and doors print their exact
// lines, problems before warnings. A game whose maps folder calls in the rpg kit is told the
// kit's requirements it fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/support/headless.h"
#include "tests/e2e/support/process.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary so that the CR LF line ends survive the trip through replace_in and back to
// disk. A file that can't be opened gives an empty string, which replace_in then reports as a text
// not found.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Overwrites a file that exists and makes the folders it lacks. The stream is a temporary, so it
// is flushed and closed when the statement ends, before the binary gets to read the file.
void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

/// Replaces the first `from` in the file with `to`; fails the test when it is not there. The
/// starter's files end their lines with CR LF.
void replace_in(const fs::path& path, const std::string& from, const std::string& to) {
    std::string text = read_text(path);
    // The search is for bare text, so `from` has to sit within one line: a "\n" in it would not
    // match the CR LF in the file. A failed ASSERT leaves only this helper; the calling break goes
    // on with its next edit, and the test is still marked as failed.
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    write(path, text);
}

/// A 4 x 4 map with the given events.
std::string small_map(const std::string& events) {
    // `events` is pasted in as JSON text and must be a whole array; "[]" makes a map without
    // events.
    return R"({"size": [4, 4], "tileset_refs": ["stock:tiles/town"], "events": )" + events + "}";
}

/// The report's error and warning lines, in order.
std::vector<std::string> report_lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // The closing summary also starts with "error: ", so it has to be dropped before the
        // general match below. Callers pass stdout followed by stderr, so the order across the two
        // streams comes from that joining, not from the time of printing.
        if (line.starts_with("error: fix the errors")) continue;
        if (line.starts_with("error: ") || line.starts_with("warning: ")) out.push_back(line);
    }
    return out;
}

// One way to spoil a fresh copy of the starter, with the full report expected for it. `lines` must
// not be empty and must put errors first, because the loop takes the expected exit status from its
// first entry.
struct Break {
    const char* name;
    std::function<void(const fs::path&)> apply;
    std::vector<std::string> lines;
};

TEST(CliRpgCheck, TheStarterPassesAndEachBreakPrintsItsLines) {
    e2e::TempDir home;
    const fs::path starter = e2e::init_starter(home.path(), "rpg-2d");
    ASSERT_FALSE(starter.empty());
    const auto passed = e2e::run_cli({"check", starter.string()});
    EXPECT_EQ(passed.status, 0) << passed.out << passed.err;
    // The starter's own lines are warnings only: its story's commands that a script answers.
    const std::vector<std::string> own = report_lines(passed.out + passed.err);
    // The lines in `own` are later taken out of each broken copy's report, so a new kind of
    // warning in the starter would be hidden there. This loop makes it fail here instead.
    for (const std::string& line : own) {
        EXPECT_TRUE(line.starts_with("warning: ") && line.ends_with("if a script has one")) << line;
    }
    // Drops lines by exact text. A starter warning whose wording or place a break changes is kept,
    // and then fails the comparison.
    const auto without_own = [&](std::vector<std::string> lines) {
        std::erase_if(lines, [&](const std::string& line) {
            return std::find(own.begin(), own.end(), line) != own.end();
        });
        return lines;
    };

    const std::string door_map = small_map(
        R"([{"id": "door", "x": 1, "y": 1, "pages": [{"commands": [{"cmd": "travel",
            "map": "nowhere"}]}]}])");
    const Break breaks[] = {
        {"ids, references and rules",
         [](const fs::path& dir) {
             replace_in(dir / "tovlen.toml", "id = \"knight\"", "id = \"fox\"");
             replace_in(dir / "tovlen.toml", "skill = \"quick_step\" }", "skill = \"quickstep\" }");
             replace_in(dir / "tovlen.toml", "actions = [{ skill = \"tackle\", weight = 3 }]",
                        "actions = [{ skill = \"tackle\", weight = 3, when = \"hp <3\" }]");
             replace_in(dir / "tovlen.toml", "members = [{ enemy = \"slime\", x = -0.6 }",
                        "members = [{ enemy = \"slug\", x = -0.6 }");
             // Works together with the party_max edit below: "owl" counts as a party member though
             // no row has it, so the party is 2 against a limit of 1. With the starter's lone
             // "fox" the limit of 1 would still hold.
             replace_in(dir / "tovlen.toml", "start_party = [\"fox\"]",
                        "start_party = [\"fox\", \"owl\"]");
             replace_in(dir / "tovlen.toml", "party_max = 4", "party_max = 1");
         },
         {"error: tovlen.toml: enemies[0].actions[0].when: when \"hp <3\" isn't a rule: \"\", "
          "\"hp<30\", \"hp>50\", \"turn>=3\" or \"every:2\"",
          "error: tovlen.toml: heroes[1].id: duplicate hero id \"fox\"",
          "error: tovlen.toml: heroes[0].skills[1].skill: learns \"quickstep\", which no "
          "[[skills]] row has",
          "error: tovlen.toml: troops[0].members[0].enemy: has \"slug\", which no [[enemies]] "
          "row has",
          "error: tovlen.toml: blocks.rpg.settings.start_party[1]: starts with \"owl\", which no "
          "[[heroes]] row has",
          "error: tovlen.toml: blocks.rpg.settings.start_party: more heroes than party_max (1)"}},
        {"item fields",
         [](const fs::path& dir) {
             replace_in(dir / "tovlen.toml", "heal = 30", "heal = 2.5");
             replace_in(dir / "tovlen.toml", "kind = \"weapon\"", "kind = \"sword\"");
         },
         {"error: tovlen.toml: items[0].heal: must be a whole number",
          "error: tovlen.toml: items[6].kind: must be consumable, weapon, armor, accessory or "
          "key"}},
        {"item values",
         [](const fs::path& dir) {
             replace_in(dir / "tovlen.toml", "price = 8", "price = -8");
             // The new key lands right under `kind`, so it belongs to the same [[items]] row, the
             // one reported as items[15].
             replace_in(dir / "tovlen.toml", "kind = \"key\"", "kind = \"key\"\nbattle = true");
         },
         {"error: tovlen.toml: items[0]: potion: price must be between 0 and 9999999",
          "error: tovlen.toml: items[15]: gold_coin: a key item isn't used up, so battle and "
          "field must be false"}},
        {"map names, then the view",
         [](const fs::path& dir) {
             // Needs a file system that tells Town.json from town.json; elsewhere copy_file would
             // find its target already there and throw.
             fs::copy_file(dir / "maps" / "town.json", dir / "maps" / "Town.json");
             // This edit alone gives the two warnings of the "view" case below. The list here
             // holds only the name error, which pins that a bad map name keeps those warnings out
             // of the report.
             replace_in(dir / "tovlen.toml", "view = \"2d-top\"", "view = \"2d-side\"");
         },
         {"error: maps/Town.json: a map's file name must match [a-z0-9_-]{1,32}.json"}},
        {"map count",
         [&](const fs::path& dir) {
             // The starter brings 4 maps, so 61 more make 65, one above the limit of 64. The names
             // extra0 to extra60 fit the file name pattern, so the count is the only problem.
             for (int i = 0; i < 61; ++i) {
                 write(dir / "maps" / ("extra" + std::to_string(i) + ".json"), small_map("[]"));
             }
         },
         {"error: maps: 65 maps; a game has at most 64"}},
        {"view",
         [](const fs::path& dir) {
             replace_in(dir / "tovlen.toml", "view = \"2d-top\"", "view = \"2d-side\"");
         },
         {"warning: maps: maps draw only in a top-down game (view = \"2d-top\"); they are not "
          "loaded",
          "warning: tovlen.toml: view: the rpg kit needs the \"Maps\" requirement: the view "
          "\"2d-top\"; without it its maps are not loaded"}},
        {"doors",
         [&](const fs::path& dir) {
             write(dir / "maps" / "cellar.json", door_map);
             // Map "town" is 36 tiles wide, so its columns run from 0 to 35 and x = 99 is off it,
             // while row 12 is within the 24. Both lines of this case are warnings, so the check
             // is expected to pass.
             replace_in(dir / "tovlen.toml", "start_tile = [16, 12]", "start_tile = [99, 12]");
         },
         {"warning: maps/cellar.json: events[door].pages[0]: its door goes to map \"nowhere\", "
          "which doesn't exist",
          "warning: blocks.rpg.settings.start_map: the start goes to (99, 12), off map \"town\" "
          "(36 x 24)"}},
    };
    for (const Break& b : breaks) {
        SCOPED_TRACE(b.name);
        const fs::path dir = home.path() / "broken";
        // Each break starts from an untouched copy, so edits don't add up from case to case. On
        // the first round there is no folder yet, and remove_all simply removes nothing.
        fs::remove_all(dir);
        fs::copy(starter, dir, fs::copy_options::recursive);
        b.apply(dir);
        const auto run = e2e::run_cli({"check", dir.string()});
        // Errors are listed before warnings, so the first expected line is enough to tell whether
        // the check must refuse the game (1) or pass it (0).
        const bool refused = b.lines.front().starts_with("error: ");
        EXPECT_EQ(run.status, refused ? 1 : 0) << run.out << run.err;
        // Compares whole lists: a missing, extra or reordered line fails, not only a changed one.
        EXPECT_EQ(without_own(report_lines(run.out + run.err)), b.lines) << run.out << run.err;
    }
}

// A maps folder makes a game use the rpg kit: in the blank starter (a 3D game without the rpg
// block) `check` tells that the maps are not loaded, then both of the kit's requirements that
// fail, and the game still passes.
TEST(CliRpgCheck, AGameWithMapsIsToldTheRpgKitsRequirements) {
    e2e::TempDir home;
    const fs::path dir = e2e::init_starter(home.path(), "blank");
    ASSERT_FALSE(dir.empty());
    // The map has no events, so no event warnings mix with the three lines expected below. Nothing
    // is filtered out here: the list is the blank copy's entire report.
    write(dir / "maps" / "town.json", small_map("[]"));
    const auto run = e2e::run_cli({"check", dir.string()});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Check passed."), std::string::npos) << run.out << run.err;
    EXPECT_EQ(report_lines(run.out + run.err),
              (std::vector<std::string>{
                  "warning: maps: maps draw only in a top-down game (view = \"2d-top\"); they are "
                  "not loaded",
                  "warning: tovlen.toml: view: the rpg kit needs the \"Maps\" requirement: the "
                  "view \"2d-top\"; without it its maps are not loaded",
                  "warning: tovlen.toml: blocks: the rpg kit needs the \"Database\" requirement: "
                  "the block \"rpg\" ([blocks.rpg]); without it no map event, party or battle "
                  "runs"}))
        << run.out << run.err;
}

}  // namespace
