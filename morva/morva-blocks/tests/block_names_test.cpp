// A block is known by name only in its own home: the one list (block_list.inc), its folder
// under blocks/, its kit and tests. Every other library (the block machinery below and above
// the world, the script host, the game host, the server, the client, the bots, the tools and the
// play tests) reads what it needs of a block from the block's declaration, by its fields, hooks
// and context, and finds events by handle. A quoted block name in any library's or program's
// C++ source fails here, outside comments, unless the place stands in the list below of places
// not yet moved home or of texts that only share a block's name; a listed place that no longer
// names its block fails too, so that the list only shrinks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace morva::blocks {
namespace {

namespace fs = std::filesystem;

// Every block of the list: core, catalog and the kits' blocks.
const std::set<std::string, std::less<>>& block_names() {
    static const std::set<std::string, std::less<>> names = {
#define MORVA_CORE_BLOCK(name, declare, behaviour) #name,
#define MORVA_CATALOG_BLOCK(name, declare, behaviour) #name,
#define MORVA_KIT_BLOCK(kit, name, declare, behaviour) #name,
#include "morva/morva-blocks/block_list.inc"
    };
    return names;
}

// The folders that hold the libraries and programs, from the project root: each folder in them
// is one library or program, and all are read.
constexpr std::string_view library_roots[] = {"apps", "dravo", "lib", "morva", "tools"};

// Homes among them: each block's folder (which may name the sister blocks it builds on), the
// kits and the kits' own libraries (which name the blocks they switch on) and the list itself.
bool is_home(const std::string& path) {
    return path.starts_with("morva/morva-blocks/blocks/") ||
           path.starts_with("morva/morva-blocks/kits/") || path.starts_with("morva/kit-2d/") ||
           path.starts_with("morva/morva-kit-rpg/") || path == "morva/morva-blocks/block_list.inc";
}

bool is_test_code(const std::string& path) {
    return path.find("/tests/") != std::string::npos || path.find("/fuzz/") != std::string::npos;
}

// The quoted texts of one line outside its `//` comment.
std::vector<std::string> quoted_texts(std::string_view line) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '/' && i + 1 < line.size() && line[i + 1] == '/') break;
        if (line[i] == '\'' && i + 2 < line.size()) {
            i += line[i + 1] == '\\' ? 3 : 2;  // a character literal, '"' among them
            continue;
        }
        if (line[i] != '"') continue;
        std::string text;
        std::size_t j = i + 1;
        for (; j < line.size() && line[j] != '"'; ++j) {
            if (line[j] == '\\' && j + 1 < line.size()) ++j;
            text.push_back(line[j]);
        }
        texts.push_back(std::move(text));
        i = j;
    }
    return texts;
}

using Places = std::map<std::string, std::set<std::string>>;

// Every quoted block name of the libraries' and programs' source, by file.
Places named_blocks() {
    const fs::path root(TOVLEN_SOURCE_DIR);
    Places found;
    for (std::string_view folder : library_roots) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file()) continue;
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp" && ext != ".inc") continue;
            const std::string path = fs::relative(entry.path(), root).generic_string();
            if (is_home(path) || is_test_code(path)) continue;
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);) {
                for (const std::string& text : quoted_texts(line)) {
                    if (block_names().contains(text)) found[path].insert(text);
                }
            }
        }
    }
    return found;
}

// The places not yet moved home, each with the block names it still holds. An entry goes when
// its block's declaration carries what the place looks up (a field or hook read centrally), or
// its code moves into the block's folder.
const Places& pending() {
    static const Places places = {
        // Code that finds single blocks' events, functions or rows by name in its own resolve
        // step or reads them by name, and texts of a format that only share a block's name and
        // stay (marked "format": the engine's interact press as scripts, the manifest and the
        // wire name it, a package's folders and sections, a field or option of a script's table,
        // a stdin command's key, a trade good's kind, a toast's icon, a function's name in its
        // error texts).
        {"dravo/dravo-game/reload_rules.cpp", {"maps"}},           // format: the maps section
        {"dravo/dravo-script/api/players_api.cpp", {"interact"}},  // format: the press
        {"dravo/dravo-script/api/world_queries.cpp", {"teams"}},   // format: an option
        {"dravo/dravo-script/ui/action_down.cpp", {"interact"}},   // format: the press
        {"dravo/dravo-script/ui/hud_api.cpp", {"currency", "interact"}},  // format: a region
        {"dravo/dravo-script/ui/menu_spec.cpp", {"currency"}},            // format: a shop's field
        {"dravo/dravo-script/ui/panel_spec.cpp", {"drag"}},               // format: an item's field
        {"dravo/dravo-server/reload/file_stamps.cpp", {"runs"}},          // format: a folder
        {"dravo/dravo-server/reload/folder_backup.cpp", {"maps"}},        // format: a folder
        {"dravo/dravo-server/session/stdin_reader.cpp", {"bots"}},        // format: a command's key
        {"dravo/dravo-server/tick/host_persona.cpp", {"chat"}},           // format: a toast's icon
        {"dravo/dravo-server/trades/trade_service.cpp", {"currency"}},    // format: a good's kind
        {"morva/morva-blocks/live/kits/kit_rpg.cpp", {"maps"}},           // format: a folder
        {"morva/morva-playtest/behaviour/behaviours.cpp", {"interact"}},  // format: the press
        {"morva/morva-world/blocks/world_events.h", {"interact"}},        // format: the press
        {"morva/morva-world/package/validate_actions.cpp", {"interact"}},    // format: the press
        {"morva/morva-world/queries/world_ops.cpp", {"avatar", "sprites"}},  // format: folders
        {"morva/morva-world/scene/client_ui.cpp", {"interact"}},             // format: the press
        {"morva/morva-world/scene/sprite_calls.cpp", {"sprites"}},           // format: a function
        {"morva/morva-world/spawning/spawning_calls.cpp", {"respawn"}},      // format: a function
        // The same in the other libraries and programs: the builder agent's lookup of a game
        // document's pin by its block's name, and texts of a format (the agent's reference
        // topics and a prompt's words, the tools' answers and examples, a panel kind on the
        // wire, a stock category, an effect's name, a web path, an avatar's or a menu's field).
        {"apps/cli/commands/local_commands.cpp", {"runs"}},  // format: a folder
        {"dravo/dravo-agent/reference_topics.cpp",           // format: the reference's topics
         {"abilities",   "balls",   "camera",   "crafting",     "currency", "drag",
          "effects",     "emotes",  "guide",    "leaderboards", "lobby",    "movement",
          "navigation",  "npcs",    "optics",   "pets",         "places",   "plots",
          "progression", "respawn", "rpg",      "runs",         "save",     "sprites",
          "teams",       "trading", "vehicles", "weapons"}},
        {"dravo/dravo-mcp/answer_debug.cpp", {"rpg"}},    // format: an answer's field
        {"dravo/dravo-mcp/maps/view.cpp", {"maps"}},      // format: an answer's field
        {"dravo/dravo-mcp/tools/texts.cpp", {"avatar"}},  // format: a tool's example
        {"dravo/dravo-net/messages/ui_message.h", {"crafting", "inventory", "shop"}},  // format
        {"dravo/dravo-package/action_def.cpp", {"interact"}},          // format: the press
        {"dravo/dravo-package/action_rules.cpp", {"interact"}},        // format: the press
        {"dravo/dravo-package/bundle/bundle_writer.cpp", {"maps"}},    // format: a folder
        {"dravo/dravo-package/bundle/part_checks.cpp", {"maps"}},      // format: a section
        {"dravo/dravo-package/loader/sections_folder.cpp", {"maps"}},  // format: a section
        {"dravo/dravo-package/save/file_writes.cpp", {"maps"}},        // format: a folder
        {"dravo/dravo-platform-api/testing/fake_services.cpp", {"leaderboards"}},  // format: a path
        {"dravo/dravo-stock3d/stock_library.h", {"vehicles"}},      // format: a stock category
        {"dravo/dravo-studio/doc/doc_from_package.cpp", {"maps"}},  // format: a section
        {"morva/morva-agent/rpg_impact.cpp", {"rpg"}},              // the kit's pin by name
        {"morva/morva-agent/topic_gate.cpp", {"build", "camera", "health"}},  // format: words
        {"morva/morva-avatar/starter/avatar_fields.cpp", {"build"}},  // format: an avatar's field
        {"morva/morva-effects/effect_tables.h", {"respawn"}},         // format: an effect
        {"morva/morva-gameui/menu_check.cpp", {"currency"}},          // format: a menu's field
        {"morva/morva-studio/world_mirror.cpp", {"maps"}},            // format: a section
        {"morva/morva-studio/world_mirror.h", {"maps"}},              // format: a section
        {"morva/morva-tilemap/read.cpp", {"maps"}},                   // format: a section
        {"tools/stock3d-import/models.cpp", {"vehicles"}},            // format: a stock category
        {"tools/tovlen-test/luau_views.cpp", {"interact"}},           // format: the press
    };
    return places;
}

TEST(BlockNames, OnlyInTheirHomesOrListedAsPending) {
    const Places found = named_blocks();
    for (const auto& [path, names] : found) {
        const auto listed = pending().find(path);
        for (const std::string& name : names) {
            EXPECT_TRUE(listed != pending().end() && listed->second.contains(name))
                << path << " names the block \"" << name
                << "\": read it from the block's declaration or move the code home";
        }
    }
    for (const auto& [path, names] : pending()) {
        const auto now = found.find(path);
        for (const std::string& name : names) {
            EXPECT_TRUE(now != found.end() && now->second.contains(name))
                << path << " no longer names \"" << name << "\": drop it from the pending list";
        }
    }
}

TEST(BlockNames, QuotedTextsSkipCommentsAndCharacters) {
    EXPECT_EQ(quoted_texts(R"(f("a", "b\"c"); // "d")"), (std::vector<std::string>{"a", "b\"c"}));
    EXPECT_EQ(quoted_texts(R"(c == '"' || x == "pets")"), (std::vector<std::string>{"pets"}));
    EXPECT_EQ(quoted_texts(R"(url = "http://x"; y)"), (std::vector<std::string>{"http://x"}));
}

}  // namespace
}  // namespace morva::blocks
