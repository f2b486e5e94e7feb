// A 2D game's character sprites: setCharacter's checks in order, the game's own character with
// its settings, stock references completed for the view, and the client guard.

#include "morva/morva-world/kits/avatar.h"

#include <gtest/gtest.h>

#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/move_settings.h"
#include "morva/morva-world/kits/kits.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/tests/core_world.h"

namespace morva::world {
namespace {

using namespace testing;

ValueList& avatar_settings(World& world) {
    for (BlockConfig& b : world.blocks) {
        if (b.descriptor.name == "avatar") return b.settings;
    }
    std::abort();
}

ValueList sprite_of(const World& world, ScriptId id) {
    return *get_component(world, id, *component_by_name(world.registry, "Sprite"));
}

TEST(Avatar, SetCharacterChecksThenBuildsTheSprite) {
    World world = core_world();
    ScriptId p = join_player_entity(world, "ann")->second;
    ScriptId thing = spawn(world, 50);
    auto call = [&](ValueList args) { return set_character(world, std::move(args)); };
    EXPECT_EQ(call({I(1)}).error(), "avatar.setCharacter: expected a player");
    EXPECT_EQ(call({Value::entity(thing), S("x")}).error(),
              "avatar.setCharacter: entity 50 isn't a player");
    EXPECT_EQ(call({Value::entity(p), S("x")}).error(),
              "avatar.setCharacter: only a 2D game's players are characters (set `view` in "
              "tovlen.toml)");

    ASSERT_FALSE(install_kit_slots(world, {{"2d", blocks::live_kits().front().hooks()}}));
    insert_view(world, dravo::package::ViewKind::two_d_side);
    ASSERT_TRUE(call_block_function(world, "avatar", "setCharacter",
                                    std::vector<Value>{Value::entity(p), S("stock:hero_mage")}));
    ValueList s = sprite_of(world, p);
    EXPECT_EQ(s[0], S("stock:hero_mage/side"));
    EXPECT_EQ(s[10], E(1));  // facing the camera
    insert_view(world, dravo::package::ViewKind::two_d_top);
    ASSERT_TRUE(call({Value::entity(p), S("  stock:hero_mage  ")}));
    EXPECT_EQ(sprite_of(world, p)[0], S("stock:hero_mage/top"));

    // Blank, missing or non-text: the game's own character with its settings (read once per
    // world, so its contexts are found anew after each change, as a new world's would be).
    ValueList& a = avatar_settings(world);
    a[1] = S("images/hero.png");
    a[2] = L({I(32), I(48)});
    a[3] = L({S("walk 0,1")});
    a[4] = F(64);
    a[5] = L({});
    ASSERT_TRUE(resolve_block_contexts(world));
    for (ValueList args : {ValueList{Value::entity(p), S("   ")}, ValueList{Value::entity(p)},
                           ValueList{Value::entity(p), I(3)}}) {
        ASSERT_TRUE(call(args));
        s = sprite_of(world, p);
        EXPECT_EQ(s[0], S("images/hero.png"));
        EXPECT_EQ(s[1], L({I(32), I(48)}));
        EXPECT_EQ(s[2], L({S("walk 0,1")}));
        EXPECT_EQ(s[7], F(64));
        EXPECT_EQ(s[6], L({}));  // an empty pivot is left out
    }
    a[1] = S("");
    ASSERT_TRUE(resolve_block_contexts(world));
    ASSERT_TRUE(call({Value::entity(p), S("")}));
    EXPECT_EQ(sprite_of(world, p)[0], S("stock:hero_fox/top"));
    // No `character` setting: the default character is still the game's own, with its frame.
    EXPECT_EQ(sprite_of(world, p)[1], L({I(32), I(48)}));

    world.mirror = true;
    EXPECT_EQ(call({Value::entity(p), S("x")}).error(),
              fmt::format("avatar.setCharacter: entity {} is the server's; a client script "
                          "changes only sprites it spawned",
                          p));
    ScriptId mine = spawn(world, mirror_id_base + 1);
    world.store.insert(*entity_by_id(world, mine), Player{});
    ASSERT_TRUE(call({Value::entity(mine), S("images/me.png")}));
    EXPECT_EQ(sprite_of(world, mine)[0], S("images/me.png"));
}

// The game's own character is the chosen text equal to the `character` setting as written: a
// blank text or that very text brings the game's frame settings; another text, or the same one
// with spaces around it, is a character of its own.
TEST(Avatar, TheGamesOwnCharacterBringsItsFrameSettings) {
    World world = core_world();
    ScriptId p = join_player_entity(world, "ann")->second;
    ASSERT_FALSE(install_kit_slots(world, {{"2d", blocks::live_kits().front().hooks()}}));
    insert_view(world, dravo::package::ViewKind::two_d_side);
    ValueList& a = avatar_settings(world);
    a[1] = S("stock:hero_fox");
    a[2] = L({I(24), I(24)});
    a[3] = L({S("run 0,1")});
    a[4] = F(40);
    a[5] = L({F(0.5), F(0)});
    ASSERT_TRUE(resolve_block_contexts(world));
    ValueList plain;  // the Sprite kind's defaults
    for (const FieldDef& f :
         world.registry.kinds[*component_by_name(world.registry, "Sprite")].fields) {
        plain.push_back(f.default_value);
    }

    struct Case {
        std::optional<std::string> text;
        const char* image;
        bool own;
    };
    for (const Case& c : std::vector<Case>{{std::nullopt, "stock:hero_fox/side", true},
                                           {"", "stock:hero_fox/side", true},
                                           {"stock:hero_fox", "stock:hero_fox/side", true},
                                           {"  stock:hero_fox ", "stock:hero_fox/side", false},
                                           {"stock:hero_mage", "stock:hero_mage/side", false}}) {
        SCOPED_TRACE(c.text.value_or("nil"));
        ValueList args{Value::entity(p)};
        if (c.text) args.push_back(S(*c.text));
        ASSERT_TRUE(set_character(world, args));
        ValueList s = sprite_of(world, p);
        EXPECT_EQ(s[0], S(c.image));
        EXPECT_EQ(s[1], c.own ? L({I(24), I(24)}) : plain[1]);
        EXPECT_EQ(s[2], c.own ? L({S("run 0,1")}) : plain[2]);
        EXPECT_EQ(s[7], c.own ? F(40) : plain[7]);
        EXPECT_EQ(s[6], c.own ? L({F(0.5), F(0)}) : plain[6]);
    }
}

}  // namespace
}  // namespace morva::world
