// The drag block over ticks of the real world step: pick-ups, targets followed with one `Over`
// per change, drops and cancels, a release that picks up and drops in one tick, the rate of ten
// actions a second, stale `Lifted` marks swept, the `holding` call and the server's check of
// panel slots dropped onto the world.

#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/drag/drag_records.h"
#include "morva/morva-blocks/blocks/drag/live/drag_step.h"
#include "morva/morva-blocks/blocks/drag/reads/drag_reads.h"
#include "morva/morva-blocks/live/tests/mechanism_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/actions/press_layout.h"
#include "morva/morva-world/players/player_mode.h"

namespace morva::blocks {
namespace {

using testing::call;
using testing::MechanismWorld;

DragSettings former_drag_settings(std::span<const Value> settings) {
    DragSettings s;
    if (settings.empty()) return s;
    const bool* play = settings[0].as_bool();
    s.play = play && *play;
    return s;
}

TEST(DragSettingsRead, TheTableReadsAsTheFormerReader) {
    testing::expect_readers_agree(drag_settings_table(), former_drag_settings);
}

const std::string k_drag = "[blocks.drag]\nversion = \"1\"\n[blocks.drag.settings]\nplay = true\n";

struct DragScene {
    explicit DragScene(const std::string& sections = k_drag) : w(sections) {
        w.ground();
        player = w.join();
        box = w.part({0, 0.5f, -3}, {1, 1, 1});
        w.put(box, "Draggable", {Value::string("box")});
        cart = w.part({3, 0.5f, -3}, {1, 1, 1});
        w.put(cart, "DropTarget", {Value::list({Value::string("box")})});
        w.step();
        w.events.clear();
    }
    void drag(ScriptId entity, std::uint8_t phase, std::optional<ScriptId> target = std::nullopt,
              std::optional<std::array<std::int32_t, 3>> held = std::nullopt) {
        world::DragPress d;
        d.dragged = entity;
        d.phase = phase;
        d.drop_target = target;
        d.point = held;
        d.pointer = {100, 200, 300};
        world::ControlInput in;
        in.press = world::drag_press(d);
        w.input(player, in);
        w.step();
    }
    std::vector<std::string> events() { return w.take_events("drag"); }
    MechanismWorld w;
    ScriptId player = 0;
    ScriptId box = 0;
    ScriptId cart = 0;
};

TEST(Drag, AHoldFollowsItsTargetWithOneOverPerChangeAndDrops) {
    DragScene s;
    s.drag(s.box, 0);
    EXPECT_EQ(s.events(), std::vector<std::string>{"drag.PickedUp"});
    EXPECT_EQ(read_record<LiftedRecord>(s.w.get(s.box, "Lifted")).by, s.player);
    for (int i = 0; i < 3; ++i) s.drag(s.box, 0, s.cart);
    EXPECT_EQ(s.events(), std::vector<std::string>{"drag.Over"});
    s.drag(s.box, 0);
    const auto off = s.w.payloads("drag", "Over");
    ASSERT_EQ(off.size(), 1u);
    EXPECT_FALSE(read_record<DragOver>(off[0]).target);
    s.events();
    s.drag(s.box, 1, s.cart);
    const auto dropped = s.w.payloads("drag", "Dropped");
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(read_record<DragOver>(dropped[0]).target, s.cart);
    EXPECT_EQ(read_record<DragOver>(dropped[0]).point.z, 0.3f);
    EXPECT_TRUE(s.w.get(s.box, "Lifted").empty());
    EXPECT_FALSE(drag_holding_of(s.w.world, s.player));
    // A release of a thing not yet held picks it up and drops it in one tick.
    s.events();
    s.drag(s.box, 1);
    EXPECT_EQ(s.events(), (std::vector<std::string>{"drag.PickedUp", "drag.Dropped"}));
}

TEST(Drag, CancelsTargetsOfOtherKindsAndStaleMarks) {
    DragScene s;
    const ScriptId crate = s.w.part({-3, 0.5f, -3}, {1, 1, 1});
    s.w.put(crate, "DropTarget", {Value::list({Value::string("Box")})});
    s.drag(s.box, 0, crate);
    EXPECT_EQ(s.events(), std::vector<std::string>{"drag.PickedUp"});
    // A cancel naming something else changes nothing; naming the held box ends the hold.
    s.drag(s.cart, 2);
    EXPECT_TRUE(drag_holding_of(s.w.world, s.player));
    s.drag(s.box, 2);
    EXPECT_EQ(s.events(), std::vector<std::string>{"drag.Cancelled"});
    // A `Lifted` a script wrote is swept at the end of the step.
    s.w.put(s.cart, "Lifted", {Value::entity(s.player), Value::vec3(1, 1, 1)});
    s.w.step();
    EXPECT_TRUE(s.w.get(s.cart, "Lifted").empty());
    EXPECT_TRUE(s.events().empty());
}

TEST(Drag, TheEleventhActionWithinASecondIsRefused) {
    DragScene s;
    for (int i = 0; i < 5; ++i) {
        s.drag(s.box, 0, s.cart);  // pick-up and Over: two actions
        s.drag(s.box, 2);
    }
    s.events();
    s.drag(s.box, 0);
    EXPECT_TRUE(s.events().empty());
    s.w.step(10);  // a second later
    s.drag(s.box, 0);
    EXPECT_EQ(s.events(), std::vector<std::string>{"drag.PickedUp"});
}

TEST(Drag, TheLiftPointFollowsTheHandClampedTo64Metres) {
    DragScene s;
    s.drag(s.box, 0, std::nullopt, std::array<std::int32_t, 3>{0, 500, -100000 - 3000});
    s.w.step(3);
    const Vec3 at = read_record<LiftedRecord>(s.w.get(s.box, "Lifted")).at;
    EXPECT_NEAR(at.z, -3 - 64, 1e-3f);
    EXPECT_EQ(call(s.w.world, "drag", "holding", {Value::entity(s.player)}),
              BlockCallResult(Value::entity(s.box)));
    EXPECT_EQ(
        call(s.w.world, "drag", "holding", {Value::entity(s.box)}),
        BlockCallResult(std::unexpected("entity " + std::to_string(s.box) + " is not a player")));
}

dravo::net::UiReply world_drop(std::int32_t z_mm, std::optional<std::uint32_t> entity) {
    return dravo::net::ui_reply::Panel{
        "bag", dravo::net::panel_event::DropWorld{"slot1", {0, 0, z_mm}, entity}};
}

TEST(Drag, WorldDropsAreCheckedLikeDrags) {
    DragScene s;
    const auto pass = check_world_drop(s.w.world, s.player, world_drop(-3000, s.box));
    EXPECT_EQ(pass, world_drop(-3000, s.box));
    EXPECT_EQ(check_world_drop(s.w.world, s.player, world_drop(-3000, s.player)),
              world_drop(-3000, std::nullopt));
    EXPECT_EQ(check_world_drop(s.w.world, s.player, world_drop(-500000, std::nullopt)),
              std::nullopt);
    const dravo::net::UiReply close = dravo::net::ui_reply::MenuClose{3};
    EXPECT_EQ(check_world_drop(s.w.world, s.player, close), close);
    DragScene no_play("[blocks.drag]\nversion = \"1\"\n");
    EXPECT_EQ(check_world_drop(no_play.w.world, no_play.player, world_drop(-3000, std::nullopt)),
              std::nullopt);
    world::set_player_mode(s.w.world, s.player, true);
    EXPECT_EQ(check_world_drop(s.w.world, s.player, world_drop(-3000, std::nullopt)), std::nullopt);
}

}  // namespace
}  // namespace morva::blocks
