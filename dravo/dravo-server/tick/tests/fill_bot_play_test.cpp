// Fill bots at play in the room tick: each bot gets an input every tick, walks about, and
// reads and answers the menus the game opens for it (the fixture's script closes its choice
// once a pick arrives, and a bot never closes a choice that must be made).

#include <gtest/gtest.h>

#include <cmath>

#include "dravo/dravo-server/tests/tick_fixture.h"
#include "dravo/dravo-server/tick/fill_bots.h"
#include "dravo/dravo-server/tick/tick.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/engine_components.h"

namespace dravo::server {
namespace {

using testing::TickRoom;

morva::schema::Vec3 position_of(Room& room, std::uint32_t entity) {
    auto& world = room.host.world;
    const auto e = morva::world::entity_by_id(world, entity);
    if (!e) return {};
    const auto* t = world.store.get<morva::world::Transform>(*e);
    return t ? t->position : morva::schema::Vec3{};
}

TEST(FillBotPlay, BotsWalkAboutAndAnswerTheGamesMenus) {
    TickRoom f("bots_play");  // fill_to 3, a floor, a wall, a confirm menu for everyone
    Room& room = f.room;
    room.bots_allowed = 8;
    f.join("Ann");
    std::vector<morva::schema::Vec3> first;
    std::vector<float> farthest;
    std::vector<bool> saw_menu;
    for (int i = 0; i < 30 * 20; ++i) {
        room_tick(room);
        for (std::size_t b = 0; b < room.fill_bots.size(); ++b) {
            const auto p = position_of(room, room.fill_bots[b].entity);
            if (first.size() <= b) {
                first.push_back(p);
                farthest.push_back(0.0f);
                saw_menu.push_back(false);
            }
            if (!room.fill_bots[b].menus.menus.empty()) saw_menu[b] = true;
            farthest[b] = std::max(farthest[b], std::hypot(p.x - first[b].x, p.z - first[b].z));
        }
    }
    ASSERT_EQ(room.fill_bots.size(), 2u);
    for (std::size_t b = 0; b < farthest.size(); ++b) EXPECT_GT(farthest[b], 2.0f) << "bot " << b;
    // Each bot was asked, picked, and so saw the game close its choice.
    for (std::size_t b = 0; b < saw_menu.size(); ++b) EXPECT_TRUE(saw_menu[b]) << "bot " << b;
    for (const FillBot& bot : room.fill_bots) {
        EXPECT_TRUE(bot.menus.menus.empty());
        EXPECT_TRUE(bot.state.fill_bot);
        EXPECT_NE(bot.last_facing, 0.0f);
    }
    const std::string feed = f.feed_text();
    EXPECT_EQ(feed.find("error"), std::string::npos) << feed;
}

}  // namespace
}  // namespace dravo::server
