// The world's event book: built once from the loaded maps and shared, compiled again after a
// map file is patched in; and the kit's scene check over it.
#include <gtest/gtest.h>

#include "morva/morva-blocks/live/tests/kit_rpg_world.h"
#include "morva/morva-kit-rpg/book/event_book.h"
#include "morva/morva-kit-rpg/book/event_lint.h"
#include "morva/morva-kit-rpg/world/map_patch.h"

namespace morva::blocks {
namespace {

using testing::json_file;
using testing::RpgWorld;

// Puts the given JSON array of commands into a 4 by 4 map with one event, "sign", that has one
// page. Tests change only what the page does.
std::string town(const std::string& commands) {
    return R"({"size": [4, 4], "tileset_refs": ["images/t.png"], "events": [{"id": "sign", "x": 1,
        "y": 1, "pages": [{"commands": )" +
           commands + "}]}]}";
}

TEST(KitRpgBook, SharedUntilAPatchReplacesTheMap) {
    RpgWorld w({json_file("town", town(R"([{"cmd": "text", "speaker": "Ann"}])"))});
    const auto first = kit_rpg::event_book(w.world);
    // Compares the shared pointers, not the contents: the second call must hand back the same book
    // and not build an equal one.
    EXPECT_EQ(kit_rpg::event_book(w.world), first);
    EXPECT_EQ(first->maps.at("town").at(0).pages.at(0).prompt, "Talk");
    ASSERT_EQ(kit_rpg::patch_rpg_map(w.world, "maps",
                                     json_file("town", town(R"([{"cmd": "gold", "add": 5}])"))),
              std::nullopt);
    const auto second = kit_rpg::event_book(w.world);
    ASSERT_NE(second, first);
    const auto& page = second->maps.at("town").at(0).pages.at(0);
    // The prompt follows from the page's commands: a spoken text gives "Talk", the gold command
    // "Check". It is worked out again when the book is rebuilt.
    EXPECT_EQ(page.prompt, "Check");
    ASSERT_EQ(page.commands.size(), 1u);
    EXPECT_EQ(page.commands[0].add, 5);
    // Whoever still holds the old book keeps reading it unchanged, since the patch leads to a new
    // book and does not edit the shared one.
    EXPECT_EQ(first->maps.at("town").at(0).pages.at(0).prompt, "Talk");
}

TEST(KitRpgBook, TheLintNamesRowsTheDatabaseLacks) {
    RpgWorld w({json_file("town", town(R"([{"cmd": "give_item", "item": "gem"},
        {"cmd": "recruit", "hero": "owl"}, {"cmd": "battle", "troop": "orcs"}, {"cmd": "zap"}])"))});
    const std::string at = "maps/town.json: events[sign].pages[0]";
    // The order counts: the unknown command comes first, with its own index 3, then the missing
    // item, hero and troop, which are reported for the page's command list as a whole.
    EXPECT_EQ(kit_rpg::lint_map_events(w.world),
              (dravo::package::Issues{
                  {at + ".commands[3]",
                   "\"zap\" is not an engine command; it runs Rpg.onCommand(\"zap\") if a script "
                   "has one"},
                  {at + ".commands", "item \"gem\", which no [[items]] row has"},
                  {at + ".commands", "hero \"owl\", which no [[heroes]] row has"},
                  {at + ".commands", "troop \"orcs\", which no [[troops]] row has"}}));
}

}  // namespace
}  // namespace morva::blocks
