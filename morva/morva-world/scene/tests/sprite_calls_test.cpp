// Sprite plays over ticks: plays that end, loop and resume, Finished once per play, stale
// plays dropped, the client guard for client-spawned ids, flips and checks.

#include "morva/morva-world/scene/sprite_calls.h"

#include <gtest/gtest.h>

#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/scene/stock_resources.h"
#include "morva/morva-world/tests/core_world.h"

namespace morva::world::scene {
namespace {

using namespace world::testing;

// A world of the core blocks without physics, with helpers that spawn sprites, call the sprites
// block and step ticks. It runs 40 ticks a second, so times turn into whole ticks: two frames at 8
// a second last 0.25 s, which is 10 ticks. The tests read Sprite fields by index: 3 is the
// animation playing, 4 and 5 the two flips, 12 the speed, 13 the start in seconds and 15 the
// animation to resume.
struct SpriteWorld {
    World world = [] {
        std::vector<BlockConfig> configs;
        for (auto& d : morva::blocks::bound_core_blocks()) {
            configs.push_back(block_config_defaults(std::move(d)));
        }
        auto w = new_world(WorldOptions{.tick_hz = 40}, std::move(configs), nullptr);
        if (!w) std::abort();
        return std::move(*w);
    }();
    KindIndex sprite = *component_by_name(world.registry, "Sprite");

    // An id of 0 asks for the next free one; the mirror case passes its own. Values start from the
    // declared defaults, since set_component gets the whole list, and then the image (index 0) and
    // the animations (index 2) are replaced.
    ScriptId entity(std::vector<std::string> animations, std::string image = "", ScriptId id = 0) {
        if (id == 0) id = *allocate_script_id(world);
        if (!spawn_with_id(world, id)) std::abort();
        ValueList values;
        for (const FieldDef& f : world.registry.kinds[sprite].fields)
            values.push_back(f.default_value);
        ValueList texts;
        for (auto& a : animations) texts.push_back(S(a));
        values[0] = S(std::move(image));
        values[2] = L(std::move(texts));
        set_component(world, id, sprite, std::move(values));
        return id;
    }
    // Returns a copy, so a test that edits the fields has to write them back with set_component.
    // The entity must have a Sprite.
    ValueList fields(ScriptId id) { return *get_component(world, id, sprite); }
    // Goes through the call layer, which refuses arguments outside their declared range; the tests
    // call sprites_play and its siblings directly to get past that.
    BlockCallResult call(std::string_view fn, ValueList args) {
        return call_block_function(world, "sprites", fn, args);
    }
    BlockCallResult play(ScriptId id, std::string name, bool once = false, double speed = 1) {
        return call("play", {Value::entity(id), S(std::move(name)), B(once), F(speed)});
    }
    // One tick: the finish system runs after the tick's physics part.
    void tick() {
        // The tick moves on first, so the systems already see the new time and a play due at tick
        // 50 ends in the step that reaches 50.
        ++world.tick;
        run_block_systems(world, 1);
    }
    // Returns the payloads of the Finished events and clears all the world's events, so a bare
    // call serves to discard what came before.
    std::vector<ValueList> finished() {
        std::vector<ValueList> out;
        for (const auto& e : world.events) {
            if (world.known_events.sprite_finished.matches(e)) out.push_back(e.payload);
        }
        world.events.clear();
        return out;
    }
};

TEST(SpritePlay, OncePlaysResumeAndLoopsNeverFinish) {
    SpriteWorld w;
    ScriptId id = w.entity({"walk 0,1,2,3 @8", "jump 4,5 @8", "hit 6 @8"});
    w.world.tick = 40;  // 1 s
    ASSERT_TRUE(w.play(id, "walk"));
    ValueList f = w.fields(id);
    EXPECT_EQ(f[3], S("walk"));
    EXPECT_EQ(f[14], B(false));
    EXPECT_EQ(f[15], S(""));
    EXPECT_EQ(f[13], F(1.0));
    // A looping play has no end to wait for, so no Pending is left on the entity.
    EXPECT_EQ(w.world.store.get<Pending>(*entity_by_id(w.world, id)), nullptr);

    ASSERT_TRUE(w.play(id, "jump", true));  // ends 0.25 s later, at tick 50
    EXPECT_EQ(w.fields(id)[15], S("walk"));
    w.finished();
    // Nine ticks reach tick 49, one short of the end; the tenth brings the event.
    for (int i = 0; i < 9; ++i) w.tick();
    EXPECT_TRUE(w.finished().empty());
    w.tick();
    EXPECT_EQ(w.finished(), (std::vector<ValueList>{{Value::entity(id), S("jump")}}));
    f = w.fields(id);
    EXPECT_EQ(f[3], S("walk"));
    // The resumed walk starts anew when jump ended, at tick 50 / 40 = 1.25 s, and not at its old
    // start of 1 s.
    EXPECT_EQ(f[13], F(1.25));
    EXPECT_EQ(f[12], F(1.0));
    EXPECT_EQ(f[14], B(false));
    EXPECT_EQ(f[15], S(""));
    // 40 ticks are 1 s, two full rounds of walk's four frames.
    for (int i = 0; i < 40; ++i) w.tick();
    EXPECT_TRUE(w.finished().empty());  // the loop goes on

    // A once play of hit during a once play of jump that interrupted walk keeps walk to resume.
    ASSERT_TRUE(w.play(id, "jump", true, 2));
    ASSERT_TRUE(w.play(id, "hit", true));
    EXPECT_EQ(w.fields(id)[15], S("walk"));
    // Hit lasts one frame, 0.125 s or 5 ticks. The jump it replaced ran at speed 2 and was due at
    // that same tick, so a single event shows that the stale play was dropped.
    for (int i = 0; i < 10; ++i) w.tick();
    EXPECT_EQ(w.finished(), (std::vector<ValueList>{{Value::entity(id), S("hit")}}));
    EXPECT_EQ(w.fields(id)[3], S("walk"));
}

TEST(SpritePlay, NonLoopingHoldsAndARestartDropsTheFirstFinish) {
    SpriteWorld w;
    ScriptId id = w.entity({"die 0,1,2,3 @8 once"});
    ASSERT_TRUE(w.play(id, "die"));
    // The whole play lasts 4 / 8 = 0.5 s, 20 ticks, so this stops halfway.
    for (int i = 0; i < 10; ++i) w.tick();
    ASSERT_TRUE(w.play(id, "die"));  // restarted: the first play's Finished never comes
    w.finished();
    // The first play would have ended 10 ticks into this stretch; the restarted one ends at the
    // twentieth tick, just after it.
    for (int i = 0; i < 19; ++i) w.tick();
    EXPECT_TRUE(w.finished().empty());
    w.tick();
    EXPECT_EQ(w.finished().size(), 1u);
    EXPECT_EQ(w.fields(id)[3], S("die"));  // holds its last frame

    // A start kept at 32-bit precision (as a field write stores numbers) still ends the play.
    w.world.tick = 7;  // 0.175 s has no exact 32-bit form
    ASSERT_TRUE(w.play(id, "die", true));
    ValueList f = w.fields(id);
    // The trip through 32 bits moves the start slightly off 0.175, so a check that needed the
    // exact time would take this play for a stale one.
    f[13] = F(static_cast<double>(static_cast<float>(0.175)));
    set_component(w.world, id, w.sprite, f);
    w.finished();
    for (int i = 0; i < 20; ++i) w.tick();
    EXPECT_EQ(w.finished().size(), 1u);

    // Speeds outside the declared range are refused by the call layer; NaN reaching the
    // function counts as 1.
    ASSERT_TRUE(sprites_play(w.world, {Value::entity(id), S("die"), B(true), F(nan)}));
    EXPECT_EQ(w.fields(id)[12], F(1.0));
}

TEST(SpritePlay, ErrorsGuardFlipAndCheck) {
    SpriteWorld w;
    ScriptId id = w.entity({"idle 0", "walk 1,2"});
    ScriptId bare = *allocate_script_id(w.world);
    spawn_with_id(w.world, bare);
    // This one has a Sprite with an empty animation list, unlike `bare`, which has no Sprite, and
    // the two get different errors.
    ScriptId none = w.entity({});
    struct Case {
        BlockCallResult result;
        std::string error;
    };
    // A number in place of an entity and an id that was never spawned, 99, get the same wording.
    // An unknown animation's error lists the names that would have worked.
    const Case cases[] = {
        {sprites_play(w.world, {F(3)}), "sprites.play: expected an entity"},
        {sprites_flip(w.world, {Value::entity(99)}), "sprites.flip: expected an entity"},
        {sprites_check(w.world, {Value::entity(bare)}),
         fmt::format("sprites.check: entity {} has no Sprite", bare)},
        {sprites_play(w.world, {Value::entity(id), I(3)}),
         "sprites.play: expected an animation's name"},
        {w.play(id, "run"),
         "sprites.play: \"run\" isn't one of the sprite's animations (idle, walk)"},
        {w.play(none, "run"),
         "sprites.play: \"run\" isn't one of the sprite's animations (it has none)"},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.result) << c.error;
        EXPECT_EQ(c.result.error(), c.error);
    }

    ASSERT_TRUE(w.call("flip", {Value::entity(id), B(true), B(false)}));
    EXPECT_EQ(w.fields(id)[4], B(true));
    EXPECT_EQ(w.fields(id)[5], B(false));
    // The integer 1 isn't a boolean and counts as false, so the first flip, on until now, is
    // turned off.
    ASSERT_TRUE(sprites_flip(w.world, {Value::entity(id), I(1), B(true)}));
    EXPECT_EQ(w.fields(id)[4], B(false));
    EXPECT_EQ(w.fields(id)[5], B(true));

    // A mirror world changes only sprites of ids its own scripts spawned.
    w.world.mirror = true;
    // An id above mirror_id_base counts as spawned by the client's own scripts, while `id` came
    // from the normal allocator and belongs to the server.
    ScriptId mine = w.entity({"idle 0"}, "", mirror_id_base + 5);
    EXPECT_EQ(sprites_flip(w.world, {Value::entity(id), B(true), B(true)}).error(),
              fmt::format("sprites.flip: entity {} is the server's; a client script changes only "
                          "sprites it spawned",
                          id));
    ASSERT_TRUE(sprites_flip(w.world, {Value::entity(mine), B(true), B(true)}));
    ASSERT_TRUE(w.play(mine, "idle", true));
    // In a mirror world even a once play leaves no Pending.
    EXPECT_EQ(w.world.store.get<Pending>(*entity_by_id(w.world, mine)), nullptr);
    EXPECT_TRUE(w.call("check", {Value::entity(id)}));  // reading is allowed everywhere
    w.world.mirror = false;

    // Set and name together form the image text, here stock:hero_fox/side; no hero_cat sheet is
    // inserted, so that reference stays unresolved.
    dravo::package::StockImage fox;
    fox.set = "hero_fox";
    fox.name = "side";
    fox.animations = {*dravo::package::parse_animation("walk 0,1")};
    insert_sprite_sheets(w.world, {fox});
    ScriptId lost = w.entity({}, "stock:hero_cat/side");
    ScriptId stock = w.entity({}, "stock:hero_fox/side");
    ValueList f = w.fields(stock);
    // The field is written directly because play refuses a name the sprite doesn't have.
    f[3] = S("run");
    set_component(w.world, stock, w.sprite, f);
    EXPECT_EQ(*w.call("check", {Value::entity(lost)}),
              L({S("image \"stock:hero_cat/side\" isn't in the stock library")}));
    EXPECT_EQ(*w.call("check", {Value::entity(stock)}),
              L({S("playing \"run\" isn't one of the stock sprite's animations")}));
    EXPECT_EQ(*w.call("check", {Value::entity(id)}), L({}));
    // The sprite's own animation list is empty, so walk can come only from the sheet. The call
    // also needs the mirror flag off again, since this id isn't a client's.
    ASSERT_TRUE(w.play(stock, "walk"));  // the sheet's animations play too
    std::vector<std::string> many;
    for (int i = 0; i < 20; ++i) many.push_back("Bad" + std::to_string(i));
    ScriptId messy = w.entity(many);
    // None of the 20 texts is a valid animation, but the list of problems stops at 16.
    EXPECT_EQ((*w.call("check", {Value::entity(messy)}))->as_list()->size(), 16u);
}

}  // namespace
}  // namespace morva::world::scene
