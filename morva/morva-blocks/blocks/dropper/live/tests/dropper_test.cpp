// Droppers, conveyors and collectors over real physics overlaps: drop ticks, the ore limit,
// payment before the ore goes (with its rounding and what the wallet really gained), expiry,
// conveyors turned with their part, an owner leaving, and the three script calls.
#include <gtest/gtest.h>

#include <numbers>

#include "morva/morva-blocks/blocks/currency/live/wallet.h"
#include "morva/morva-blocks/blocks/dropper/dropper_records.h"
#include "morva/morva-blocks/blocks/dropper/dropper_settings.h"
#include "morva/morva-blocks/blocks/dropper/live/dropper_system.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/players/players.h"

namespace morva::blocks {
namespace {

using testing::EconomyWorld;
using testing::error_of;

// Each argument is the body of a settings table, such as "max_ore = 2"; an empty one leaves its
// table out, so the block runs on its defaults.
std::string dropper_blocks(const std::string& settings = "", const std::string& currency = "") {
    std::string text =
        "[blocks.inventory]\nversion = \"1\"\n[blocks.currency]\nversion = \"1\"\n"
        "[blocks.dropper]\nversion = \"1\"\n";
    if (!settings.empty()) text += "[blocks.dropper.settings]\n" + settings + "\n";
    if (!currency.empty()) text += "[blocks.currency.settings]\n" + currency + "\n";
    return text;
}

// The hand-written reader the settings table replaced, kept to check that both read alike.
DropperSettings former_dropper_settings(std::span<const Value> values) {
    // A limit that is missing or no integer reads as 400 and a negative one as 0, so -3 gives 0.
    const Value* max_ore = item_at(values, 1);
    return {float_of(item_at(values, 0), 60),
            max_ore && max_ore->as_int() ? std::max<std::int64_t>(*max_ore->as_int(), 0) : 400};
}

// The table holds both settings to their declared ranges, where the former reader took any
// lifetime and held the ore limit only from below.
TEST(DropperSettingsRead, TheTableReadsAsTheFormerReaderSaveTheDeclaredRanges) {
    testing::expect_readers_agree(dropper_settings_table(), former_dropper_settings,
                                  {"ore_seconds", "max_ore"});
}

// A world where ann has joined, with helpers that place single parts. Component values are given
// by position, so each list must keep the field order of its record.
struct DropperWorld : EconomyWorld {
    explicit DropperWorld(const std::string& blocks = dropper_blocks()) : EconomyWorld(blocks) {
        ann = join();
    }
    ScriptId ann = 0;

    ScriptId dropper(schema::Vec3 at, double every, std::int64_t value = 1,
                     schema::Vec3 size = {1, 1, 1}) {
        return part(at, size,
                    {{"Dropper",
                      {Value::integer(value), Value::number(every), Value::boolean(true),
                       Value::entity(ann)}}});
    }
    // The cube has the size of dropped ore. An owner of none makes loose ore, and born counts as
    // tick 0 unless given.
    ScriptId ore(schema::Vec3 at, std::int64_t value, std::optional<ScriptId> owner,
                 std::int64_t born = 0) {
        return part(at, {0.5f, 0.5f, 0.5f},
                    {{"Ore", {Value::integer(value), Value::entity(owner), Value::integer(born)}}});
    }
    // The plate's top is 0.1 above its centre, so ore centred 0.3 above reaches down to 0.05 and
    // overlaps it.
    ScriptId collector(schema::Vec3 at, double multiplier) {
        return part(at, {2, 0.2f, 2}, {{"Collector", {Value::number(multiplier)}}});
    }
    // Tests index this list, relying on the ore spawned last coming last.
    std::vector<ScriptId> ores() const {
        const world::KindIndex k = kind("Ore");
        return world::query_ids(world, std::span(&k, 1));
    }
    // Sets the tick outright and runs the dropper system alone, so a test can jump to the tick it
    // needs without the ticks between.
    void run_at(std::uint32_t tick) {
        world.tick = tick;
        dropper_system(world);
    }
};

// At 30 ticks a second 2 seconds is 60 ticks and 0.2 seconds is 6; the loop starts at 0 to show
// that nothing drops there.
TEST(Dropper, DropsEveryPeriodNeverOnTickZero) {
    struct Case {
        double every;
        std::vector<std::uint32_t> ticks;
    };
    for (const Case& c :
         {Case{2, {60, 120, 180}},
          Case{0.2, {6,  12,  18,  24,  30,  36,  42,  48,  54,  60,  66,  72,  78,  84,  90,
                     96, 102, 108, 114, 120, 126, 132, 138, 144, 150, 156, 162, 168, 174, 180}}}) {
        DropperWorld w;
        w.dropper({0, 10, 0}, c.every);
        std::vector<std::uint32_t> dropped;
        for (std::uint32_t tick = 0; tick <= 180; ++tick) {
            // Comparing counts works because nothing lowers them here: there is no collector, and
            // 180 ticks is far below the 1800 that ore lasts.
            const std::size_t before = w.ores().size();
            w.run_at(tick);
            if (w.ores().size() > before) dropped.push_back(tick);
        }
        EXPECT_EQ(dropped, c.ticks) << c.every;
    }
}

TEST(Dropper, TheOreSitsBelowTheDropperAndTheLimitHoldsDroppersBack) {
    DropperWorld w(dropper_blocks("max_ore = 2"));
    const ScriptId tall = w.dropper({0, 10, 0}, 2, 3, {1, 2, 1});
    w.dropper({5, 10, 0}, 2);
    // Both droppers are due at tick 60, but one of the two places is taken by this ore placed by
    // hand.
    w.ore({40, 0, 40}, 1, w.ann, 50);
    w.run_at(60);
    const auto ores = w.ores();
    ASSERT_EQ(ores.size(), 2u);  // only the first due dropper
    EXPECT_EQ(*world::position_of(w.world, ores[1]), (schema::Vec3{0, 8.75f, 0}));
    EXPECT_EQ(w.values(ores[1], "Ore"),
              (ValueList{Value::integer(3), Value::entity(w.ann), Value::integer(60)}));
    (void)tall;
}

// The collector pays value × multiplier rounded half away from zero, takes the ore only after
// the coins are paid, and says what the wallet gained.
TEST(Dropper, CollectorsPayBeforeTheOreGoes) {
    DropperWorld w(dropper_blocks("", "max = 10"));
    const ScriptId bob = w.join({5, 0.91f, 0}, "bob");
    w.collector({0, 0, 0}, 1.5);
    const ScriptId five = w.ore({0.3f, 0.3f, 0}, 5, w.ann);
    const ScriptId three = w.ore({-0.3f, 0.3f, 0}, 3, bob);
    const ScriptId loose = w.ore({0, 0.3f, 0.3f}, 9, std::nullopt);
    w.run_at(1);
    // ann is paid 5 × 1.5 = 7.5, rounded to 8, and bob 3 × 1.5 = 4.5, rounded to 5; rounding half
    // to even would give bob 4.
    EXPECT_EQ(wallet_balance(w.world, w.ann), 8);
    EXPECT_EQ(wallet_balance(w.world, bob), 5);
    EXPECT_FALSE(world::entity_exists(w.world, five));
    EXPECT_FALSE(world::entity_exists(w.world, three));
    EXPECT_TRUE(world::entity_exists(w.world, loose));
    const auto events = w.events("dropper");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].payload, (ValueList{Value::entity(w.ann), Value::integer(8)}));

    // At 8 of 10, another ore worth 8 (12 coins) pays only the 2 that fit.
    w.world.events.clear();
    w.ore({0.3f, 0.3f, 0}, 8, w.ann);
    w.run_at(2);
    EXPECT_EQ(wallet_balance(w.world, w.ann), 10);
    EXPECT_EQ(w.events("dropper")[0].payload, (ValueList{Value::entity(w.ann), Value::integer(2)}));
}

TEST(Dropper, AFailedPaymentKeepsTheOre) {
    DropperWorld w;
    auto cid = world::join_player_entity(w.world, "cid");  // no Wallet yet
    w.collector({0, 0, 0}, 1);
    // Cid is a joined player, so the branch that destroys a departed owner's ore is not taken; the
    // sale has to stop before both the destroying and the event.
    const ScriptId kept = w.ore({0.3f, 0.3f, 0}, 5, cid->second);
    w.run_at(1);
    EXPECT_TRUE(world::entity_exists(w.world, kept));
    EXPECT_TRUE(w.events("dropper").empty());
}

TEST(Dropper, OreExpiresAfterOreSeconds) {
    DropperWorld w;
    const ScriptId ore = w.ore({40, 0, 40}, 1, w.ann, 100);
    // Its age is 1900 - 100 = 1800, exactly the 60 seconds at 30 ticks a second, and expiry needs
    // more than that.
    w.run_at(1900);
    EXPECT_TRUE(world::entity_exists(w.world, ore));
    w.run_at(1901);
    EXPECT_FALSE(world::entity_exists(w.world, ore));
}

TEST(Dropper, ConveyorsMoveOreAlongTheirTurnedForward) {
    DropperWorld w;
    // Sine and cosine of 45 degrees, half the turn, as a unit quaternion needs.
    const float h = std::sqrt(0.5f);
    // A quarter turn about the vertical axis: forward (0, 0, -1) becomes (-1, 0, 0).
    w.spawn(
        {{"Transform",
          {Value::vec3(0, 0, 0), Value::number(std::numbers::pi / 2), Value::rotation(0, h, 0, h)}},
         {"Part", {Value::enumeration(0), Value::vec3(4, 0.2f, 4)}},
         {"Conveyor", {Value::number(3)}}});
    // This one lies in the same place with the higher id; if it also pushed, the ore would move 9
    // / 30 = 0.3 along -z.
    w.spawn({{"Transform", {Value::vec3(0, 0, 0)}},
             {"Part", {Value::enumeration(0), Value::vec3(4, 0.2f, 4)}},
             {"Conveyor", {Value::number(9)}}});
    const ScriptId ore = w.ore({0, 0.3f, 0}, 1, w.ann);
    w.run_at(1);
    const schema::Vec3 at = *world::position_of(w.world, ore);
    EXPECT_NEAR(at.x, -0.1f, 1e-5);  // once, by the lower id
    EXPECT_NEAR(at.z, 0, 1e-5);
}

TEST(Dropper, AnOwnerLeavingTakesItsOreAndSwitchesItsDroppersOff) {
    DropperWorld w;
    const ScriptId bob = w.join({5, 0.91f, 0}, "bob");
    const ScriptId dropper = w.dropper({0, 10, 0}, 2);
    w.ore({40, 0, 40}, 1, w.ann);
    const ScriptId bobs = w.ore({41, 0, 40}, 1, bob);
    // The system is not run here, so what follows comes from the leave alone, which shows that the
    // hook is wired to it.
    world::leave_player(w.world, world::player_entry(w.world, w.ann)->first);
    EXPECT_FALSE(read_record<DropperRecord>(w.values(dropper, "Dropper")).enabled);
    EXPECT_FALSE(read_record<DropperRecord>(w.values(dropper, "Dropper")).owner);
    EXPECT_EQ(w.ores(), std::vector<ScriptId>{bobs});
}

TEST(Dropper, ScriptCalls) {
    DropperWorld w;
    const ScriptId dropper = w.dropper({0, 10, 0}, 2);
    const ScriptId plain = w.spawn({{"Transform", {}}});
    const Value d = Value::entity(dropper);
    // Values outside the range are held to its ends, 0 and 1000000, and the call still succeeds.
    ASSERT_TRUE(w.call("dropper", "setValue", {d, Value::integer(-5)}));
    EXPECT_EQ(read_record<DropperRecord>(w.values(dropper, "Dropper")).value, 0);
    ASSERT_TRUE(w.call("dropper", "setValue", {d, Value::integer(2000000)}));
    EXPECT_EQ(read_record<DropperRecord>(w.values(dropper, "Dropper")).value, 1000000);
    ASSERT_TRUE(w.call("dropper", "enable", {d}));  // no switch given: off
    EXPECT_FALSE(read_record<DropperRecord>(w.values(dropper, "Dropper")).enabled);
    ASSERT_TRUE(w.call("dropper", "enable", {d, Value::boolean(true)}));
    EXPECT_TRUE(read_record<DropperRecord>(w.values(dropper, "Dropper")).enabled);
    // A claim without a player is valid and clears the owner.
    ASSERT_TRUE(w.call("dropper", "claim", {d, Value::entity(std::nullopt)}));
    EXPECT_FALSE(read_record<DropperRecord>(w.values(dropper, "Dropper")).owner);
    // The arguments are swapped, so an empty entity stands where the dropper belongs and is
    // refused.
    EXPECT_EQ(error_of(w.call("dropper", "claim", {Value::entity(std::nullopt), d})),
              "argument 0: expected a dropper");
    // An existing entity gets a different error, naming its id and the component it lacks.
    EXPECT_EQ(error_of(w.call("dropper", "enable", {Value::entity(plain), Value::boolean(true)})),
              fmt::format("entity {} has no Dropper", plain));
}

}  // namespace
}  // namespace morva::blocks
