/*
 * Fill bots are checked at two levels: fill_decision as a plain function over a table of counts,
 * and a room ticked through the joins and departures that follow from such decisions. The table
 * fixes the reasons to add, keep or remove a bot, with time counted in ticks. The room test then
 * depends on order: a human must be present before a bot comes, the bots come four seconds apart,
 * and they go once the human is gone. Room state carries over from step to step, so a tick added
 * early in that test shifts the expected numbers after it.
 */
#include "dravo/dravo-server/tick/fill_bots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>

#include "dravo/dravo-server/tick/tick.h"
#include "dravo/dravo-server/tests/tick_fixture.h"
#include "morva/morva-avatar/starter/starter_draw.h"
#include "morva/morva-moderation/fill_seats.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"

namespace dravo::server {
namespace {

using namespace morva::moderation;
using testing::TickRoom;
constexpr std::uint32_t u32_max = std::numeric_limits<std::uint32_t>::max();

TEST(FillBots, DecisionTable) {
    // In people and bots the first number counts those playing and the second those spectating,
    // the order in which the loop hands them to fill_decision. A wanted Remove holds its two
    // numbers in the same order.
    struct Case {
        const char* name;
        std::array<std::uint32_t, 2> people, bots;
        std::uint32_t target, allowance, limit, now;
        std::optional<std::uint32_t> last_join;
        FillDecision want;
    };
    // At 10 ticks a second the wait between joins is 40 ticks. With the last join on tick 1, tick
    // 40 is 39 ticks later and too early, while tick 41 is exactly 40 later and lets the next bot
    // in.
    const std::uint32_t hz = 10;
    const std::vector<Case> cases = {
        {"no humans: every bot goes", {0, 0}, {2, 1}, 4, 8, 16, 5, 1, fill::Remove{{2, 1}}},
        {"no humans, no bots", {0, 0}, {0, 0}, 4, 8, 16, 5, {}, fill::Nothing{}},
        {"no allowance: playing bots go", {1, 0}, {2, 0}, 4, 0, 16, 5, 1, fill::Remove{{2, 0}}},
        {"target 0 keeps spectating bots", {1, 0}, {2, 1}, 0, 5, 16, 5, 1, fill::Remove{{2, 0}}},
        {"first join at once", {1, 0}, {0, 0}, 4, 8, 16, 1, {}, fill::Join{}},
        {"the next waits 4 s", {1, 0}, {1, 0}, 4, 8, 16, 40, 1, fill::Nothing{}},
        {"and joins after them", {1, 0}, {1, 0}, 4, 8, 16, 41, 1, fill::Join{}},
        {"target reached", {1, 0}, {3, 0}, 4, 8, 16, 900, 1, fill::Nothing{}},
        {"spectating humans count for seats", {1, 2}, {1, 0}, 4, 8, 4, 900, 1, fill::Nothing{}},
        {"a full room sheds a bot", {3, 0}, {2, 0}, 10, 10, 4, 900, 1, fill::Remove{{1, 0}}},
        {"the allowance caps", {1, 0}, {2, 0}, 4, 1, 16, 900, 1, fill::Remove{{1, 0}}},
        {"spectating bots beyond the free room go",
         {1, 0},
         {0, 3},
         1,
         2,
         16,
         900,
         1,
         fill::Remove{{0, 1}}},
        {"human counts saturate", {u32_max, 1}, {1, 0}, 4, 8, 16, 900, 1, fill::Remove{{1, 0}}},
    };
    // The check after the loop needs its extreme numbers: in 32 bits, 4 × u32_max wraps to u32_max
    // - 3, which a clock at u32_max - 1 has already passed, so a wrapped wait would let a bot
    // join.
    for (const Case& c : cases) {
        EXPECT_EQ(fill_decision(c.people[0], c.people[1], c.bots[0], c.bots[1], c.target,
                                c.allowance, c.limit, c.now, c.last_join, hz),
                  c.want)
            << c.name;
    }
    // 4 × tick rate saturates rather than wrapping.
    EXPECT_EQ(fill_decision(1, 0, 0, 0, 4, 8, 16, u32_max - 1, 0, u32_max), FillDecision{});
}

TEST(FillBots, FillUpEveryFourSecondsThenLeaveWithTheLastHuman) {
    TickRoom f("bots");  // fill_to 4, 16 players, 20 ticks a second
    Room& room = f.room;
    // Above the three bots that fill_to asks for, so the allowance never decides the count here.
    room.bots_allowed = 8;
    room_tick(room);
    EXPECT_TRUE(room.fill_bots.empty());  // nobody here: no bots
    const net::ConnId human = f.join("Ann");
    room_tick(room);
    ASSERT_EQ(room.fill_bots.size(), 1u);
    // The empty room used up tick 1, so Ann's first tick, which also brings the first bot, is tick
    // 2.
    EXPECT_EQ(room.last_bot_join, 2u);
    // The bot holds the game's actions as a client would.
    const auto* record = morva::world::player_record(room.host.world, room.fill_bots[0].player_id);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->bot);
    EXPECT_NE(std::find(record->action_ids.begin(), record->action_ids.end(), "wave"),
              record->action_ids.end());
    // It wears the room's draw for it: serial 0 plus the room seed (1) plus one.
    const auto avatar = morva::world::component_by_name(room.host.world.registry, "Avatar");
    ASSERT_TRUE(avatar);
    EXPECT_EQ(morva::world::get_component(room.host.world, room.fill_bots[0].entity, *avatar),
              morva::avatar::avatar_values(morva::avatar::random_starter_avatar(2), 0));
    // The loop counts below hold only at this rate: 4 s × 20 = 80 ticks, so 79 must bring nobody
    // and the 80th the second bot.
    ASSERT_EQ(room.host.world.tick_hz, 20u);
    for (int i = 0; i < 79; ++i) room_tick(room);
    EXPECT_EQ(room.fill_bots.size(), 1u);
    room_tick(room);  // 4 s after the first
    EXPECT_EQ(room.fill_bots.size(), 2u);
    for (int i = 0; i < 400; ++i) room_tick(room);
    EXPECT_EQ(room.fill_bots.size(), 3u);  // fill_to 4 counts the human
    EXPECT_EQ(room.bot_serial, 3u);
    EXPECT_EQ(game::joined_player_count(room.host), 4u);
    EXPECT_NE(f.feed_text().find("bot 0 joined (real 1)\nbot 1 joined (real 1)\n"),
              std::string::npos);

    const morva::world::PlayerKey ann = room.sessions[human].player->player_id;
    // The player's key is copied out first, because erasing the session destroys the player it is
    // read from.
    room.sessions.erase(human);
    game::leave_player(room.host, ann);
    const std::vector<FillBot> before = room.fill_bots;
    // One tick is enough for all three to go: the four-second wait spaces joins, not departures.
    room_tick(room);
    EXPECT_TRUE(room.fill_bots.empty());
    EXPECT_EQ(game::joined_player_count(room.host), 0u);
    const std::string text = f.feed_text();
    EXPECT_NE(text.find("bot left (real 0)\nbot left (real 0)\nbot left (real 0)\n"),
              std::string::npos)
        << text;

    // A rebuilt game forgets its bots but goes on counting names.
    room.fill_bots = before;
    forget_fill_bots(room);
    EXPECT_TRUE(room.fill_bots.empty());
    EXPECT_FALSE(room.last_bot_join);
    EXPECT_EQ(room.bot_serial, 3u);
}

}  // namespace
}  // namespace dravo::server
