// The feedback after each snapshot on a mirror world: shots and hits seen once (none shown
// for what was there at the join), their ageing, the kill toasts, the press label and the
// buttons the weapon and build features hide, pickup toasts summed within a second; and the
// held-item use the input frame predicts.

#include "morva/morva-client/feedback.h"

#include <gtest/gtest.h>

#include "morva/morva-client/input/held_use.h"
#include "morva/morva-client/session.h"
#include "morva/morva-client/tests/manifest_world.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/scene/client_ui.h"
#include "morva/morva-world/tests/world_fixture.h"

namespace morva::client {
namespace {

using namespace world;
using namespace world::testing;

// Two weapons (a pistol of 6 rounds at 2 shots a second, a knife), building, pickups, held
// models and the actions the features hide.
const char* manifest_text = R"(name = "Feedback"
engine_api = 1
tick_hz = 30
max_players = 8
[blocks.health]
version = "1"
[blocks.weapons]
version = "1"
[blocks.weapons.settings]
weapons = ["pistol", "knife"]
ammo = [6, 0]
rate = [2, 1]
kinds = ["hitscan", "melee"]
recoil = [3, 0]
[blocks.inventory]
version = "1"
[blocks.build]
version = "1"
[blocks.pickups]
version = "1"
[blocks.stock3d]
version = "1"
[[placeables]]
id = "wall"
[[placeables]]
id = "pole"
rotate = 0
[[items]]
id = "gem"
[[actions]]
id = "reload"
[[actions]]
id = "rotate"
[[actions]]
id = "remove"
)";

struct FeedbackWorld {
    ClientWorld cw{client::testing::mirror_world_from(manifest_text)};
    ScriptId me = 0, bob = 0;
    std::uint32_t tick = 30;
    std::uint64_t now = 1000;

    FeedbackWorld() {
        me = join_player_entity(cw.world, "ann")->second;
        bob = join_player_entity(cw.world, "bob")->second;
        cw.local_player = me;
    }

    void set(ScriptId id, const char* kind_name, ValueList values) {
        const auto k = component_by_name(cw.world.registry, kind_name);
        ASSERT_TRUE(k) << kind_name;
        set_component(cw.world, id, *k, std::move(values));
    }

    void shot(ScriptId by, std::int64_t seq, std::uint16_t kind = 0) {
        set(by, "Shot",
            {I(seq), Value::vec3(0, 1, 0), Value::vec3(0, 0, -1), Value::vec3(0, 1, -9),
             Value::enumeration(kind)});
    }

    void hit(ScriptId by, std::int64_t seq, ScriptId target, bool kill) {
        set(by, "HitConfirm",
            {I(seq), Ent(target), Value::number(10), B(false), B(kill), Value::vec3(1, 2, 3)});
    }

    // One snapshot `ms` after the last.
    void snapshot(std::uint64_t ms = 33) {
        now += ms;
        ++tick;
        client_feedback(cw, tick, 0, now);
    }

    std::vector<std::string> toasts() {
        std::vector<std::string> out;
        for (const auto& t : scene::client_ui(cw.world).toasts) out.push_back(t.text);
        return out;
    }

    bool hidden(const char* id) {
        const auto& h = scene::client_ui(cw.world).hidden_actions;
        return std::count(h.begin(), h.end(), id) == 1;
    }
};

TEST(Feedback, ShotsAndHitsAreSeenOnceAfterTheJoin) {
    FeedbackWorld f;
    f.shot(f.bob, 4);
    f.hit(f.bob, 2, f.me, true);
    f.snapshot();  // there at the join: recorded only
    EXPECT_TRUE(f.cw.feedback.tracers.empty());
    EXPECT_TRUE(f.toasts().empty());

    f.shot(f.bob, 5);
    f.shot(f.me, 1, 1);  // a melee swing of the local player: no tracer, but noted
    f.set(f.me, "Armed", {S("pistol"), I(6), B(false)});
    f.snapshot();
    ASSERT_EQ(f.cw.feedback.tracers.size(), 1u);
    EXPECT_EQ(f.cw.feedback.tracers[0].shooter, f.bob);
    EXPECT_EQ(f.cw.feedback.tracers[0].to, (schema::Vec3{0, 1, -9}));
    ASSERT_TRUE(f.cw.feedback.last_local_shot);
    EXPECT_EQ(f.cw.feedback.last_local_shot->value, 3.0f);
    f.snapshot();  // the same shots again: nothing new
    EXPECT_EQ(f.cw.feedback.tracers.size(), 1u);
    f.snapshot(130);  // a tracer lasts 120 ms
    EXPECT_TRUE(f.cw.feedback.tracers.empty());

    // Hits: the local player's become markers; kills toast with the names, or "someone".
    f.hit(f.me, 1, f.bob, true);
    f.snapshot();
    ASSERT_EQ(f.cw.feedback.hit_markers.size(), 1u);
    EXPECT_EQ(f.cw.feedback.hit_markers[0].victim, f.bob);
    EXPECT_EQ(f.toasts(), (std::vector<std::string>{"Eliminated bob"}));
    f.hit(f.bob, 3, f.me, true);
    f.snapshot();
    EXPECT_EQ(f.toasts().back(), "Eliminated by bob");
    const auto npc = *allocate_script_id(f.cw.world);
    ASSERT_TRUE(spawn_with_id(f.cw.world, npc));
    f.hit(npc, 1, f.me, true);
    f.snapshot(700);
    EXPECT_EQ(f.toasts().back(), "Eliminated by someone");
    EXPECT_EQ(f.cw.feedback.hit_markers.size(), 1u);  // 733 ms old
    f.snapshot(100);
    EXPECT_TRUE(f.cw.feedback.hit_markers.empty());  // a marker lasts 800 ms
}

TEST(Feedback, PressLabelAndHiddenButtons) {
    FeedbackWorld f;
    struct Case {
        const char* what;
        ValueList armed;  // empty: unarmed
        std::optional<std::string> label;
        bool reload_hidden;
    };
    const Case cases[] = {
        {"unarmed", {}, std::nullopt, true},
        {"a full magazine", {S("pistol"), I(6), B(false)}, "Fire", true},
        {"one round spent", {S("pistol"), I(5), B(false)}, "Fire", false},
        {"reloading", {S("pistol"), I(0), B(true)}, "Fire", true},
        {"a knife has no magazine", {S("knife"), I(0), B(false)}, "Swing", true},
        {"an unlisted weapon", {S("bow"), I(1), B(false)}, std::nullopt, true},
    };
    for (const Case& c : cases) {
        const auto armed = component_by_name(f.cw.world.registry, "Armed");
        if (c.armed.empty()) {
            remove_component(f.cw.world, f.me, *armed);
        } else {
            f.set(f.me, "Armed", c.armed);
        }
        f.snapshot();
        EXPECT_EQ(f.cw.feedback.press_label, c.label) << c.what;
        EXPECT_EQ(f.hidden("reload"), c.reload_hidden) << c.what;
    }
    // Building: nothing held hides both build actions; a piece that turns shows "rotate",
    // one that does not hides it; the label is "Place" while a piece is held.
    const auto armed = component_by_name(f.cw.world.registry, "Armed");
    remove_component(f.cw.world, f.me, *armed);
    f.snapshot();
    EXPECT_TRUE(f.hidden("rotate") && f.hidden("remove"));
    f.set(f.me, "Inventory", {L({S("wall"), S("pole")}), L({I(1), I(1)}), I(1), I(0), I(-1)});
    f.snapshot();
    EXPECT_EQ(f.cw.feedback.press_label, "Place");
    EXPECT_EQ(f.cw.build.held_placeable, "wall");
    EXPECT_FALSE(f.hidden("rotate") || f.hidden("remove"));
    f.set(f.me, "Inventory", {L({S("wall"), S("pole")}), L({I(1), I(1)}), I(2), I(0), I(-1)});
    f.snapshot();
    EXPECT_TRUE(f.hidden("rotate"));
    EXPECT_FALSE(f.hidden("remove"));
}

TEST(Feedback, PickupToastsSumWithinASecond) {
    FeedbackWorld f;
    auto pickup = [&](std::int64_t seq, const char* item, std::int64_t count, bool full = false) {
        f.set(f.me, "PickupFeed", {S(item), I(count), I(seq), B(full)});
    };
    pickup(1, "gem", 1);
    f.snapshot();  // there at the join
    EXPECT_TRUE(f.toasts().empty());
    pickup(2, "gem", 2);
    f.snapshot(15);  // tick 32
    pickup(3, "gem", 3);
    f.snapshot(15);  // 1/30 s later: the same toast, summed
    EXPECT_EQ(f.toasts(), (std::vector<std::string>{"+5 Gem"}));
    EXPECT_TRUE(f.cw.noteworthy);
    f.tick += 45;  // 1.5 s later: a toast of its own
    pickup(4, "gem", 1);
    f.snapshot();
    EXPECT_EQ(f.toasts(), (std::vector<std::string>{"+5 Gem", "+1 Gem"}));
    pickup(5, "gem", 1, true);
    f.snapshot();
    EXPECT_EQ(f.toasts().back(), "Bag full");
}

TEST(HeldUse, WeaponsRepeatAndItemsGoOncePerPress) {
    FeedbackWorld f;
    f.cw.world.tick_hz = 30;
    auto frame = [&](std::uint8_t primary, std::uint32_t seq) {
        f.cw.input_history.clear();
        f.cw.acked_seq = seq + 1;  // the use happens at the tick before
        world::ControlInput input;
        input.primary = primary;
        held_item_use(f.cw, input, 30);
        return f.cw.local_use;
    };
    f.set(f.me, "Holding",
          {S("gun"), Value::enumeration(1), Value::number(0), Value::number(0), I(0), B(false)});
    f.set(f.me, "Armed", {S("pistol"), I(6), B(false)});
    // Not before the server confirmed an input.
    f.cw.acked_seq.reset();
    world::ControlInput down;
    down.primary = 1;
    held_item_use(f.cw, down, 30);
    EXPECT_FALSE(f.cw.local_use.present);
    // A pistol at 2 shots a second, held down: a use at 1 s, none 0.3 s later, one at 1.5 s.
    EXPECT_EQ(frame(1, 30).count, 1u);
    EXPECT_EQ(frame(1, 39).count, 1u);
    const LocalUse use = frame(1, 45);
    EXPECT_EQ(use.count, 2u);
    EXPECT_DOUBLE_EQ(use.at, 1.5);
    EXPECT_FLOAT_EQ(use.cooldown, 0.5f);
    // While it reloads nothing is predicted.
    f.set(f.me, "Armed", {S("pistol"), I(0), B(true)});
    EXPECT_EQ(frame(1, 90).count, 2u);
    // An item: one use at the press edge, none while held.
    const auto armed = component_by_name(f.cw.world.registry, "Armed");
    remove_component(f.cw.world, f.me, *armed);
    f.set(f.me, "Inventory", {L({S("gem")}), L({I(1)}), I(1), I(0), I(-1)});
    frame(0, 120);
    EXPECT_EQ(frame(1, 121).count, 3u);
    EXPECT_EQ(frame(1, 150).count, 3u);
    frame(0, 151);
    EXPECT_EQ(frame(1, 152).count, 4u);
}

}  // namespace
}  // namespace morva::client
