// The doors block over ticks of the real world step: routed presses that open and close,
// slides by the door's width along its own axis, a reversal mid-slide, locks and owners,
// `auto` off, the calls and their refusals, buying through the currency block's `spend`, and
// the doors a leaving player owned.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "morva/morva-blocks/blocks/doors/door_records.h"
#include "morva/morva-blocks/blocks/doors/doors_settings.h"
#include "morva/morva-blocks/live/tests/mechanism_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/tests/event_texts.h"

namespace morva::blocks {
namespace {

using testing::call;
using testing::MechanismWorld;

DoorsSettings former_doors_settings(std::span<const Value> settings) {
    return DoorsSettings{float_of(item_at(settings, 0), 3), bool_of(item_at(settings, 1), true)};
}

// The table holds the reach to its declared range, where the former reader did not hold it.
TEST(DoorsSettingsRead, TheTableReadsAsTheFormerReaderSaveTheDeclaredRange) {
    testing::expect_readers_agree(doors_settings_table(), former_doors_settings, {"range"});
}

const std::string k_doors = "[blocks.currency]\nversion = \"1\"\n[blocks.doors]\nversion = \"1\"\n";

ValueList door_values(std::optional<ScriptId> owner, bool locked, std::int64_t price, bool open) {
    return {Value::entity(owner), Value::boolean(locked), Value::integer(price),
            Value::boolean(open)};
}

// A player at the origin and a 2 m wide door 2 m ahead.
struct DoorScene {
    explicit DoorScene(const std::string& sections = k_doors, schema::Quat turn = {})
        : w(sections) {
        w.ground();
        player = w.join();
        door = w.part({0, 1.5f, -2.2f}, {2, 3, 0.2f}, 0, turn);
        w.put(door, "Door", door_values(std::nullopt, false, 0, false));
        w.aim(player, {0, 1.5f, -2.2f});
        w.step();
        w.events.clear();
    }
    void press() {
        w.press(player, {0, 1.5f, -2.2f});
        w.step();
        w.aim(player, {0, 1.5f, -2.2f});
        w.step();
    }
    bool open() const { return read_record<DoorRecord>(w.get(door, "Door")).open; }
    MechanismWorld w;
    ScriptId player = 0;
    ScriptId door = 0;
};

// Ticks (20 a second) after which a door's 0.3 s slide has ended.
constexpr int k_slide_ticks = 8;

bool near(Vec3 a, Vec3 b) {
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f &&
           std::fabs(a.z - b.z) < 1e-4f;
}

TEST(Doors, APressOpensAndTheNextClosesSlidingByTheWidth) {
    DoorScene s;
    s.press();
    EXPECT_TRUE(s.open());
    s.w.step(k_slide_ticks);
    EXPECT_TRUE(near(s.w.position(s.door), {2, 1.5f, -2.2f}));
    const auto opened = s.w.payloads("doors", "Opened");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(entity_of(&opened[0][0]), s.player);
    EXPECT_EQ(entity_of(&opened[0][1]), s.door);
    s.w.events.clear();
    // The door moved out of the aim; aim where it now stands.
    s.w.press(s.player, {2, 1.5f, -2.2f});
    s.w.step();
    EXPECT_FALSE(s.open());
    s.w.step(k_slide_ticks);
    EXPECT_TRUE(near(s.w.position(s.door), {0, 1.5f, -2.2f}));
    EXPECT_EQ(s.w.take_events("doors"), std::vector<std::string>{"doors.Closed"});
}

TEST(Doors, ATurnedDoorSlidesAlongItsOwnAxis) {
    const float half = std::numbers::pi_v<float> / 4;
    DoorScene s(k_doors, schema::Quat{0, std::sin(half), 0, std::cos(half)});
    EXPECT_EQ(call(s.w.world, "doors", "setOpen", {Value::entity(s.door), Value::boolean(true)}),
              BlockCallResult(Value::boolean(true)));
    s.w.step(k_slide_ticks);
    // Its own x axis points along world -z after a quarter turn about y.
    EXPECT_TRUE(near(s.w.position(s.door), {0, 1.5f, -4.2f}));
}

// Closing in the middle of the opening slide goes back to exactly where the door came from:
// the base is the running tween's target, not where the door is now.
TEST(Doors, AReversalMidSlideReturnsToTheClosedPlace) {
    DoorScene s(k_doors + "[blocks.effects]\nversion = \"1\"\n");
    s.w.put(s.door, "Door", door_values(std::nullopt, false, 0, true));
    const world::Transform* t =
        s.w.world.store.get<world::Transform>(*world::entity_by_id(s.w.world, s.door));
    s.w.world.store.insert(*world::entity_by_id(s.w.world, s.door),
                           world::Transform{{1.3f, 1.5f, -2.2f}, t->rotation});
    const Value identity = Value::rotation(0, 0, 0, 1);
    s.w.put(
        s.door, "Tween",
        {Value::vec3(0, 1.5f, -2.2f), identity, Value::vec3(2, 1.5f, -2.2f), Value::boolean(true),
         Value::enumeration(0), Value::number(0), identity, Value::number(0.3),
         Value::enumeration(3), Value::enumeration(0), Value::number(0), Value::list({})});
    EXPECT_EQ(call(s.w.world, "doors", "setOpen", {Value::entity(s.door), Value::boolean(false)}),
              BlockCallResult(Value::boolean(true)));
    s.w.step(k_slide_ticks);
    EXPECT_TRUE(near(s.w.position(s.door), {0, 1.5f, -2.2f}));
}

TEST(Doors, ALockedDoorOpensOnlyForItsOwner) {
    DoorScene s;
    const ScriptId owner = s.w.join(3, 0);
    s.w.put(s.door, "Door", door_values(owner, true, 0, false));
    s.press();
    EXPECT_FALSE(s.open());
    EXPECT_EQ(s.w.take_events("doors"), std::vector<std::string>{"doors.Refused"});
    s.w.put(s.door, "Door", door_values(s.player, true, 0, false));
    s.press();
    EXPECT_TRUE(s.open());
    EXPECT_EQ(s.w.take_events("doors"), std::vector<std::string>{"doors.Opened"});
}

TEST(Doors, WithAutoOffAPressOnlyAsksAndScriptsDecide) {
    DoorScene s(k_doors + "[blocks.doors.settings]\nauto = false\n");
    s.press();
    EXPECT_FALSE(s.open());
    EXPECT_EQ(s.w.take_events("doors"), std::vector<std::string>{"doors.Requested"});
    EXPECT_EQ(call(s.w.world, "doors", "setOpen", {Value::entity(s.door), Value::boolean(true)}),
              BlockCallResult(Value::boolean(true)));
    const auto opened = s.w.world.events;
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(world::testing::event_name(s.w.world, opened[0]), "Opened");
    EXPECT_EQ(opened[0].payload[0], Value::entity(std::nullopt));
    // Opening an open door changes nothing and raises nothing.
    s.w.world.events.clear();
    EXPECT_EQ(call(s.w.world, "doors", "setOpen", {Value::entity(s.door), Value::boolean(true)}),
              BlockCallResult(Value::boolean(false)));
    EXPECT_TRUE(s.w.world.events.empty());
}

TEST(Doors, CallsReadTheirArgumentsAndLocksNeedNoOwner) {
    DoorScene s;
    const ScriptId wall = s.w.part({5, 1, 5}, {1, 1, 1});
    struct Case {
        const char* function;
        ValueList args;
        BlockCallResult answer;
    };
    const Case cases[] = {
        {"lock",
         {Value::entity(std::nullopt), Value::boolean(true)},
         std::unexpected(std::string("argument 0: expected a door entity"))},
        {"owner",
         {Value::entity(wall)},
         std::unexpected("entity " + std::to_string(wall) + " has no Door")},
        {"buy",
         {Value::entity(wall), Value::entity(s.door)},
         std::unexpected("entity " + std::to_string(wall) + " is not a player")},
        {"buy",
         {Value::entity(s.player), Value::entity(std::nullopt)},
         std::unexpected(std::string("argument 1: expected a door entity"))},
        {"lock", {Value::entity(s.door), Value::boolean(true)}, Value::boolean(true)},
        {"owner", {Value::entity(s.door)}, Value::entity(std::nullopt)},
        {"release", {Value::entity(s.door)}, Value::boolean(true)},
    };
    for (const Case& c : cases) {
        const BlockCallResult got = call(s.w.world, "doors", c.function, c.args);
        EXPECT_EQ(got, c.answer) << c.function << ": " << (got ? "a value" : got.error());
    }
    EXPECT_FALSE(read_record<DoorRecord>(s.w.get(s.door, "Door")).locked);
}

// The currency block's `spend`, as a stand-in bound into this world in place of the block's own
// behaviour: it refuses a player without a `Wallet` or with too few coins and takes the coins
// otherwise. Unbound (`stand_in` false), the block has no behaviour for it at all.
void bind_spend(MechanismWorld& w, bool stand_in = true) {
    for (BlockConfig& config : w.world.blocks) {
        if (config.descriptor.name != "currency") continue;
        for (BlockFunction& f : config.descriptor.functions) {
            if (f.name != "spend") continue;
            f.view = {};
            f.native = {};
            if (!stand_in) continue;
            f.native = [](world::World& world, ValueList args) -> BlockCallResult {
                const auto wallet = world::component_by_name(world.registry, "Wallet");
                const auto player = entity_of(item_at(args, 0));
                const auto values = world::get_component(world, *player, *wallet);
                const std::int64_t n = int_of(item_at(args, 1));
                if (!values || int_of(item_at(*values, 0)) < n) return Value::boolean(false);
                world::set_component(world, *player, *wallet,
                                     {Value::integer(int_of(item_at(*values, 0)) - n)});
                return Value::boolean(true);
            };
        }
    }
}

TEST(Doors, BuyingTakesTheCoinsOnceAndLeavingFreesTheDoors) {
    DoorScene s;
    // Without the currency block's behaviour no purchase can happen.
    bind_spend(s.w, false);
    EXPECT_EQ(call(s.w.world, "doors", "buy", {Value::entity(s.player), Value::entity(s.door)}),
              BlockCallResult(Value::boolean(false)));
    bind_spend(s.w);
    const ScriptId poor = s.w.join(3, 0);
    s.w.put(s.door, "Door", door_values(std::nullopt, false, 0, false));
    EXPECT_EQ(call(s.w.world, "doors", "buy", {Value::entity(poor), Value::entity(s.door)}),
              BlockCallResult(Value::boolean(false)));  // no wallet, even for price 0
    s.w.put(poor, "Wallet", {Value::integer(0)});
    EXPECT_EQ(call(s.w.world, "doors", "buy", {Value::entity(poor), Value::entity(s.door)}),
              BlockCallResult(Value::boolean(true)));
    EXPECT_EQ(call(s.w.world, "doors", "buy", {Value::entity(poor), Value::entity(s.door)}),
              BlockCallResult(Value::boolean(false)));  // owned already
    std::vector<ValueList> bought;
    for (const BlockEvent& e : s.w.world.events) {
        if (world::testing::of_block(s.w.world, e, "doors")) bought.push_back(e.payload);
    }
    EXPECT_EQ(bought, (std::vector<ValueList>{{Value::entity(poor), Value::entity(s.door)}}));

    const ScriptId second = s.w.part({-6, 1.5f, -2}, {2, 3, 0.2f});
    s.w.put(second, "Door", door_values(std::nullopt, false, 50, false));
    s.w.put(s.player, "Wallet", {Value::integer(80)});
    EXPECT_EQ(call(s.w.world, "doors", "buy", {Value::entity(s.player), Value::entity(second)}),
              BlockCallResult(Value::boolean(true)));
    EXPECT_EQ(int_of(item_at(s.w.get(s.player, "Wallet"), 0)), 30);
    EXPECT_EQ(call(s.w.world, "doors", "lock", {Value::entity(second), Value::boolean(true)}),
              BlockCallResult(Value::boolean(true)));

    world::leave_player(s.w.world, s.w.key_of(s.player));
    EXPECT_EQ(s.w.get(second, "Door"), door_values(std::nullopt, false, 50, false));
    EXPECT_EQ(read_record<DoorRecord>(s.w.get(s.door, "Door")).owner, poor);
}

// Without a stand-in the currency block's own `spend` takes the price.
TEST(Doors, BuyingPaysThroughTheCurrencyBlocksOwnSpend) {
    DoorScene s;
    const ScriptId door = s.w.part({-6, 1.5f, -2}, {2, 3, 0.2f});
    s.w.put(door, "Door", door_values(std::nullopt, false, 50, false));
    const ScriptId poor = s.w.join(3, 0);
    s.w.put(s.player, "Wallet", {Value::integer(80)});
    s.w.put(poor, "Wallet", {Value::integer(10)});
    EXPECT_EQ(call(s.w.world, "doors", "buy", {Value::entity(poor), Value::entity(door)}),
              BlockCallResult(Value::boolean(false)));
    EXPECT_EQ(int_of(item_at(s.w.get(poor, "Wallet"), 0)), 10);
    EXPECT_EQ(call(s.w.world, "doors", "buy", {Value::entity(s.player), Value::entity(door)}),
              BlockCallResult(Value::boolean(true)));
    EXPECT_EQ(int_of(item_at(s.w.get(s.player, "Wallet"), 0)), 30);
    EXPECT_EQ(read_record<DoorRecord>(s.w.get(door, "Door")).owner, s.player);
}

}  // namespace
}  // namespace morva::blocks
