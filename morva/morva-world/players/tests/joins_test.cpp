// Joins, fill bots and leaves with their hooks and events; action lists and the inputs that
// drive an entity.

#include "morva/morva-world/players/joins.h"

#include <gtest/gtest.h>

#include "morva/morva-world/entities/destroy.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/tests/core_world.h"

namespace morva::world {
namespace {

using namespace testing;

// An empty name and names carrying the bot mark fall back to "player", while "Robot" is kept and
// loses only its outer spaces. The name is checked in the record and in the `Player` component, as
// a join has to fill both.
TEST(Joins, DisplayNames) {
    const std::pair<const char*, const char*> cases[] = {{"Ann", "Ann"},
                                                         {"", "player"},
                                                         {"BOT", "player"},
                                                         {"[BOT] Gizmo", "player"},
                                                         {"  Robot  ", "Robot"}};
    for (auto [given, shown] : cases) {
        World world = core_world();
        auto [key, id] = *join_player_entity(world, given);
        EXPECT_EQ(player_record(world, key)->name, shown) << given;
        EXPECT_EQ(world.store.get<Player>(*entity_by_id(world, id))->name, shown) << given;
    }
}

TEST(Joins, FillBotNames) {
    // The expected names fit 16 base names picked by n % 16 and a round of n / 16 + 1 taken modulo
    // 100. So 16 gives round 2, 1599 gives 99 + 1 = 100, shown as 0, and 1600 gives 101, shown as
    // 1. The first round, 0 and 15 here, shows no number.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, "[BOT] Gizmo"},     {15, "[BOT] Sprock"},     {16, "[BOT] Gizmo 2"},
        {31, "[BOT] Sprock 2"}, {1599, "[BOT] Sprock 0"}, {1600, "[BOT] Gizmo 1"}};
    for (auto [n, name] : cases) EXPECT_EQ(fill_bot_name(n), name) << n;

    World world = core_world();  // the bots block declares the kind "Bot"
    auto [key, id] = *join_fill_bot(world, 16);
    const PlayerRecord& r = *player_record(world, key);
    EXPECT_TRUE(r.bot);
    EXPECT_EQ(r.name, "[BOT] Gizmo 2");
    EXPECT_TRUE(has_component(world, id, *component_by_name(world.registry, "Bot")));
}

TEST(Joins, IdsComeFromTheAllocatorAndEventsFollow) {
    World world = core_world();
    // Entities 1 and 2 are taken before the joins, so the players get ids 3 and 4 while their keys
    // still start at 1. The two counters are independent.
    spawn(world, 1);
    spawn(world, 2);
    auto ann = *join_player_entity(world, "Ann");
    auto bob = *join_bot(world, "Bob");
    EXPECT_EQ(ann, (JoinedPlayer{1, 3}));
    EXPECT_EQ(bob, (JoinedPlayer{2, 4}));
    EXPECT_EQ(world.next_id, 5u);
    EXPECT_EQ(event_names(world), (std::vector<std::string>{"players Joined", "spawning Spawned",
                                                            "players Joined", "spawning Spawned"}));
    const Transform* t = world.store.get<Transform>(*entity_by_id(world, 3));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->position.y, 2.0f);

    // An id still live is never handed out again: the join fails and nothing changes.
    world.next_id = 2;
    world.events.clear();
    auto refused = join_player_entity(world, "Carl");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(), "no script ids left");
    // Still Ann and Bob as records, and four live ids: the two spawned entities and the two
    // players.
    EXPECT_EQ(world.players.records.size(), 2u);
    EXPECT_EQ(world.script_ids.size(), 4u);
    EXPECT_TRUE(world.events.empty());
}

TEST(Joins, LeaveRunsHooksLastToFirstThenQueuesLeft) {
    std::vector<std::string> log;
    World world = core_world({recording_block("a", log), recording_block("b", log)});
    auto [key, id] = *join_player_entity(world, "Ann");
    auto other = *join_player_entity(world, "Bob");
    // Drops the events of the two joins, so that the list below holds only what the leave queued.
    world.events.clear();
    leave_player(world, key);
    // The two kinds of hook run in opposite orders: the left hooks from the last block to the
    // first, the destroyed hooks from the first to the last.
    EXPECT_EQ(log, (std::vector<std::string>{"b left 1 player", "a left 1 player",
                                             "a destroyed 1 live", "b destroyed 1 live"}));
    EXPECT_EQ(event_names(world), (std::vector<std::string>{"players Left"}));
    EXPECT_FALSE(entity_exists(world, id));
    EXPECT_FALSE(player_record(world, key));
    leave_player(world, key);  // unknown now: nothing
    EXPECT_EQ(world.events.size(), 1u);
    EXPECT_TRUE(entity_exists(world, other.second));
    auto carl = *join_player_entity(world, "Carl");
    // Ann's key 1 and id 1 are free again, yet Carl gets 3 and 3: neither number is reused after a
    // leave.
    EXPECT_EQ(carl, (JoinedPlayer{3, 3}));
}

TEST(Joins, ActionListsAndHeldActions) {
    World world = core_world();
    auto [key, id] = *join_player_entity(world, "Ann");
    PlayerRecord& r = *player_record(world, key);
    std::vector<std::string> ids(40, "x");
    ids[0] = "run";
    ids[1] = "Jump";
    ids[2] = "abcdefghijklmnopq";  // 17 characters
    ids[3] = "a_b";
    set_player_actions(world, key, ids);
    // The 40 ids are cut to 32, one for each bit of the mask. Refused ids become empty texts
    // instead of being removed, so "a_b" stays at position 3 and keeps bit 3.
    ASSERT_EQ(r.action_ids.size(), 32u);
    EXPECT_EQ(r.action_ids[1], "");
    EXPECT_EQ(r.action_ids[2], "");
    EXPECT_EQ(r.action_ids[3], "a_b");

    ControlInput in;
    // Bits 0, 1 and 3 are held. Bit 1 belongs to the blanked "Jump", so neither "Jump" nor the
    // empty text may count as held, and "x" fills only positions whose bits are clear.
    in.held_actions = 0b1011;
    // The same mask goes into the queue, the current input and the previous one, because a changed
    // action list must clear it in all three.
    set_player_input(world, key, in);
    r.input = in;
    r.previous_input = in;
    EXPECT_TRUE(action_held(world, id, "run"));
    EXPECT_TRUE(action_held(world, id, "a_b"));
    EXPECT_FALSE(action_held(world, id, ""));
    EXPECT_FALSE(action_held(world, id, "Jump"));
    EXPECT_FALSE(action_held(world, id, "x"));

    set_player_actions(world, key, r.action_ids);  // the same list: masks stay
    EXPECT_EQ(r.input.held_actions, 0b1011u);
    // Bit 0 still means "run" in the new list, but the masks are cleared all the same: a changed
    // list drops every held bit and does not remap them.
    set_player_actions(world, key, {"run"});
    EXPECT_EQ(r.input.held_actions, 0u);
    EXPECT_EQ(r.previous_input.held_actions, 0u);
    EXPECT_EQ(r.inputs.at(0).held_actions, 0u);
    set_player_actions(world, 99, {"run"});  // unknown key: nothing
}

TEST(Joins, SpectatorsHoldNothingAndGetNeutralInput) {
    World world = core_world();
    auto [key, id] = *join_player_entity(world, "Ann");
    PlayerRecord& r = *player_record(world, key);
    set_player_actions(world, key, {"run"});
    r.input.held_actions = 1;
    r.input.stick = {1, 0};
    r.input.yaw = 0.25f;
    r.input.tick = 8;
    r.input.jump = 1;
    r.input.press = Press{5, {}};
    EXPECT_EQ(control_input_of(world, id), r.input);
    // The component is written directly, without `set_player_mode`, so the record's input stays as
    // set above and only the reading side is tested.
    world.store.insert(*entity_by_id(world, id), ModeOf{PlayerMode::Spectating, true});
    EXPECT_FALSE(action_held(world, id, "run"));
    // View direction and tick survive for a spectator; the stick, jump, press and held actions do
    // not.
    ControlInput neutral;
    neutral.yaw = 0.25f;
    neutral.tick = 8;
    EXPECT_EQ(control_input_of(world, id), neutral);
    spawn(world, 50);
    // Entity 50 exists but is no player and has not been driven yet, so there is no input to
    // return.
    EXPECT_FALSE(control_input_of(world, 50));
    // An entity that is no player answers with the input that last drove it.
    ControlInput walk;
    walk.stick = {0, -1};
    walk.jump_held = 1;
    world.store.insert(*entity_by_id(world, 50), Driven{walk});
    EXPECT_EQ(control_input_of(world, 50), walk);
    // No entity 51 was spawned, so this covers an unknown id.
    EXPECT_FALSE(control_input_of(world, 51));
}

}  // namespace
}  // namespace morva::world
