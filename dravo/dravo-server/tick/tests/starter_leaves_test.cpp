// Players and fill bots leaving each starter's game, as the room takes them out: a leave queues
// the script's "Left" once the player's record is gone, so a script that still called the
// player's functions failed when the leave fell on its own beat (the colony's, once a second).
// Here a second player joins and leaves again and again, 31 ticks at a time, so that over 30
// rounds the leave falls on every tick of a second, and a fill bot comes and goes beside them;
// no script fails, none pauses, and the player who stays plays on (in the colony starter its
// stock goes on changing).

#include <gtest/gtest.h>

#include <string>

#include "dravo/dravo-server/room/join.h"
#include "dravo/dravo-server/tests/tick_fixture.h"
#include "dravo/dravo-server/tick/tick.h"
#include "morva/morva-blocks/blocks/currency/live/named_currencies.h"
#include "morva/morva-world/players/players.h"

namespace dravo::server {
namespace {

using testing::TickRoom;

// A room of the starter with a bots block that fills it to three players.
struct StarterRoom {
    explicit StarterRoom(const std::string& starter)
        : f(testing::starter_fixture(starter), 1, testing::fill_to_three) {}

    // A player admitted as a joining client is (a new player: the room keeps no saves).
    std::pair<net::ConnId, const SessionPlayer*> admit(const std::string& name) {
        const net::ConnId conn = f.connect();
        JoinProfile profile;
        profile.name = name;
        admit_player(f.room, conn, profile, std::nullopt);
        return {conn, &*f.room.sessions.at(conn).player};
    }

    void leave(net::ConnId conn) {
        Session session = std::move(f.room.sessions.at(conn));
        f.room.sessions.erase(conn);
        remove_session(f.room, conn, std::move(session));
    }

    TickRoom f;
};

// The colony's stock of kelp, water and air in the player's wallet.
std::int64_t stock(const morva::world::World& world, std::uint32_t entity) {
    std::int64_t total = 0;
    for (const char* resource : {"kelp", "water", "air"}) {
        total += morva::blocks::named_balance(world, entity, resource).value_or(0);
    }
    return total;
}

void play_with_leaves(const std::string& starter, int rounds) {
    SCOPED_TRACE(starter);
    StarterRoom r(starter);
    Room& room = r.f.room;
    const auto& world = room.host.world;
    const auto [ann_conn, ann] = r.admit("Ann");
    const std::uint32_t ann_entity = ann->entity;
    room.bots_allowed = 1;
    for (int i = 0; i < 45; ++i) room_tick(room);
    const std::int64_t before = stock(world, ann_entity);
    std::size_t bot_leaves = 0;
    for (int round = 0; round < rounds; ++round) {
        const auto [conn, bo] = r.admit("Bo" + std::to_string(round));
        (void)bo;
        for (int i = 0; i < 31; ++i) {
            // Every fifth round the fill bot is sent away, and allowed back the round after.
            if (i == round % 31) {
                const bool away = round % 5 == 4;
                if (away && !room.fill_bots.empty()) ++bot_leaves;
                room.bots_allowed = away ? 0 : 1;
            }
            room_tick(room);
        }
        r.leave(conn);
    }
    for (int i = 0; i < 90; ++i) room_tick(room);
    const std::string feed = r.f.feed_text();
    EXPECT_EQ(feed.find("script error"), std::string::npos) << feed;
    EXPECT_EQ(feed.find("paused"), std::string::npos) << feed;
    EXPECT_GT(bot_leaves, 0u) << feed;
    EXPECT_NE(feed.find("bot left"), std::string::npos) << feed;
    // The one who stays is still in the game.
    ASSERT_TRUE(room.sessions.at(ann_conn).player);
    EXPECT_TRUE(morva::world::player_entry(world, ann_entity));
    if (starter == "management-2d") {
        EXPECT_NE(stock(world, ann_entity), before) << feed;
    }
}

TEST(StarterLeaves, APlayerOrABotLeavingTheColonyOnAnyTickMakesNoScriptFail) {
    play_with_leaves("management-2d", 30);
}

TEST(StarterLeaves, PlayersAndBotsLeaveEveryOtherStarterWithoutAScriptFailing) {
    for (const char* starter :
         {"blank", "prophunt", "obby", "sandbox", "platformer-2d", "topdown-2d", "rpg-2d"}) {
        play_with_leaves(starter, 10);
    }
}

}  // namespace
}  // namespace dravo::server
