// The client input frame: what it sends in which state, the action list before the input, the
// event queue's order and limit, the view tick, the input history's limit and the spectating
// camera's cycling.

#include "morva/morva-client/input/input_frame.h"

#include <gtest/gtest.h>

#include "morva/morva-client/tests/two_worlds.h"
#include "morva/morva-world/actions/actions.h"
#include "morva/morva-world/kits/kits.h"
#include "morva/morva-world/actions/press_layout.h"
#include "morva/morva-world/players/spectating.h"

namespace morva::client {
namespace {

using testing::TwoWorlds;

const output::SendInput& sent(const std::vector<ClientOutput>& out) {
    return std::get<output::SendInput>(out.back());
}

TEST(InputFrame, OnlyAPlayingSessionSends) {
    ClientSession s = new_client_session("ann");
    EXPECT_TRUE(input_frame(s, {}, 0).empty());
    TwoWorlds t;
    t.connect();
    // Playing, but no snapshot yet: the input goes out without an acknowledgement and with
    // view tick 0, and nothing is predicted before the player has joined.
    world::ControlInput input;
    input.tick = 5;
    input.acked_tick = 77;
    auto out = input_frame(t.client, input, 10);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(sent(out).ack);
    EXPECT_EQ(sent(out).input.acked_tick, 0u);
    EXPECT_EQ(sent(out).input.tick, 5u);
    EXPECT_TRUE(t.cw().input_history.empty());
    t.tick({});
    out = input_frame(t.client, input, t.now);
    EXPECT_EQ(sent(out).ack, t.cw().last_tick);
    fail_session(t.client, "gone");
    EXPECT_TRUE(input_frame(t.client, input, t.now).empty());
}

TEST(InputFrame, ActionListGoesFirst) {
    TwoWorlds t;
    t.connect();
    t.tick({});
    world::insert_actions(t.cw().world, {{"wave"}, {"cheer"}});
    world::ControlInput input;
    input.held_actions = 0b11;
    auto out = input_frame(t.client, input, t.now);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(std::get<output::SetActions>(out[0]).ids[0], "wave");
    // The first list: nothing was sent before, the bits stand.
    EXPECT_EQ(sent(out).input.held_actions, 0b11u);
    EXPECT_EQ(input_frame(t.client, input, t.now).size(), 1u);
    world::insert_actions(t.cw().world, {{"cheer"}});
    out = input_frame(t.client, input, t.now);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(sent(out).input.held_actions, 0u);  // the bits referred to the old list
}

TEST(InputFrame, EventQueue) {
    TwoWorlds t;
    t.connect();
    const auto equip = [](std::uint8_t slot) {
        return world::flag_press(world::PressKind::Equip, slot);
    };
    // An event still queued from an earlier frame goes first; the host's own event waits
    // behind it and travels with the next frame.
    world::ControlInput input;
    input.press = equip(1);
    t.cw().event_queue.push_back(equip(2));
    EXPECT_EQ(sent(input_frame(t.client, input, 0)).input.press, equip(2));
    EXPECT_EQ(sent(input_frame(t.client, {}, 0)).input.press, equip(1));
    EXPECT_EQ(sent(input_frame(t.client, {}, 0)).input.press.kind, world::no_press);
    // An event made when the input's slot is taken waits in the queue.
    world::ControlInput taken;
    push_event(t.cw(), taken, equip(3));
    push_event(t.cw(), taken, equip(4));
    EXPECT_EQ(taken.press, equip(3));
    EXPECT_EQ(t.cw().event_queue.front(), equip(4));
    t.cw().event_queue.clear();
    // With 8 queued, a new event is dropped, and so is the one the host put in the input.
    world::ControlInput full;
    full.press = equip(50);
    for (std::uint8_t i = 0; i < 8; ++i) t.cw().event_queue.push_back(equip(10 + i));
    push_event(t.cw(), full, equip(99));
    EXPECT_EQ(t.cw().event_queue.size(), 8u);
    std::vector<std::uint8_t> slots;
    for (int i = 0; i < 10; ++i) {
        const auto press =
            sent(input_frame(t.client, i == 0 ? full : world::ControlInput{}, 0)).input.press;
        if (press.kind != world::no_press) slots.push_back(press.data[0]);
    }
    EXPECT_EQ(slots, (std::vector<std::uint8_t>{10, 11, 12, 13, 14, 15, 16, 17}));
    // The host's emote pick comes as an event of its own.
    t.cw().pending_emote = 3;
    const auto pick = sent(input_frame(t.client, {}, 0)).input.press;
    EXPECT_EQ(pick, world::flag_press(world::PressKind::Emote, 3));
    EXPECT_EQ(t.cw().pending_emote, 0);
}

TEST(InputFrame, ViewTick) {
    RenderClock clock;
    EXPECT_EQ(view_tick(clock, 30, true, 5000), 0u);
    clock.valid = true;
    clock.newest_tick = 2;
    EXPECT_EQ(view_tick(clock, 30, true, 5000), 0u);  // never below 0
    clock.newest_tick = 100;
    EXPECT_EQ(view_tick(clock, 30, true, 5000), 97u);  // no playback: the cap
    // Playing back from tick 90 at 1.12 ticks per tick since 1000 ms; the offset puts the
    // target far ahead, so the playback's estimate rules, capped at 97.
    clock.offset_ms = -10000;
    clock.playback = RenderClock::Playback{1000, 90, 1.12};
    EXPECT_EQ(view_tick(clock, 30, false, 99999), 90u);  // the clock's own sample time
    EXPECT_EQ(view_tick(clock, 30, true, 1100), 93u);    // 90 + 3 ticks x 1.12, rounded
    EXPECT_EQ(view_tick(clock, 30, true, 5000), 97u);
    // Behind the target: the target rules.
    clock.offset_ms = 0;
    EXPECT_EQ(view_tick(clock, 30, true, 2000), 57u);  // 60 - 3
}

TEST(InputFrame, HistoryKeeps128Records) {
    TwoWorlds t;
    t.connect();
    for (int i = 0; i < 5; ++i) t.tick({});
    ASSERT_TRUE(t.cw().local_entity);
    // Frames without snapshots: the history fills up and the oldest leave into the base.
    for (std::uint32_t i = 1; i <= 129; ++i) {
        world::ControlInput input;
        input.tick = 1000 + i;
        input_frame(t.client, input, t.now);
    }
    EXPECT_EQ(t.cw().input_history.size(), input_history_limit);
    EXPECT_EQ(t.cw().input_history.front().input.tick, 1002u);
    EXPECT_EQ(t.cw().history_base.tick, 1001u);
    const auto& h = t.cw().input_history;
    EXPECT_EQ(h.back().seq, h.front().seq + 127);
}

// Each record holds the moves its input's presses set off: a declared action moves its presser
// on the input that presses it, not while it stays held, and again once pressed anew.
TEST(InputFrame, RecordsThePressMovesOfEachInput) {
    TwoWorlds t;
    t.connect();
    for (int i = 0; i < 5; ++i) t.tick({});
    ASSERT_TRUE(t.cw().local_entity);
    using dravo::package::DataEntry;
    using dravo::package::DataMap;
    using dravo::package::DataValue;
    dravo::package::ActionDef dash = dravo::package::new_action("dash");
    dash.press = {DataEntry{"move", DataValue(DataMap{DataEntry{"dash", DataValue(12.0)}})}};
    world::insert_actions(t.cw().world, {dash});
    const std::uint32_t held[] = {1, 1, 0, 1};
    std::vector<std::size_t> moves;
    for (std::uint32_t bits : held) {
        world::ControlInput input;
        input.held_actions = bits;
        input_frame(t.client, input, t.now);
        moves.push_back(t.cw().input_history.back().moves.size());
    }
    EXPECT_EQ(moves, (std::vector<std::size_t>{1, 0, 0, 1}));
    EXPECT_EQ(t.cw().input_history.back().moves.at(0).dash, 12);
}

// A kit whose view shows the flat camera decides whether its free camera is on, and its client
// scripts see the camera the view draws with; another camera mode is no kit's view. Every
// game's client scripts see the pointer's camera.
TEST(InputFrame, FreeViewFromTheKitsViews) {
    TwoWorlds t;
    t.connect();
    t.tick({});
    ClientWorld& cw = t.cw();
    blocks::KitHooks hooks;
    const world::ScriptId player = cw.local_player;
    hooks.view_hook = blocks::KitViewHook{
        6, 0, [player](const world::World&, world::ScriptId id) { return id == player; }};
    ASSERT_FALSE(world::install_kit_slots(cw.world, {{"flat", std::move(hooks)}}));
    cw.pointer.camera.view = world::CameraView{1, 8, {1, 2, 3}, 0, 0, 1};
    cw.pointer.camera.viewport = {640, 480};
    struct Case {
        std::uint8_t mode, flag;
        bool free_view, pose;
    };
    for (const Case c :
         {Case{6, 0, true, true}, Case{6, 1, false, false}, Case{0, 0, false, false}}) {
        cw.world.camera.mode_override = c.mode;
        cw.world.camera.mode_flag = c.flag;
        cw.world.camera.pose.reset();
        cw.world.camera.pointer.reset();
        input_frame(t.client, {}, t.now);
        EXPECT_EQ(cw.free_view, c.free_view) << int(c.mode) << " " << int(c.flag);
        ASSERT_EQ(cw.world.camera.pose.has_value(), c.pose) << int(c.mode);
        if (c.pose) {
            EXPECT_EQ(cw.world.camera.pose->view.position, (schema::Vec3{1, 2, 3}));
        }
        ASSERT_TRUE(cw.world.camera.pointer) << int(c.mode);
        EXPECT_EQ(cw.world.camera.pointer->view.position, (schema::Vec3{1, 2, 3}));
        EXPECT_EQ(cw.world.camera.pointer->viewport.width, 640.0f);
    }
    // A view without a camera leaves the last one in place.
    cw.pointer.camera.view.projection = 2;
    input_frame(t.client, {}, t.now);
    ASSERT_TRUE(cw.world.camera.pointer);
    EXPECT_EQ(cw.world.camera.pointer->view.projection, 1);
}

TEST(InputFrame, SpectateCycling) {
    TwoWorlds t;
    for (const char* name : {"bo", "cy"}) dravo::game::testing::join_player_for_test(t.host, name);
    t.client.client.reset();
    t.connect();
    t.cw().local_player = 0;  // a client that only watches
    for (int i = 0; i < 3; ++i) t.tick({});
    const auto ids = world::active_player_ids(t.cw().world);
    ASSERT_EQ(ids.size(), 3u);
    struct Step {
        std::uint8_t primary;
        std::uint8_t interact;
        world::ScriptId follows;
    };
    // The first frame follows the first player; then next, next (wraps), previous (wraps).
    const Step steps[] = {{0, 0, ids[0]}, {1, 0, ids[1]}, {0, 0, ids[1]}, {1, 0, ids[2]},
                          {0, 0, ids[2]}, {1, 0, ids[0]}, {0, 1, ids[2]}, {1, 1, ids[0]},
                          {0, 0, ids[0]}, {1, 1, ids[1]}};
    for (const Step& s : steps) {
        world::ControlInput input;
        input.primary = s.primary;
        input.interact = s.interact;
        input_frame(t.client, input, t.now);
        EXPECT_TRUE(t.cw().following);
        EXPECT_EQ(t.cw().follow_target, s.follows);
    }
}

}  // namespace
}  // namespace morva::client
