// World.system registrations and the system phase.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dravo/dravo-script/tests/host_fixture.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace dravo::script {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::HostFixture;
namespace schema = morva::schema;
namespace world = morva::world;

// Gives each test the same small world: entities 3, 5 and 7 hold Health with hp ten times their id
// (30, 50, 70), and entity 5 alone also holds Armor, at level 2. The logs, id lists and error
// counts expected below all follow from these numbers, so a change here reaches nearly every test.
struct SystemFixture : HostFixture {
    world::KindIndex health = 0;
    world::KindIndex armor = 0;

    SystemFixture() {
        health = *world::register_component(
            HostFixture::world.registry,
            {"Health",
             {schema::field("hp", schema::FieldType::number(), schema::Value::number(0))}},
            std::nullopt);
        armor = *world::register_component(
            HostFixture::world.registry,
            {"Armor",
             {schema::field("level", schema::FieldType::integer(), schema::Value::integer(0))}},
            std::nullopt);
        // Spawned in the order 7, 3, 5, so a result in ascending order cannot come from spawn
        // order.
        for (world::ScriptId id : {7u, 3u, 5u}) {
            EXPECT_TRUE(world::spawn_with_id(HostFixture::world, id));
            world::set_component(HostFixture::world, id, health,
                                 {schema::Value::number(id * 10.0)});
        }
        world::set_component(HostFixture::world, 5, armor, {schema::Value::integer(2)});
    }
};

TEST(Systems, CallsEachMatchingEntityInIdOrder) {
    SystemFixture f;
    // An empty list from the load means that both scripts' registrations raised no error; without
    // this check a refused system would only show later as missing log lines.
    EXPECT_THAT(f.load({{"main", R"(
        World.system("heal", {"Health"}, function(dt, e, h) log(dt * 30, e, h.hp) h.hp = 0 end)
        World.system("both", {"Health", "Armor"}, function(dt, e, h, a) log(e, h.hp, a.level) end)
    )"}}),
                ElementsAre());
    f.step();
    // The systems run in registration order, and "heal" finishes all its entities before "both"
    // starts. dt is the length of a tick in seconds, 1/30, so dt * 30 logs as 1. "both" still
    // reads hp 50 for entity 5 although "heal" had set its h.hp to 0, because each call gets its
    // own table.
    EXPECT_THAT(f.take_log(), ElementsAre("main: 1 entity 3 30", "main: 1 entity 5 50",
                                          "main: 1 entity 7 70", "main: entity 5 50 2"));
    // The tables were copies.
    EXPECT_EQ(*world::get_component(f.world, 3, f.health),
              schema::ValueList{schema::Value::number(30)});
}

// Calls run one after another in reused coroutines: the calls after one that errors, yields,
// runs out of budget or returns get their own arguments and locals, and nothing of the call
// before (its extra values, a closure's upvalue, its error).
TEST(Systems, EachCallSeesOnlyItsOwnArgumentsAfterAnyCallBefore) {
    struct Case {
        const char* name;
        const char* misbehave;  // what the "bad" system does for entity 3
        std::vector<std::string> log;
        const char* error;  // the one error reported, or none
        // Read only when error is set, so the value in the "returns" row has no effect.
        ScriptErrorKind kind;
    };
    // Entity 3 has no "bad" line in any case, as its call ends before it reaches log. The 0 is the
    // count of extra arguments, which would rise if values of an earlier call were left over, and
    // "fresh" would read "spoilt" if its local were.
    const std::vector<std::string> all_ran = {
        "bad: entity 5 50 0 fresh", "bad: entity 7 70 0 fresh", "good: entity 5 50 2 0 fresh"};
    // Only the overrun also loses the "bad" lines for entities 5 and 7: it stops that script's
    // systems for the rest of the tick, while the "good" script goes on with its own budget.
    const Case cases[] = {
        {"errors", R"(error("no three"))", all_ran, "no three", ScriptErrorKind::Runtime},
        {"yields", "task.wait(1)", all_ran, "system bad: systems cannot yield",
         ScriptErrorKind::Runtime},
        {"overruns",
         "while true do end",
         {"good: entity 5 50 2 0 fresh"},
         "cpu budget exceeded",
         ScriptErrorKind::Timeout},
        {"returns", "local big = {1, 2, 3}; kept = function() return big end; return 1, 2, 3",
         all_ran, nullptr, ScriptErrorKind::Runtime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemFixture f;
        // The misbehaving text is pasted inside the branch for entity 3, after mark is changed, so
        // the call fails with a changed local behind it. "bad" sorts before "good", so its system
        // is registered and run first. The pcall in "good" returns "fresh" as its second value,
        // and an error left from an earlier call would show up there instead.
        f.load({{"bad", std::string(R"(
        local kept
        World.system("bad", {"Health"}, function(dt, e, h, ...)
            local mark = "fresh"
            if e.id == 3 then
                mark = "spoilt"
                )") + c.misbehave +
                            R"(
            end
            log(e, h.hp, select("#", ...), mark)
        end)
    )"},
                {"good", R"(
        World.system("good", {"Health", "Armor"}, function(dt, e, h, a, ...)
            local ok, caught = pcall(function() return "fresh" end)
            log(e, h.hp, a.level, select("#", ...), caught)
        end)
    )"}});
        f.step();
        EXPECT_EQ(f.take_log(), c.log);
        const auto errors = f.take_errors();
        if (c.error == nullptr) {
            EXPECT_THAT(errors, ElementsAre());
            continue;
        }
        // Stops the test when the count is wrong, as errors[0] must exist for the checks that
        // follow.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].script, "bad");
        EXPECT_THAT(errors[0].message, HasSubstr(c.error));
        EXPECT_EQ(errors[0].kind, c.kind);
    }
}

TEST(Systems, YieldingCallbacksFailAndPause) {
    SystemFixture f;
    f.load({{"main", R"(
        World.system("slow", {"Health"}, function() task.wait(1) log("resumed") end)
    )"}});
    f.step();
    auto errors = f.take_errors();
    // One failure for each of the three Health entities, then one more entry that reports the
    // pause. A single failure, as in the "yields" case above, brings no such entry.
    ASSERT_EQ(errors.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(errors[i], (ScriptError{"main", "system slow: systems cannot yield",
                                          ScriptErrorKind::Runtime}));
    }
    EXPECT_EQ(errors[3].kind, ScriptErrorKind::Paused);
    // task.wait(1) would end after 30 ticks, so 40 are enough to show that the stopped coroutines
    // never log "resumed". The empty error list shows that the paused system is not called again
    // either.
    f.step(40);
    EXPECT_THAT(f.take_log(), ElementsAre());
    EXPECT_THAT(f.take_errors(), ElementsAre());
}

// task.wait suspends the coroutine that task.spawn made, not the one running the system, so the
// callback itself returns normally and nothing counts as a yield.
TEST(Systems, SpawnedWaitsInsideACallbackAreAllowed) {
    SystemFixture f;
    f.load({{"main", R"(
        World.system("later", {"Armor"}, function(_, e) task.spawn(function() task.wait() log("later", e) end) end)
    )"}});
    f.step();
    EXPECT_THAT(f.take_log(), ElementsAre());
    f.step();
    // One line, not two: the second step resumes the task from the first call, while the task that
    // the second call spawns is still waiting.
    EXPECT_THAT(f.take_log(), ElementsAre("main: later entity 5"));
    EXPECT_THAT(f.take_errors(), ElementsAre());
}

TEST(Systems, OneOverrunStopsTheScriptsSystemsForTheTick) {
    SystemFixture f;
    f.load({{"main", R"(
        World.system("spin", {"Health"}, function() while true do end end)
        World.system("after", {"Health"}, function() log("after") end)
    )"},
            {"other", R"(
        World.system("calm", {"Health"}, function(_, e) log(e) end)
    )"}});
    f.step();
    EXPECT_THAT(f.take_log(), ElementsAre("other: entity 3", "other: entity 5", "other: entity 7"));
    EXPECT_THAT(f.take_errors(), ElementsAre(ScriptError{"main", "main:2: cpu budget exceeded",
                                                         ScriptErrorKind::Timeout}));
}

TEST(Systems, AnEntityDestroyedByAnEarlierCallIsSkipped) {
    SystemFixture f;
    f.load({{"main", R"(
        World.system("cull", {"Health"}, function(_, e)
            log(e)
            if e.id == 3 then World.destroy(World.query("Armor")[1]) end
        end)
    )"}});
    f.step();
    // The call for entity 3 destroys entity 5, the only Armor holder, before its turn comes. Its
    // turn is passed over without an error, and 7 still follows.
    EXPECT_THAT(f.take_log(), ElementsAre("main: entity 3", "main: entity 7"));
    EXPECT_THAT(f.take_errors(), ElementsAre());
}

TEST(Systems, QueryCopiesTheKindsAndArgsReadEveryKind) {
    SystemFixture f;
    // Health is listed twice, so the checks below also cover a repeated kind: it keeps both
    // places, in the order of the entry, in the descriptors and in the values.
    const SystemEntry entry{"pair", {f.health, f.armor, f.health}, {}, 0};
    const SystemQuery query = system_query(entry, f.world);
    ASSERT_EQ(query.descriptors.size(), 3u);
    EXPECT_EQ(query.descriptors[0].name, "Health");
    EXPECT_EQ(query.descriptors[1].name, "Armor");
    EXPECT_TRUE(schema::field_def_lists_equal(query.descriptors[1].fields,
                                              f.world.registry.kinds[f.armor].fields));
    EXPECT_FALSE(query.descriptors[1].replicated);
    EXPECT_EQ(query.descriptors[2].name, "Health");
    // An entity must hold every listed kind to match, which leaves only 5; with Health alone all
    // three match, in ascending order.
    EXPECT_EQ(query.ids, (std::vector<world::ScriptId>{5}));
    EXPECT_EQ(system_query({"all", {f.health}, {}, 0}, f.world).ids,
              (std::vector<world::ScriptId>{3, 5, 7}));

    SystemArgs args;
    ASSERT_TRUE(system_args(entry.kinds, 5, f.world, args));
    std::vector<schema::ValueList> read;
    // args.values holds pointers, so the lists are copied out before the next system_args call
    // fills the same args again.
    for (const schema::ValueList* values : args.values) read.push_back(*values);
    EXPECT_EQ(read, (std::vector<schema::ValueList>{{schema::Value::number(50)},
                                                    {schema::Value::integer(2)},
                                                    {schema::Value::number(50)}}));
    EXPECT_FALSE(system_args(entry.kinds, 3, f.world, args));   // holds no Armor
    EXPECT_FALSE(system_args(entry.kinds, 99, f.world, args));  // no such entity
    // The same args read the next entity afresh.
    const std::vector<std::uint16_t> health_only{f.health};
    // The args object has been through a three-value read and two refused ones. The size check
    // shows that a new read replaces the old values instead of adding to them.
    ASSERT_TRUE(system_args(health_only, 7, f.world, args));
    ASSERT_EQ(args.values.size(), 1u);
    EXPECT_EQ(*args.values[0], (schema::ValueList{schema::Value::number(70)}));
}

TEST(Systems, RegistrationRefusals) {
    SystemFixture f;
    // pcall turns each refusal into a logged false and message, so the load itself goes on. print
    // is a valid callback, which leaves the component list or the moment of the call as the reason
    // for refusal. The delayed call runs in the first step, after begin_load has cleared the
    // loading flag.
    f.load({{"main", R"(
        log(pcall(World.system, "none", {}, print))
        log(pcall(World.system, "bad", {"Health", "Mana"}, print))
        task.delay(0, function() log(pcall(World.system, "late", {"Health"}, print)) end)
    )"}});
    f.step();
    EXPECT_THAT(
        f.take_log(),
        ElementsAre("main: false World.system none: list at least one component",
                    "main: false World.system bad: unknown component Mana",
                    "main: false World.system: definitions are allowed only while scripts load"));
    // A refused registration leaves no entry behind, not even for "bad", whose first component
    // does exist.
    EXPECT_TRUE(f.host.state->systems.empty());
}

}  // namespace
}  // namespace dravo::script
