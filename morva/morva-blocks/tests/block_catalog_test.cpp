#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "morva/morva-blocks/block_list.h"
#include "morva/morva-blocks/core_blocks.h"
#include "morva/morva-blocks/kits/genre_kit.h"
#include "morva/morva-blocks/kits/kit_dispatch.h"
#include "morva/morva-blocks/tests/declaration_text.h"

namespace morva::blocks {
namespace {

using testing::declarations_text;
using testing::read_golden;

std::vector<std::string> names(const std::vector<BlockDescriptor>& blocks) {
    std::vector<std::string> out;
    for (const BlockDescriptor& b : blocks) out.push_back(b.name);
    return out;
}

TEST(BlockCatalogTest, OrderNamesAndNeeds) {
    const std::vector<std::string> want = {
        "interact",   "zone",         "teams",        "disguise",   "tagger",      "health",
        "rounds",     "inventory",    "currency",     "shop",       "chat",        "lighting",
        "save",       "jobs",         "doors",        "weapons",    "scoreboard",  "dropper",
        "commerce",   "matchmaking",  "lobby",        "billboards", "progression", "quests",
        "places",     "npcs",         "crafting",     "loot",       "pets",        "pickups",
        "respawn",    "runs",         "leaderboards", "abilities",  "presses",     "plots",
        "build",      "physics_play", "puzzles",      "vehicles",   "stock3d",     "attach",
        "navigation", "guide",        "tutorial",     "emotes",     "trading",     "drag",
        "balls",      "optics",       "effects"};
    std::vector<BlockDescriptor> catalog = block_catalog();
    ASSERT_EQ(catalog.size(), catalog_block_count);
    EXPECT_EQ(names(catalog), want);

    std::set<std::string> known;
    for (const BlockDescriptor& b : core_and_catalog()) {
        EXPECT_TRUE(known.insert(b.name).second) << "twice: " << b.name;
    }
    for (const BlockDescriptor& b : catalog) {
        for (const std::string& need : b.needs)
            EXPECT_TRUE(known.count(need)) << b.name << " needs " << need;
    }
}

// No kit block may take the name of a core or catalog block (the merge itself keeps
// duplicates), and every block of the full list keeps its own name.
TEST(BlockCatalogTest, FullListNamesAreUnique) {
    std::set<std::string> seen;
    std::vector<BlockDescriptor> full = catalog_with_builtin_kits();
    for (const BlockDescriptor& b : full) EXPECT_TRUE(seen.insert(b.name).second) << b.name;
    EXPECT_EQ(full.back().name, "effects");
}

// Each line of the one list names the block its declaring function builds, and each kit line
// names a built-in kit, whose block set is that kit's lines in order.
TEST(BlockCatalogTest, ListLinesNameTheirDeclarations) {
    struct Line {
        std::string kit;
        std::string name;
        BlockDescriptor (*declare)();
    };
    const Line lines[] = {
#define MORVA_CORE_BLOCK(name, declare, behaviour) {"", #name, declare},
#define MORVA_CATALOG_BLOCK(name, declare, behaviour) {"", #name, declare},
#define MORVA_KIT_BLOCK(kit, name, declare, behaviour) {#kit, #name, declare},
#include "morva/morva-blocks/block_list.inc"
    };
    std::map<std::string, std::vector<std::string>> kit_lines;
    for (const Line& line : lines) {
        EXPECT_EQ(line.declare().name, line.name);
        if (!line.kit.empty()) kit_lines[line.kit].push_back(line.name);
    }
    for (const auto& [kit, want] : kit_lines) {
        auto it = std::find_if(builtin_kits().begin(), builtin_kits().end(),
                               [&](const GenreKit& k) { return k.name == kit; });
        ASSERT_NE(it, builtin_kits().end()) << kit;
        EXPECT_EQ(names(it->block_set().blocks), want) << kit;
    }
    EXPECT_EQ(kit_lines.size(), builtin_kits().size());
    EXPECT_TRUE(kit_blocks("3d").empty());
}

TEST(BlockCatalogTest, CallsGiveIndependentLists) {
    std::vector<BlockDescriptor> a = block_catalog();
    std::vector<BlockDescriptor> b = block_catalog();
    a[2].settings[0].name = "changed";
    a[2].settings[0].type = schema::FieldType::boolean();
    EXPECT_EQ(b[2].settings[0].name, "teams");
    EXPECT_EQ(declarations_text(block_catalog()), declarations_text(b));
}

TEST(BlockCatalogTest, DeclarationsFollowTheirRules) {
    std::vector<BlockDescriptor> catalog = block_catalog();
    auto find = [&](std::string_view name) -> const BlockDescriptor& {
        for (const BlockDescriptor& b : catalog) {
            if (b.name == name) return b;
        }
        throw std::runtime_error("missing block");
    };
    // billboards: one component, every other list empty.
    const BlockDescriptor& billboards = find("billboards");
    EXPECT_EQ(billboards.components.size(), 1u);
    EXPECT_TRUE(billboards.settings.empty() && billboards.events.empty() &&
                billboards.functions.empty() && billboards.systems.empty() &&
                billboards.tables.empty());

    // save: four fixed functions, then four per value kind.
    std::vector<std::string> save_functions;
    for (const BlockFunction& f : find("save").functions) save_functions.push_back(f.name);
    EXPECT_EQ(save_functions,
              (std::vector<std::string>{"isLoaded", "clear", "clearWorld", "awaySeconds", "number",
                                        "setNumber", "worldNumber", "setWorldNumber", "text",
                                        "setText", "worldText", "setWorldText", "flag", "setFlag",
                                        "worldFlag", "setWorldFlag"}));

    // disguise's mesh types are the part's shape type.
    const BlockDescriptor& disguise = find("disguise");
    const auto* shapes = disguise.components[1].fields[0].type.as_enum();
    ASSERT_NE(shapes, nullptr);
    EXPECT_EQ(shapes->variants, part_shape_type().as_enum()->variants);
    EXPECT_EQ(shapes->variants.size(), 9u);

    // plots declares the same Plot as the build block's own component table reads.
    EXPECT_EQ(find("plots").components.at(0).name, "Plot");
}

}  // namespace
}  // namespace morva::blocks
