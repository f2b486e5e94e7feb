// The optics block over ticks of the real world step: beams from sources onto receivers,
// mirrors with one and two faces, loops, bounce limits, players in the way, beams back onto
// their source, the events and `lit` writes only on change, and the `trace` and `path` calls.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "morva/morva-blocks/blocks/optics/live/optics_trace.h"
#include "morva/morva-blocks/live/tests/mechanism_world.h"
#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {
namespace {

using testing::call;
using testing::MechanismWorld;

// The ending names by index, as the `BeamSource` enum holds them.
const char* const k_endings[] = {"receiver", "blocker", "source", "range", "bounces", "loop"};

schema::Quat yaw_turn(float yaw) { return {0, std::sin(yaw / 2), 0, std::cos(yaw / 2)}; }
const schema::Quat k_back = yaw_turn(std::numbers::pi_v<float>);  // faces +z

ValueList source_values(bool on = true, double range = 50, std::int64_t bounces = 16,
                        bool players = true) {
    return {Value::boolean(on),      Value::number(range),        Value::integer(bounces),
            Value::boolean(players), Value::entity(std::nullopt), Value::enumeration(3),
            Value::list({})};
}

struct OpticsScene {
    OpticsScene() : w("[blocks.optics]\nversion = \"1\"\n") { w.ground(); }
    // A source at (0, 1, z) shooting along -z, with a body of its own unless `bodiless`.
    ScriptId source(float z, ValueList values = source_values(), bool bodiless = false) {
        ScriptId id = 0;
        if (bodiless) {
            id = w.spawn_bare();
            w.world.store.insert(*world::entity_by_id(w.world, id),
                                 world::Transform{{0, 1, z}, schema::Quat{}});
        } else {
            id = w.part({0, 1, z}, {0.3f, 0.3f, 0.3f});
        }
        w.put(id, "BeamSource", std::move(values));
        return id;
    }
    ScriptId receiver(float z) {
        const ScriptId id = w.part({0, 1, z}, {1, 1, 0.2f});
        w.put(id, "Receiver", {Value::boolean(false)});
        return id;
    }
    ScriptId mirror(float z, schema::Quat turn, bool both = false) {
        const ScriptId id = w.part({0, 1, z}, {2, 2, 0.2f}, 0, turn);
        w.put(id, "Mirror", {Value::enumeration(both ? 1 : 0)});
        return id;
    }
    std::string ending(ScriptId source) const {
        const std::uint16_t index =
            read_record<BeamSourceRecord>(w.get(source, "BeamSource")).ending;
        return index < std::size(k_endings) ? k_endings[index] : "?";
    }
    std::optional<ScriptId> lit_receiver(ScriptId source) const {
        return read_record<BeamSourceRecord>(w.get(source, "BeamSource")).receiver;
    }
    bool lit(ScriptId receiver) const {
        return read_record<ReceiverRecord>(w.get(receiver, "Receiver")).lit;
    }
    MechanismWorld w;
};

TEST(Optics, ABeamLightsItsReceiverOnceAndLeavesWhenItMoves) {
    OpticsScene s;
    const ScriptId src = s.source(0);
    const ScriptId rcv = s.receiver(-10);
    s.w.step();
    EXPECT_EQ(s.ending(src), "receiver");
    EXPECT_EQ(s.lit_receiver(src), rcv);
    EXPECT_TRUE(s.lit(rcv));
    EXPECT_EQ(s.w.take_events("optics"),
              (std::vector<std::string>{"optics.Enter", "optics.Changed"}));
    s.w.step(3);
    EXPECT_EQ(s.w.take_events("optics"), std::vector<std::string>{});
    // Out of the beam: Leave, then Changed, and the receiver goes dark in the same tick.
    (void)world::apply_world_op(
        s.w.world,
        world::op::SetField{rcv, *world::component_by_name(s.w.world.registry, "Transform"), 0,
                            Value::vec3(5, 1, -10)});
    s.w.step();
    EXPECT_EQ(s.w.take_events("optics"),
              (std::vector<std::string>{"optics.Leave", "optics.Changed"}));
    EXPECT_FALSE(s.lit(rcv));
    EXPECT_EQ(s.ending(src), "range");
    EXPECT_EQ(read_record<BeamSourceRecord>(s.w.get(src, "BeamSource")).points.size(), 2u);
}

struct EndingCase {
    const char* name;
    bool mirror_faces_source;
    bool two_sided;
    bool source_body;
    std::int64_t bounces;
    bool far_mirror;
    const char* ending;
};

// Mirrors at z = -5 (and z = +5): a face toward the beam reflects it back, the back of a
// one-sided mirror blocks it, two facing mirrors hold it in a loop unless the bounces run out,
// and a beam back at its own body ends at its source.
TEST(Optics, EachEndingOfABeam) {
    const EndingCase cases[] = {
        {"back onto its source", true, false, true, 16, false, "source"},
        {"back of a one-sided mirror", false, false, true, 16, false, "blocker"},
        {"a two-sided mirror's back reflects", false, true, true, 16, false, "source"},
        {"between two mirrors", true, false, false, 16, true, "loop"},
        {"out of bounces", true, false, false, 1, true, "bounces"},
        {"nothing in the way", false, false, false, 16, false, "range"},
    };
    for (const EndingCase& c : cases) {
        OpticsScene s;
        const ScriptId src = s.source(0, source_values(true, 50, c.bounces), !c.source_body);
        if (std::string(c.ending) != "range")
            s.mirror(-5, c.mirror_faces_source ? k_back : schema::Quat{}, c.two_sided);
        if (c.far_mirror) s.mirror(5, schema::Quat{});
        s.w.step();
        EXPECT_EQ(s.ending(src), c.ending) << c.name;
    }
}

TEST(Optics, PlayersStopTheBeamUnlessItPassesThem) {
    for (const bool players : {true, false}) {
        OpticsScene s;
        const ScriptId src = s.source(0, source_values(true, 50, 16, players));
        const ScriptId rcv = s.receiver(-10);
        const ScriptId walker = s.w.join(0, -5);
        s.w.step();
        const auto path = optics_path_call(s.w.world, {Value::entity(src)});
        ASSERT_TRUE(path && *path);
        const Value& record = (*path)->as_list()->front();
        if (players) {
            EXPECT_EQ(s.ending(src), "blocker");
            EXPECT_EQ(entity_of(item_at(*record.as_list(), 3)), walker);
        } else {
            EXPECT_EQ(s.ending(src), "receiver");
            EXPECT_EQ(entity_of(item_at(*record.as_list(), 3)), rcv);
        }
    }
}

TEST(Optics, TraceAndPathCalls) {
    OpticsScene s;
    const ScriptId src = s.source(0, source_values(false));
    const ScriptId rcv = s.receiver(-10);
    s.w.step();
    EXPECT_FALSE(s.lit(rcv));  // switched off
    // `path` gives the beam it would shoot anyway.
    const auto path = call(s.w.world, "optics", "path", {Value::entity(src)});
    ASSERT_TRUE(path && *path);
    ASSERT_EQ((*path)->as_list()->size(), 1u);
    const ValueList& record = *(*path)->as_list()->front().as_list();
    EXPECT_EQ(record[2], Value::enumeration(0));
    EXPECT_EQ(entity_of(&record[3]), rcv);
    EXPECT_NEAR(*record[4].as_float(), 9.9, 0.01);  // to the receiver's face
    // A trace from a script: a zero direction gives the origin twice, out of range, length 0.
    const auto still = call(s.w.world, "optics", "trace",
                            {Value::vec3(1, 2, 3), Value::vec3(0, 0, 0), Value::list({})});
    ASSERT_TRUE(still && *still) << (still ? "nothing" : still.error());
    const ValueList& none = *(*still)->as_list();
    EXPECT_EQ(none[0], Value::list({Value::vec3(1, 2, 3), Value::vec3(1, 2, 3)}));
    EXPECT_EQ(none[2], Value::enumeration(3));
    EXPECT_EQ(none[4], Value::number(0));
    // Ignoring the receiver lets the beam run out of range.
    const ValueList options{Value::number(20), Value::integer(4), Value::list({Value::entity(rcv)}),
                            Value::boolean(true)};
    const auto past =
        call(s.w.world, "optics", "trace",
             {Value::vec3(0, 1, -1), Value::vec3(0, 0, -1), Value::list({Value::list(options)})});
    ASSERT_TRUE(past && *past);
    EXPECT_EQ((*past)->as_list()->at(2), Value::enumeration(3));
    EXPECT_EQ((*past)->as_list()->at(4), Value::number(20));
    // Refusals, counting arguments from 1.
    const float nan = std::nanf("");
    EXPECT_EQ(optics_trace_call(s.w.world,
                                {Value::vec3(nan, 0, 0), Value::vec3(0, 0, -1), Value::list({})}),
              BlockCallResult(std::unexpected(std::string("argument 1: expected a origin"))));
    EXPECT_EQ(optics_trace_call(s.w.world,
                                {Value::vec3(0, 0, 0), Value::vec3(0, nan, -1), Value::list({})}),
              BlockCallResult(std::unexpected(std::string("argument 2: expected a direction"))));
    EXPECT_EQ(optics_path_call(s.w.world, {Value::entity(std::nullopt)}),
              BlockCallResult(std::unexpected(std::string("argument 1: expected an entity"))));
    EXPECT_EQ(call(s.w.world, "optics", "path", {Value::entity(rcv)}),
              BlockCallResult(Value::list({})));
}

TEST(Optics, TheCallsAreServerOnly) {
    MechanismWorld w("[blocks.optics]\nversion = \"1\"\n", true);
    EXPECT_EQ(call(w.world, "optics", "trace",
                   {Value::vec3(0, 0, 0), Value::vec3(0, 0, -1), Value::list({})}),
              BlockCallResult(std::unexpected(std::string("optics.trace is server-only"))));
}

}  // namespace
}  // namespace morva::blocks
