// The rpg starter as a creator gets it: the start spot and the tile every `travel` of its map
// events leads to are tiles a player can step on, so no arrival puts the player inside a wall,
// a chest or a sign.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-game/tests/game_fixture.h"
#include "dravo/dravo-package/loader/loader.h"
#include "morva/morva-kit-rpg/book/event_book.h"
#include "morva/morva-kit-rpg/world/travel.h"
#include "morva/morva-world/package/validate.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/tick/tick.h"

namespace dravo::game {
namespace {

struct Arrival {
    std::string from;
    std::string map;
    std::int32_t x = 0, y = 0;
};

void travels_in(const std::vector<morva::rpg::EventCommand>& commands, const std::string& from,
                std::vector<Arrival>& out) {
    for (const auto& command : commands) {
        if (command.kind == morva::rpg::CommandKind::Travel) {
            out.push_back({from, command.map, command.x, command.y});
        }
        for (const auto& branch : command.branches) travels_in(branch, from, out);
    }
}

TEST(RpgStarter, EveryArrivalTileCanBeSteppedOn) {
    const std::string folder =
        std::string(TOVLEN_SOURCE_DIR) + "/apps/cli/commands/local/starters/rpg-2d";
    auto loaded = package::load_package_folder(folder, morva::world::package::package_load_options());
    ASSERT_TRUE(loaded);
    BuildSources sources;
    auto host = build_game_host(loaded->package, {}, 1, sources);
    ASSERT_TRUE(host) << testing::describe_failure(host.error());
    auto joined = join_player(*host, {"ann", ""});
    ASSERT_TRUE(joined);
    for (int i = 0; i < 3; ++i) (void)morva::world::step_world(host->world);
    // Event copies are met by the player's key, on the copy of the map it stands on.
    const std::uint32_t key = joined->first;
    const auto phase = morva::world::phase_of(host->world, joined->second);
    ASSERT_TRUE(phase);

    const auto start = morva::kit_rpg::rpg_start_spot(host->world);
    ASSERT_TRUE(start);
    std::vector<Arrival> arrivals{{"the start spot", start->map, start->x, start->y}};
    const auto book = morva::kit_rpg::event_book(host->world);
    for (const auto& [map, events] : book->maps) {
        for (const auto& event : events) {
            for (const auto& page : event.pages) {
                travels_in(page.commands, map + ":" + event.id, arrivals);
            }
        }
    }
    ASSERT_GT(arrivals.size(), 4u);
    for (const Arrival& a : arrivals) {
        EXPECT_TRUE(morva::kit_rpg::tile_walkable(host->world, a.map, key, phase->slot, a.x, a.y))
            << a.from << " leads to " << a.map << " (" << a.x << ", " << a.y << ")";
    }
}

}  // namespace
}  // namespace dravo::game
