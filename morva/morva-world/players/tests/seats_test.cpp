// Held seats with two or three players, reclaiming by account and by reconnect token, and the
// player links.

#include "morva/morva-world/players/seats.h"

#include <gtest/gtest.h>

#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/players/freeze.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/tests/core_world.h"

namespace morva::world {
namespace {

using namespace testing;

bool frozen(const World& world, ScriptId id) {
    return world.store.get<Player>(*entity_by_id(world, id))->frozen;
}

TEST(Seats, HoldResetsInputsOnceAndFreezes) {
    World world = core_world();
    auto [key, id] = *join_with_account(world, "Ann", 77);
    PlayerRecord& r = *player_record(world, key);
    ControlInput in;
    in.stick = {1, 0};
    in.yaw = 0.5f;
    in.tick = 12;
    set_player_input(world, key, in);
    r.input = in;
    r.inputs.repeat.tick = 11;

    hold_seat(world, key);
    EXPECT_TRUE(player_away(world, key));
    EXPECT_TRUE(frozen(world, id));
    EXPECT_EQ(r.inputs.count, 0);
    ControlInput next = next_input(r.inputs);
    EXPECT_EQ(next.stick, Stick{});
    EXPECT_EQ(next.yaw, 0.5f);
    EXPECT_EQ(next.tick, 11u);
    EXPECT_EQ(r.input, in);  // the current input is left alone

    r.away_ticks = 40;
    set_player_input(world, key, in);  // away: dropped
    EXPECT_EQ(r.inputs.count, 0);
    hold_seat(world, key);  // already held: nothing
    EXPECT_EQ(r.away_ticks, 40u);
    EXPECT_EQ(world.store.get<Freezes>(*entity_by_id(world, id))->owners.size(), 1u);
}

TEST(Seats, ReclaimByAccount) {
    World world = core_world();
    auto first = *join_with_account(world, "Ann", 77);
    auto second = *join_with_account(world, "Ann again", 77);
    auto other = *join_with_account(world, "Bob", 78);
    hold_seat(world, second.first);
    hold_seat(world, first.first);
    EXPECT_TRUE(has_held_seat(world, 77));
    EXPECT_FALSE(has_held_seat(world, 78));
    EXPECT_EQ(reclaim_seat(world, 77), first);  // lower key first
    EXPECT_FALSE(frozen(world, first.second));
    EXPECT_FALSE(player_away(world, first.first));
    EXPECT_EQ(reclaim_seat(world, 77), second);
    EXPECT_FALSE(reclaim_seat(world, 77));
    EXPECT_FALSE(reclaim_seat(world, 78));
    EXPECT_FALSE(player_away(world, other.first));
}

TEST(Seats, GuestSeatNeedsItsWholeToken) {
    World world = core_world();
    auto ann = *join_player_entity(world, "Guest");
    auto bob = *join_player_entity(world, "Guest");  // same display name
    auto carl = *join_with_account(world, "Guest", 5);
    set_reconnect_token(world, ann.first, "tok-ann-0123");
    set_reconnect_token(world, bob.first, "tok-bob-4567");
    set_reconnect_token(world, carl.first, "tok-carl");
    for (auto p : {ann, bob, carl}) hold_seat(world, p.first);

    for (const char* wrong : {"", "Guest", "player", "tok-ann", "tok-ann-01234", "tok-carl"}) {
        EXPECT_FALSE(has_held_guest_seat(world, wrong)) << wrong;
        EXPECT_FALSE(reclaim_guest_seat(world, wrong)) << wrong;
    }
    EXPECT_EQ(reclaim_guest_seat(world, "tok-bob-4567"), bob);
    EXPECT_TRUE(player_away(world, ann.first));
    EXPECT_EQ(reclaim_guest_seat(world, "tok-ann-0123"), ann);
    EXPECT_FALSE(reclaim_guest_seat(world, "tok-ann-0123"));
}

TEST(Seats, LinksAndFriendship) {
    World world = core_world();
    ScriptId a = join_with_account(world, "A", 1)->second;
    ScriptId b = join_with_account(world, "B", 2)->second;
    ScriptId c = join_with_account(world, "C", 3)->second;
    ScriptId guest = join_player_entity(world, "G")->second;
    ScriptId bot = join_fill_bot(world, 0)->second;
    spawn(world, 500);

    set_player_friends(world, a, {2});
    set_player_friends(world, guest, {1, 2});
    set_player_friends(world, bot, {1});
    set_player_party(world, bot, 9);
    set_player_party(world, a, 9);
    struct Case {
        ScriptId x, y;
        bool friends;
    };
    const Case cases[] = {{a, b, true},      {b, a, true},    {a, c, false},   {guest, a, false},
                          {a, guest, false}, {bot, a, false}, {a, 500, false}, {a, a, false}};
    for (const auto& k : cases) EXPECT_EQ(are_friends(world, k.x, k.y), k.friends) << k.x << k.y;

    EXPECT_EQ(player_party(world, a), 9u);
    EXPECT_FALSE(player_party(world, bot));
    EXPECT_TRUE(player_entry(world, bot)->second->friends.empty());
    EXPECT_EQ(player_by_account(world, 3), c);
    EXPECT_FALSE(player_by_account(world, 4));
    set_join_target(world, bot, 1);
    EXPECT_EQ(take_join_target(world, bot), 1u);
    EXPECT_FALSE(take_join_target(world, bot));
    EXPECT_FALSE(take_join_target(world, 500));
}

}  // namespace
}  // namespace morva::world
