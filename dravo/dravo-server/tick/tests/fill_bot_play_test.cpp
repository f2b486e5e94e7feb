// Fill bots at play in the room tick: each bot gets an input every tick, walks about, and
// reads and answers the menus the game opens for it (the fixture's script closes its choice
// once a pick arrives, and a bot never closes a choice that must be made).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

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

// Where each fill bot stood on each of `ticks` ticks of a room with the given seed (one human).
std::vector<std::vector<morva::schema::Vec3>> bot_walks(std::uint64_t seed, int ticks) {
    TickRoom f("bots_play", seed);
    Room& room = f.room;
    room.bots_allowed = 8;
    f.join("Ann");
    std::vector<std::vector<morva::schema::Vec3>> walks;
    for (int i = 0; i < ticks; ++i) {
        room_tick(room);
        for (std::size_t b = 0; b < room.fill_bots.size(); ++b) {
            if (walks.size() <= b) walks.emplace_back();
            walks[b].push_back(position_of(room, room.fill_bots[b].entity));
        }
    }
    return walks;
}

// A fill bot's brain has the seed of its avatar: its number, the room seed and one. The same
// room seed repeats every bot's walk step for step; another seed gives every bot another walk.
TEST(FillBotPlay, TheRoomSeedSeedsEachBotsWalk) {
    const int ticks = 20 * 15;
    const auto first = bot_walks(1, ticks);
    const auto again = bot_walks(1, ticks);
    const auto other = bot_walks(7, ticks);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(again.size(), 2u);
    ASSERT_EQ(other.size(), 2u);
    for (std::size_t b = 0; b < first.size(); ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(first[b], again[b]);
        ASSERT_EQ(first[b].size(), other[b].size());
        // The bots joined on the same ticks but walk apart.
        float apart = 0.0f;
        for (std::size_t t = 0; t < first[b].size(); ++t) {
            apart = std::max(
                apart, std::hypot(first[b][t].x - other[b][t].x, first[b][t].z - other[b][t].z));
        }
        EXPECT_GT(apart, 1.0f);
    }
}

// The colony starter's bots each come into a base of their own, on its roof, where their crew
// of colonists comes in on the spot where they stand. The colonists are no one's enemies, so
// a bot does not stand by them as by an opponent; and a bot passes through the characters in
// its own base, so its sight does not meet the colonists either (standing in one would put a
// wall at no distance all around and take the ground from under it). Each bot keeps moving:
// over its first 40 s it never stands on one spot for more than 10 s.
TEST(FillBotPlay, TheColonysBotsDoNotStandStillBesideTheirCrew) {
    TickRoom f(testing::starter_fixture("management-2d"), 1, testing::fill_to_three);
    Room& room = f.room;
    room.bots_allowed = 2;
    f.join("Ann");
    const auto& world = room.host.world;
    const std::uint32_t hz = world.tick_hz;
    struct Stand {
        std::uint64_t first = 0;
        std::uint64_t since = 0;
        std::uint64_t longest = 0;
        morva::schema::Vec3 spot{};
    };
    std::map<std::uint32_t, Stand> stands;
    for (std::uint32_t i = 0; i < hz * 45; ++i) {
        room_tick(room);
        for (const FillBot& bot : room.fill_bots) {
            const morva::schema::Vec3 at = position_of(room, bot.entity);
            Stand& stand =
                stands.try_emplace(bot.entity, Stand{world.tick, world.tick, 0, at}).first->second;
            if (world.tick - stand.first > 40u * hz) continue;
            if (std::hypot(at.x - stand.spot.x, at.y - stand.spot.y, at.z - stand.spot.z) > 0.2f) {
                stand.spot = at;
                stand.since = world.tick;
            }
            stand.longest = std::max(stand.longest, world.tick - stand.since);
        }
    }
    ASSERT_EQ(stands.size(), 2u) << f.feed_text();
    for (const auto& [entity, stand] : stands) {
        EXPECT_GE(world.tick - stand.first, 40u * hz) << entity;
        EXPECT_LE(stand.longest, 10u * hz)
            << "bot " << entity << " stood for " << stand.longest / hz << " s";
    }
}

}  // namespace
}  // namespace dravo::server
