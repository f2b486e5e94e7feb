// The world step over scripted ticks: presses, taps and their rate limit and reach, the
// write-back of moved bodies, away retirement and the returned events.

#include "morva/morva-world/tick/tick.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "morva/morva-world/actions/press_layout.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/blocks/world_events.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/kits/kits.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/seats.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/queries/body_index.h"
#include "morva/morva-world/queries/part_body.h"
#include "morva/morva-world/tests/core_world.h"

namespace morva::world {
namespace {

using namespace testing;

// The events as "source event" texts; only those of one of the world's own sources when given
// (`action_events`, `input_events`, `players_events`).
std::vector<std::string> names(const World& world, const std::vector<BlockEvent>& events,
                               std::uint32_t source = BlockEvent::no_index) {
    std::vector<std::string> out;
    for (const auto& e : events) {
        if (source == BlockEvent::no_index || e.block_index == source)
            out.push_back(event_text(world, e));
    }
    return out;
}

ControlInput input(std::uint32_t seq) {
    ControlInput in;
    in.tick = seq;
    return in;
}

TEST(Tick, PressesFireOnTheirFirstTick) {
    World world = core_world();
    auto [key, id] = *join_player_entity(world, "Ann");
    set_player_actions(world, key, {"run", "", "dash"});
    step_world(world);  // the join events

    struct Tick {
        bool primary, jump;
        std::uint32_t held;
        bool send = true;  // false: nothing arrives, the queue repeats
        std::vector<std::string> events;
    };
    const Tick ticks[] = {
        {true, false, 0, true, {"actions primary"}},
        {true, false, 0b001, true, {"actions run"}},
        {true, true, 0b101, true, {"actions jump", "actions dash"}},
        {false, false, 0b101, false, {}},  // a gap: the buttons stay as they were held
        {true, false, 0b111, true, {}},    // held across the gap: no second press
        {false, false, 0, true, {}},
        {false, false, 0b011, true, {"actions run"}},  // bit 1 has an empty id
        {true, false, 0, true, {"actions primary"}},   // released, then pressed again
    };
    std::uint32_t seq = 0;
    for (const Tick& t : ticks) {
        if (t.send) {
            ControlInput in = input(++seq);
            in.primary = t.primary;
            in.jump = t.jump;
            in.held_actions = t.held;
            set_player_input(world, key, in);
        }
        EXPECT_EQ(names(world, step_world(world), action_events), t.events)
            << "tick " << world.tick;
    }
    EXPECT_EQ(last_input_seq(world, key), seq);
}

// A client whose inputs come every 50 ms (two inputs per three ticks at 30 Hz) holds a button
// through the ticks that repeat its last input: each hold is one press, as at the tick.
TEST(Tick, AHeldButtonSentSlowerThanTheTickPressesOnce) {
    struct Case {
        const char* name;
        std::uint8_t ControlInput::*button;
        const char* event;
        bool slow;
    };
    const Case cases[] = {
        {"primary at the tick", &ControlInput::primary, "actions primary", false},
        {"primary every 50 ms", &ControlInput::primary, "actions primary", true},
        {"interact at the tick", &ControlInput::interact, "actions interact", false},
        {"interact every 50 ms", &ControlInput::interact, "actions interact", true},
    };
    for (const Case& c : cases) {
        World world = core_world();
        auto [key, id] = *join_player_entity(world, "Ann");
        step_world(world);
        std::uint32_t seq = 0;
        int presses = 0;
        // Two holds of 15 ticks, each followed by 6 ticks released.
        for (int t = 0; t < 42; ++t) {
            const bool held = t % 21 < 15;
            if (!c.slow || t % 3 != 2) {
                ControlInput in = input(++seq);
                in.*c.button = held ? 1 : 0;
                set_player_input(world, key, in);
            }
            for (const std::string& name : names(world, step_world(world), action_events)) {
                if (name == c.event) ++presses;
            }
        }
        EXPECT_EQ(presses, 2) << c.name;
    }
}

// The events the world raises itself carry the ids of the world's own sources, never a block's:
// a handler found once hears them by ids. An action's id is its name's place in the world's
// list, the same for every client listing it; past the list's limit a press goes by its names.
TEST(Tick, TheWorldsOwnEventsCarryTheirIds) {
    World world = core_world();
    auto [ann_key, ann] = *join_player_entity(world, "Ann");
    auto [bob_key, bob] = *join_player_entity(world, "Bob");
    set_player_actions(world, ann_key, {"run", "dash"});
    set_player_actions(world, bob_key, {"dash", "zap"});
    ASSERT_TRUE(world.store.resource<ActionEvents>());
    EXPECT_EQ(world.store.resource<ActionEvents>()->names,
              (std::vector<std::string>{"jump", "primary", "interact", "run", "dash", "zap"}));
    set_spectating(world, bob, true);
    auto joined = step_world(world);

    ControlInput in = input(1);
    in.jump = 1;
    in.held_actions = 0b10;
    set_player_input(world, ann_key, in);
    auto pressed = step_world(world);
    leave_player(world, bob_key);
    auto left = step_world(world);

    struct Case {
        const char* name;
        const std::vector<BlockEvent>* events;
        std::string block, event;
        EventHandle want;
    };
    const Case cases[] = {
        {"join", &joined, "players", "Joined", {players_events, 0}},
        {"spectate", &joined, "players", "Spectating", {players_events, 2}},
        {"jump", &pressed, "actions", "jump", {action_events, jump_press}},
        {"a listed action", &pressed, "actions", "dash", {action_events, 4}},
        {"leave", &left, "players", "Left", {players_events, 1}},
    };
    for (const Case& c : cases) {
        const auto found = std::find_if(c.events->begin(), c.events->end(),
                                        [&](const auto& e) { return c.want.matches(e); });
        ASSERT_NE(found, c.events->end()) << c.name;
        EXPECT_EQ(find_world_event(world, c.block, c.event), c.want) << c.name;
        const EventNames named = event_names(world, *found);
        EXPECT_EQ(std::string(named.block) + " " + std::string(named.event),
                  c.block + " " + c.event)
            << c.name;
    }
    EXPECT_EQ(find_world_event(world, "input", "Tap"), input_tap);
    EXPECT_EQ(find_world_event(world, "actions", "never listed"), EventHandle{});
    EXPECT_EQ(find_world_event(world, "door", "Joined"), EventHandle{});

    // Past the limit of lasting names an action gets a passing id while a list holds it: heard
    // by its handle and named by it, then given to the next such name once no list holds it.
    world.store.resource_mut<ActionEvents>()->names.resize(action_name_limit, "filler");
    const std::size_t changes = action_ids_changes(world);
    set_player_actions(world, ann_key, {"late"});
    EXPECT_NE(action_ids_changes(world), changes);
    const EventHandle late = find_world_event(world, "actions", "late");
    EXPECT_EQ(late, (EventHandle{action_events, static_cast<std::uint32_t>(action_name_limit)}));
    in = input(2);
    in.held_actions = 0b1;
    set_player_input(world, ann_key, in);
    const auto pressed_late = step_world(world);
    ASSERT_EQ(names(world, pressed_late, action_events),
              (std::vector<std::string>{"actions late"}));
    EXPECT_TRUE(std::any_of(pressed_late.begin(), pressed_late.end(),
                            [&](const BlockEvent& e) { return late.matches(e); }));
    set_player_actions(world, ann_key, {"later"});
    EXPECT_EQ(find_world_event(world, "actions", "late"), EventHandle{});
    EXPECT_EQ(find_world_event(world, "actions", "later"), late);
    EXPECT_EQ(event_names(world, late.queued({})).event, "later");
    // Lists changed again and again hold the passing names to those listed now.
    for (int i = 0; i < 50; ++i) set_player_actions(world, ann_key, {"p" + std::to_string(i)});
    EXPECT_EQ(world.store.resource<ActionEvents>()->passing.size(), 1u);
    leave_player(world, ann_key);
    EXPECT_EQ(find_world_event(world, "actions", "p49"), EventHandle{});
    EXPECT_EQ(event_names(world, late.queued({})).event, "");
    EXPECT_EQ(world.store.resource<ActionEvents>()->names.size(), action_name_limit);
}

TEST(Tick, SpectatorsStepInsteadOfActing) {
    World world = core_world();
    auto [key, id] = *join_player_entity(world, "Ann");
    set_spectating(world, id, true);
    step_world(world);
    ControlInput in = input(1);
    in.primary = 1;
    in.jump = 1;
    in.interact = 1;
    set_player_input(world, key, in);
    auto events = step_world(world);
    ASSERT_EQ(names(world, events), (std::vector<std::string>{"player_controller SpectateStep",
                                                              "player_controller SpectateStep"}));
    EXPECT_EQ(events[0].payload, (ValueList{Value::entity(id), Value::integer(1)}));
    EXPECT_EQ(events[1].payload, (ValueList{Value::entity(id), Value::integer(-1)}));
}

ControlInput tap_at(std::uint32_t seq, std::array<std::int32_t, 3> mm,
                    std::optional<ScriptId> entity = {}) {
    ControlInput in = input(seq);
    in.press = tap_press({entity, mm, {0, 1000, 0}, 1});
    return in;
}

TEST(Tick, TapsAreLimitedPerSecondAndByReach) {
    World world = core_world();                          // tick_hz 20
    auto [key, id] = *join_player_entity(world, "Ann");  // stands at (0, 2, 0)
    step_world(world);
    std::uint32_t seq = 0;
    int accepted = 0;
    for (int i = 0; i < 11; ++i) {
        set_player_input(world, key, tap_at(++seq, {1000, 2000, 0}));
        accepted += names(world, step_world(world), input_events).size();
    }
    EXPECT_EQ(accepted, 10);
    for (int i = 0; i < 9; ++i) step_world(world);  // the first tap is a second old now
    set_player_input(world, key, tap_at(++seq, {1000, 2000, 0}));
    auto events = step_world(world);
    ASSERT_EQ(names(world, events, input_events).size(), 1u);
    const ValueList& tap = events[0].payload;
    EXPECT_EQ(tap[0], Value::entity(id));
    EXPECT_EQ(tap[1], Value::vec3(1, 2, 0));
    EXPECT_EQ(tap[2], Value::entity(std::nullopt));
    EXPECT_EQ(tap[3], Value::entity(std::nullopt));
    EXPECT_EQ(tap[4], Value::string("secondary"));
    EXPECT_EQ(tap[5], Value::vec3(0, 1, 0));

    for (int i = 0; i < 20; ++i) step_world(world);
    struct Case {
        std::array<std::int32_t, 3> mm;
        bool unlimited;
        std::size_t events;
    };
    const Case cases[] = {
        {{64000, 2000, 0}, false, 1},
        {{64001, 2000, 0}, false, 0},
        {{900000, 2000, 0}, true, 1},
    };
    for (const auto& c : cases) {
        world.kits.clear();
        if (c.unlimited) {
            blocks::KitHooks hooks;
            hooks.tap_hook = [](const World&, ScriptId) { return true; };
            install_kit_slots(world, {{"far", hooks}});
        }
        set_player_input(world, key, tap_at(++seq, c.mm));
        EXPECT_EQ(names(world, step_world(world), input_events).size(), c.events) << c.mm[0];
    }
}

TEST(Tick, TappedEntityNeedsPhaseAndReach) {
    World world = core_world();
    auto [key, id] = *join_player_entity(world, "Ann");
    step_world(world);
    ScriptId crate = *allocate_script_id(world);
    spawn_with_id(world, crate);
    world.store.insert(*entity_by_id(world, crate), Transform{{100, 2, 0}, {}});
    world.store.insert(*entity_by_id(world, crate), Part{.size = {80, 1, 1}});
    ScriptId bare = *allocate_script_id(world);
    spawn_with_id(world, bare);
    world.store.insert(*entity_by_id(world, bare), Transform{{100, 2, 0}, {}});
    ScriptId elsewhere = *allocate_script_id(world);
    spawn_with_id(world, elsewhere);
    world.store.insert(*entity_by_id(world, elsewhere), Transform{{1, 2, 0}, {}});
    set_phase(world, elsewhere, "cave", 7, 0);

    struct Case {
        ScriptId entity;
        std::optional<ScriptId> tapped;
    };
    // The tap lands at (30, 2, 0): within 64 m of the crate's 80 m long box, not of the bare
    // entity's point.
    const Case cases[] = {
        {crate, crate}, {bare, std::nullopt}, {elsewhere, std::nullopt}, {999, std::nullopt}};
    std::uint32_t seq = 0;
    for (const auto& c : cases) {
        set_player_input(world, key, tap_at(++seq, {30000, 2000, 0}, c.entity));
        auto events = step_world(world);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].payload[2], Value::entity(c.tapped)) << c.entity;
    }
}

TEST(Tick, PlacesAddTheOwnerToActionsAndTaps) {
    blocks::BlockDescriptor places;
    places.name = "places";
    places.keeps_places = true;
    World world = core_world({places});
    auto host = *join_player_entity(world, "Host");
    auto guest = *join_player_entity(world, "Guest");
    set_phase(world, guest.second, "base", host.first, 0);
    step_world(world);
    ControlInput in = tap_at(1, {0, 2000, 0});
    in.jump = 1;
    set_player_input(world, guest.first, in);
    auto events = step_world(world);
    ASSERT_EQ(names(world, events), (std::vector<std::string>{"actions jump", "input Tap"}));
    EXPECT_EQ(events[0].payload,
              (ValueList{Value::entity(guest.second), Value::entity(host.second)}));
    EXPECT_EQ(events[1].payload[3], Value::entity(host.second));
}

TEST(Tick, MovedBodiesAreWrittenBack) {
    World world = physics_world();
    ScriptId box = spawn(world, 1), lift = spawn(world, 2), rest = spawn(world, 3);
    auto shape = physics::BoxShape{{0.5f, 0.5f, 0.5f}};
    auto add = [&](ScriptId id, physics::BodyKind kind, schema::Vec3 at) {
        auto body = world.physics->add_body(kind, shape, at, {});
        index_body(world, body, id);
        world.store.insert(*entity_by_id(world, id), Transform{at, {}});
        world.store.insert(*entity_by_id(world, id),
                           PartBody{{}, shape, body, at, static_cast<std::uint8_t>(kind)});
        return body;
    };
    add(box, physics::BodyKind::dynamic, {0, 10, 0});
    auto lift_body = add(lift, physics::BodyKind::kinematic, {10, 0, 0});
    add(rest, physics::BodyKind::fixed, {20, 0, 0});
    world.pending_moved_boxes.push_back(Box{{-1, -1, -1}, {1, 1, 1}});

    world.physics->set_next_pose(lift_body, {10, 1, 0}, {});
    step_world(world);
    const Transform* t = world.store.get<Transform>(*entity_by_id(world, box));
    EXPECT_LT(t->position.y, 10.0f);
    EXPECT_EQ(world.store.get<PartBody>(*entity_by_id(world, box))->position, t->position);
    ASSERT_EQ(world.moved_boxes.size(), 3u);  // the lift, the box, the pending one
    EXPECT_GT(world.moved_boxes[0].min.x, 9.0f);
    EXPECT_LT(world.moved_boxes[1].max.y, 10.5f);
    EXPECT_EQ(world.moved_boxes[2].min.x, -1.0f);
    EXPECT_TRUE(world.pending_moved_boxes.empty());
    EXPECT_EQ(world.kinematic_poses.size(), 1u);
}

TEST(Tick, AwayPlayersLeaveAfterThirtySeconds) {
    World world = core_world();
    auto ann = *join_with_account(world, "Ann", 1);
    auto bob = *join_with_account(world, "Bob", 2);
    hold_seat(world, ann.first);
    hold_seat(world, bob.first);
    step_world(world);
    for (int i = 1; i < 30 * 20 - 1; ++i)
        EXPECT_TRUE(names(world, step_world(world), players_events).empty());
    reclaim_seat(world, 2);
    EXPECT_EQ(names(world, step_world(world), players_events),
              (std::vector<std::string>{"players Left"}));
    EXPECT_FALSE(player_record(world, ann.first));
    EXPECT_TRUE(player_record(world, bob.first));
    EXPECT_FALSE(entity_exists(world, ann.second));
}

TEST(Tick, EventsComeBackWithTheHooksOwnAndTheTickAdvances) {
    blocks::BlockDescriptor echo;
    echo.name = "echo";
    echo.events = {{"Earlier", {}}, {"Heard", {}}};
    std::size_t seen = 0;
    echo.on_events = [&seen](World& w, std::span<const BlockEvent> events) {
        seen = events.size();
        emit_block_event(w, "echo", "Heard", {});
    };
    World world = core_world({echo});
    emit_block_event(world, "echo", "Earlier", {});
    world.spawns_this_tick = 5;
    auto events = step_world(world);
    EXPECT_EQ(names(world, events), (std::vector<std::string>{"echo Earlier", "echo Heard"}));
    EXPECT_EQ(seen, 1u);
    EXPECT_TRUE(world.events.empty());
    EXPECT_EQ(world.tick, 1u);
    EXPECT_EQ(world.moved_tick, 0u);
    EXPECT_EQ(world.spawn_tick, 1u);
    EXPECT_EQ(world.spawns_this_tick, 0u);
}

// Steps whose events are taken back: each step gives only its own events with their own
// payloads, however long the lists reused for them were, and a hook that emits while it reads
// never sees its own events. A burst leaves the world's spare room within its bounds.
TEST(Tick, EventsTakenBackLeaveEachStepItsOwn) {
    blocks::BlockDescriptor echo;
    echo.name = "echo";
    echo.events = {{"Earlier", {}}, {"Heard", {}}};
    std::vector<std::size_t> seen;
    echo.on_events = [&seen](World& w, std::span<const BlockEvent> events) {
        seen.push_back(events.size());
        ValueList payload = take_spare_list(w);
        payload.push_back(Value::integer(w.tick));
        emit_block_event(w, "echo", "Heard", std::move(payload));
    };
    World world = core_world({echo});
    struct Step {
        std::vector<ValueList> earlier;  // the payloads queued before the step
    };
    const Value one = Value::integer(1);
    const Step steps[] = {
        {{{one, one, one, one, one}, {one, one}}},
        {{{Value::string("a")}}},
        {{}},
        {{{}, {one, one, one}}},
    };
    for (const Step& step : steps) {
        for (const ValueList& payload : step.earlier) {
            ValueList list = take_spare_list(world);
            list.insert(list.end(), payload.begin(), payload.end());
            emit_block_event(world, "echo", "Earlier", std::move(list));
        }
        std::vector<BlockEvent> events = step_world(world);
        ASSERT_EQ(events.size(), step.earlier.size() + 1) << world.tick;
        for (std::size_t i = 0; i < step.earlier.size(); ++i) {
            EXPECT_EQ(event_text(world, events[i]), "echo Earlier");
            EXPECT_EQ(events[i].payload, step.earlier[i]) << world.tick << " " << i;
        }
        EXPECT_EQ(event_text(world, events.back()), "echo Heard");
        EXPECT_EQ(events.back().payload, (ValueList{Value::integer(world.tick)}));
        EXPECT_EQ(seen.back(), step.earlier.size());
        take_back_events(world, std::move(events));
        EXPECT_TRUE(world.events.empty());
    }

    const std::size_t burst = spare_event_room + spare_list_limit;
    for (std::size_t i = 0; i < burst; ++i) emit_block_event(world, "echo", "Earlier", {one});
    std::vector<BlockEvent> events = step_world(world);
    EXPECT_EQ(events.size(), burst + 1);
    take_back_events(world, std::move(events));
    EXPECT_LE(world.spare_lists.size(), spare_list_limit);
    EXPECT_LE(world.spare_events.capacity(), spare_event_room);
    EXPECT_EQ(step_world(world).size(), 1u);
}

// A list taken for a number of values is the newest spare one with that room, so that a write
// of a long record does not grow a short list while a long one waits; without one that fits it
// is the newest, and without spare lists a new list.
TEST(Tick, SpareListsGiveTheRoomAskedFor) {
    World world = core_world();
    const auto keep_room = [&world](std::size_t room) {
        ValueList list;
        list.reserve(room);
        keep_spare_list(world, std::move(list));
    };
    for (const std::size_t room : {2, 20, 4}) keep_room(room);
    struct Take {
        std::size_t room;
        std::size_t capacity;  // of the list given
    };
    const Take takes[] = {{10, 20}, {3, 4}, {3, 2}, {0, 0}};
    for (const Take& take : takes) {
        const ValueList list = take_spare_list(world, take.room);
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(list.capacity(), take.capacity) << take.room;
    }
    EXPECT_TRUE(world.spare_lists.empty());
}

TEST(Tick, MirrorWorldQueuesNothing) {
    World world = core_world({}, WorldOptions{.mirror = true});
    auto [key, id] = *join_player_entity(world, "Ann");
    ControlInput in = tap_at(1, {0, 2000, 0});
    in.primary = 1;
    set_player_input(world, key, in);
    EXPECT_TRUE(step_world(world).empty());
}

}  // namespace
}  // namespace morva::world
