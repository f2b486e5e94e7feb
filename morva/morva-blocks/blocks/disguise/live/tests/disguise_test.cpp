// The disguise block over ticks: a routed press of a player on the right team disguises it as
// the aimed part's shape, `auto` off and other teams change nothing, and `clear` or a script's
// write and removal go through the `Disguise` kind's own operations.
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/disguise/disguise_settings.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/live/tests/mechanism_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"

namespace morva::blocks {
namespace {

using testing::call;
using testing::MechanismWorld;

const std::string k_disguise =
    "[blocks.teams]\nversion = \"1\"\n[blocks.disguise]\nversion = \"1\"\n";

struct DisguiseScene {
    explicit DisguiseScene(const std::string& more = "") : w(k_disguise + more) {
        w.ground();
        player = w.join();
        barrel = w.part({0, 1.5f, -2}, {1, 1, 1});
        w.put(barrel, "Disguisable", {Value::enumeration(2)});
        w.put(player, "Team", {Value::string("hiders")});
        w.aim(player, {0, 1.5f, -2});
        w.step();
        w.events.clear();
    }
    void press() {
        w.press(player, {0, 1.5f, -2});
        w.step();
        w.aim(player, {0, 1.5f, -2});
        w.step();
    }
    MechanismWorld w;
    ScriptId player = 0;
    ScriptId barrel = 0;
};

TEST(Disguise, APressDisguisesAndClearRestores) {
    DisguiseScene s;
    s.press();
    EXPECT_EQ(s.w.get(s.player, "Disguise"), (ValueList{Value::enumeration(2)}));
    const auto disguised = s.w.payloads("disguise", "Disguised");
    ASSERT_EQ(disguised.size(), 1u);
    EXPECT_EQ(disguised[0][1], Value::enumeration(2));

    s.w.events.clear();
    EXPECT_TRUE(call(s.w.world, "disguise", "clear", {Value::entity(s.player)}));
    EXPECT_TRUE(s.w.get(s.player, "Disguise").empty());
    EXPECT_EQ(s.w.world.events.size(), 1u);
    EXPECT_TRUE(world::find_block_event(s.w.world.blocks, "disguise", "Cleared")
                    .matches(s.w.world.events.front()));
    s.w.world.events.clear();
    EXPECT_TRUE(call(s.w.world, "disguise", "clear", {Value::entity(s.player)}));
    EXPECT_TRUE(s.w.world.events.empty()) << "no disguise: no event";
    EXPECT_EQ(call(s.w.world, "disguise", "clear", {Value::entity(s.barrel)}).error(),
              "entity " + std::to_string(s.barrel) + " is not a player");

    // A script's write and removal go through the kind's own operations, with no event.
    s.w.put(s.player, "Disguise", {Value::enumeration(1)});
    EXPECT_EQ(s.w.get(s.player, "Disguise"), (ValueList{Value::enumeration(1)}));
    const auto kind = world::component_by_name(s.w.world.registry, "Disguise");
    ASSERT_TRUE(world::apply_world_op(s.w.world, world::op::RemoveComponent{s.player, *kind}));
    EXPECT_TRUE(s.w.get(s.player, "Disguise").empty());
    EXPECT_TRUE(s.w.world.events.empty());
}

TEST(Disguise, AutoOffAndOtherTeamsChangeNothing) {
    DisguiseScene off("[blocks.disguise.settings]\nauto = false\n");
    off.press();
    EXPECT_TRUE(off.w.get(off.player, "Disguise").empty());

    DisguiseScene seeker;
    seeker.w.put(seeker.player, "Team", {Value::string("seekers")});
    seeker.press();
    EXPECT_TRUE(seeker.w.get(seeker.player, "Disguise").empty());
}

// The hand-written reader the settings table replaced, kept to check that both read alike.
DisguiseSettings former_disguise_settings(std::span<const Value> v) {
    DisguiseSettings out{3.0f, "", true};
    if (const Value* r = item_at(v, 0); r && r->as_float())
        out.range = static_cast<float>(*r->as_float());
    out.team = std::string(text_of(item_at(v, 1)));
    if (const Value* a = item_at(v, 2); a && a->as_bool()) out.auto_disguise = *a->as_bool();
    return out;
}

// The table holds the reach to its declared range and gives the declared team for a missing
// text, where the former reader took any reach and the empty text.
TEST(Disguise, TheTableReadsAsTheFormerReaderSaveTheDeclaredRanges) {
    // "" names the cases of whole lists: with every value missing they differ too.
    testing::expect_readers_agree(disguise_settings_table(), former_disguise_settings,
                                  {"range", "team", ""});
}

}  // namespace
}  // namespace morva::blocks
