#include "morva/morva-world/package/validate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "dravo/dravo-package/bundle/bundle_reader.h"
#include "dravo/dravo-package/bundle/bundle_writer.h"

namespace morva::world::package {
namespace {

using dravo::package::ActionDef;
using dravo::package::ActionSlot;
using dravo::package::DataValue;
using dravo::package::Issue;
using dravo::package::ItemDef;
using dravo::package::Package;

Package base_package() {
    Package package;
    package.manifest.name = "Game";
    package.manifest.engine_api = 1;
    package.manifest.tick_hz = 30;
    package.manifest.max_players = 8;
    return package;
}

ActionDef action(std::string id, ActionSlot slot = ActionSlot::Button) {
    ActionDef a = dravo::package::new_action(std::move(id));
    a.slot = slot;
    return a;
}

struct Case {
    const char* name;
    std::function<void(Package&)> change;
    /// Expected issues; when empty, the expected warnings.
    Issues issues;
    Issues warnings;
};

TEST(ValidatePackage, StepsGiveTheirIssuesAndWarnings) {
    const std::string entity = "scene.json: entities[0] (\"door\")";
    const Case cases[] = {
        {"sound", [](Package&) {}, {}, {}},
        {"engine_api",
         [](Package& p) { p.manifest.engine_api = 2; },
         {{"tovlen.toml: engine_api", "engine_api must be 1, got 2"}},
         {}},
        {"tick_hz high",
         [](Package& p) { p.manifest.tick_hz = 90; },
         {},
         {{"tovlen.toml: tick_hz", "90 is outside 20..=60, clamped to 60"}}},
        {"tick_hz edges",
         [](Package& p) {
             p.manifest.tick_hz = 20;
             p.manifest.max_players = 128;
         },
         {},
         {}},
        {"max_players zero",
         [](Package& p) { p.manifest.max_players = 0; },
         {},
         {{"tovlen.toml: max_players", "0 is outside 1..=128, clamped to 1"}}},
        {"radius negative",
         [](Package& p) { p.manifest.relevance_radius = -5.0f; },
         {},
         {{"tovlen.toml: relevance_radius",
           "relevance_radius must be a positive number of metres, got -5; ignored"}}},
        {"radius infinite",
         [](Package& p) { p.manifest.relevance_radius = std::numeric_limits<float>::infinity(); },
         {},
         {{"tovlen.toml: relevance_radius",
           "relevance_radius must be a positive number of metres, got inf; ignored"}}},
        {"nine game actions",
         [](Package& p) {
             for (const char* id : {"a", "b", "c", "d", "e", "f", "g", "h", "i"}) {
                 p.manifest.actions.push_back(action(id));
             }
         },
         {{"tovlen.toml: actions", "at most 8 actions, got 9"}},
         {}},
        {"eight and the engine's",
         [](Package& p) {
             for (const char* id :
                  {"a", "b", "c", "d", "e", "f", "g", "h", "jump", "sprint", "crouch"}) {
                 p.manifest.actions.push_back(action(id));
             }
         },
         {},
         {}},
        {"tap slots",
         [](Package& p) {
             p.manifest.actions = {action("a", ActionSlot::LeftTap),
                                   action("b", ActionSlot::LeftTap), action("c"), action("d"),
                                   action("a")};
         },
         {{"tovlen.toml: actions[1]", "b: another action already has left_tap"},
          {"tovlen.toml: actions[4]", "duplicate action id \"a\""}},
         {}},
        {"item icon image missing",
         [](Package& p) {
             ItemDef item = dravo::package::default_item("sword");
             item.icon = "images/sword.png";
             p.manifest.items.push_back(item);
         },
         {{"tovlen.toml: items[0]", "sword: no such image images/sword.png"}},
         {}},
        {"item cooldown and options",
         [](Package& p) {
             ItemDef a = dravo::package::default_item("a");
             a.cooldown = 60000;
             ItemDef b = dravo::package::default_item("b");
             b.cooldown = 60001;
             b.extra = {{"Kind", DataValue("x")},
                        {"trail", DataValue(3.0)},
                        {"kind", DataValue("x")},
                        {"move", DataValue(dravo::package::DataMap{{"speed", DataValue("fast")}})}};
             p.manifest.items = {a, b, a};
         },
         {{"tovlen.toml: items[1].Kind", "unknown key"},
          {"tovlen.toml: items[1].trail", "must be true, false or \"#rrggbb\""},
          {"tovlen.toml: items[1].move.speed", "expected number, got string"},
          // The role-playing keys are checked in every game that writes them.
          {"tovlen.toml: items[1].kind", "must be consumable, weapon, armor, accessory or key"},
          {"tovlen.toml: items[1]", "b: cooldown must be at most 60 seconds"},
          {"tovlen.toml: items[2]", "duplicate item id \"a\""}},
         {}},
        {"tables",
         [](Package& p) {
             p.manifest.tables.push_back({"items", {DataValue(dravo::package::DataMap{})}});
             p.manifest.tables.push_back({"Bad", {}});
             p.manifest.tables.push_back({"zones", {}});
             dravo::package::DataList rows(1025, DataValue(dravo::package::DataMap{}));
             rows[3] = DataValue(1.0);
             p.manifest.tables.push_back({"zones", rows});
         },
         {{"tovlen.toml: items", "items is a manifest key, not a block table"},
          {"tovlen.toml: Bad", "table names must match [a-z0-9_]{1,64}"},
          {"tovlen.toml: zones", "duplicate table [[zones]]"},
          {"tovlen.toml: zones", "1025 rows; at most 1024"},
          {"tovlen.toml: zones[3]", "each row must be a table"}},
         {}},
        {"sounds",
         [](Package& p) {
             p.sounds = {{"sounds/a.ogg", std::vector<std::uint8_t>(204800)},
                         {"sounds/b.ogg", std::vector<std::uint8_t>(204801)},
                         {"sounds/Bad.ogg", {}},
                         {"sounds/a.ogg", {}}};
         },
         {{"sounds/b.ogg", "201 KB; a sound may be at most 200 KB"},
          {"sounds/Bad.ogg", "sound paths must be sounds/<[a-z0-9_]{1,32}>.ogg"},
          {"sounds/a.ogg", "duplicate sound"}},
         {}},
        {"sound total",
         [](Package& p) {
             for (int i = 0; i < 11; ++i) {
                 p.sounds.push_back(
                     {"sounds/s" + std::to_string(i) + ".ogg", std::vector<std::uint8_t>(200000)});
             }
         },
         {{"sounds", "2149 KB of sounds; at most 2048 KB in all"}},
         {}},
        {"images",
         [](Package& p) {
             p.images = {{"images/a.png", {}}, {"images/A.png", {}}, {"images/a.png", {}}};
         },
         {{"images/A.png",
           "image paths must be like images/sprites/fox.png: lowercase letters, digits, _ and - "
           "in each name, at most 4 folders deep"},
          {"images/a.png", "duplicate image"}},
         {}},
        {"scene ids and sprites",
         [](Package& p) {
             auto sprite = [](const char* image) {
                 return dravo::package::SceneComponent{
                     "Sprite", DataValue(dravo::package::DataMap{{"image", DataValue(image)}})};
             };
             p.entities = {{"door", std::nullopt, {sprite("stock:hero_fox/side")}},
                           {"door", std::nullopt, {sprite("images/x.png")}},
                           {"Bad", std::nullopt, {sprite("fox")}}};
         },
         {{"scene.json: entities[1] (\"door\").Sprite.image", "no such image images/x.png"},
          {"scene.json: entities[2] (\"Bad\").Sprite.image",
           "\"fox\" must be a package image like \"images/sprites/fox.png\" or a stock sprite "
           "like \"stock:hero_fox/side\""},
          {"scene.json: entities[1] (\"door\").id",
           "duplicate id \"door\", first used by entities[0]"},
          {"scene.json: entities[2] (\"Bad\").id", "id must match [a-z0-9-]{1,64}"}},
         {}},
        {"quick use",
         [](Package& p) {
             p.manifest.quick_use_off = {"left_1", "top"};
         },
         {{"tovlen.toml: controls.quick_use_off",
           "\"top\" is not a slot; slots are left_1 to left_3 and right_1 to right_3"}},
         {}},
        {"scripts",
         [](Package& p) {
             for (int i = 0; i < 65; ++i) {
                 p.scripts.push_back({dravo::package::Side::Server, "s" + std::to_string(i), ""});
             }
             p.scripts[0].path = "Main";
         },
         {{"server/Main.luau", "script names must match [a-z0-9_]{1,64}.luau"},
          {"scripts", "65 scripts; at most 64"}},
         {}},
        {"lint only",
         [](Package& p) {
             p.manifest.tick_hz = 90;
             p.scripts.push_back({dravo::package::Side::Client, "hud", "Hud.button(x)"});
         },
         {},
         {{"tovlen.toml: tick_hz", "90 is outside 20..=60, clamped to 60"},
          {"client/hud.luau",
           "line 1: Hud.button is retired; declare an [[actions]] entry in tovlen.toml (or "
           "Actions.define) and handle it with Players.onAction on the server; the engine draws "
           "the button or key (api_reference \"controls.actions\")"}}},
        {"issues drop warnings",
         [](Package& p) {
             p.manifest.tick_hz = 90;
             p.manifest.engine_api = 0;
         },
         {{"tovlen.toml: engine_api", "engine_api must be 1, got 0"}},
         {}},
    };
    for (const Case& c : cases) {
        Package package = base_package();
        c.change(package);
        const Validation result = validate_package(package);
        if (!c.issues.empty()) {
            ASSERT_FALSE(result.has_value()) << c.name;
            EXPECT_EQ(result.error(), c.issues) << c.name;
        } else {
            ASSERT_TRUE(result.has_value()) << c.name;
            EXPECT_EQ(*result, c.warnings) << c.name;
        }
    }
}

TEST(ValidateQuickUse, FirstNameThatIsNoSlot) {
    struct Case {
        std::vector<std::string> names;
        std::optional<std::string> offending;
    };
    const Case cases[] = {
        {{}, std::nullopt},
        {{"left_1", "left_2", "left_3", "right_1", "right_2", "right_3"}, std::nullopt},
        {{"left_1", "Right_2"}, "Right_2"},
        {{"top", "left_1", "bottom"}, "top"},
        {{"left_1 "}, "left_1 "},
    };
    for (const Case& c : cases) {
        auto issue = check_quick_use_off(c.names);
        ASSERT_EQ(issue.has_value(), c.offending.has_value());
        if (!issue) continue;
        EXPECT_EQ(*issue, (Issue{"tovlen.toml: controls.quick_use_off",
                                 "\"" + *c.offending +
                                     "\" is not a slot; slots are left_1 to left_3 and right_1 "
                                     "to right_3"}));
    }
}

TEST(ValidateAction, FirstRuleOnly) {
    auto with = [](std::string id, auto change) {
        ActionDef a = action(std::move(id));
        change(a);
        return validate_action(a);
    };
    auto same = [](ActionDef&) {};
    EXPECT_EQ(with("look", same), "\"look\" is a built-in action");
    EXPECT_EQ(with("Jump", same), "action id \"Jump\" must match [a-z_]{1,16}");
    EXPECT_EQ(with("jump", [](ActionDef& a) { a.key = U'w'; }),
              "jump: key must be a lowercase letter other than w, a, s, d and h");
    EXPECT_EQ(with("jump",
                   [](ActionDef& a) {
                       a.key = U'e';
                       a.slot = ActionSlot::Off;
                       a.label = "";
                   }),
              std::nullopt);
    EXPECT_EQ(with("reload", [](ActionDef& a) { a.key = U'e'; }),
              "reload: key must be a lowercase letter other than w, a, s, d, e, f and h");
    EXPECT_EQ(with("reload", [](ActionDef& a) { a.slot = ActionSlot::Off; }),
              "reload: only a built-in can be off; Actions.show hides a game action");
    EXPECT_EQ(with("reload", [](ActionDef& a) { a.label = ""; }),
              "reload: label must be 1 to 24 characters");
    EXPECT_EQ(with("jump", [](ActionDef& a) { a.label = std::string(25, 'x'); }),
              "jump: label must be at most 24 characters");
    EXPECT_EQ(with("reload", [](ActionDef& a) { a.label = "ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ"; }),
              std::nullopt);
    EXPECT_EQ(with("reload", [](ActionDef& a) { a.icon = "Reload"; }),
              "reload: icon must be an icon name like \"reload\"");
    EXPECT_EQ(with("reload", [](ActionDef& a) { a.priority = 0; }),
              "reload: priority must be 1 to 9");
    EXPECT_EQ(with("sprint", [](ActionDef& a) { a.priority = 10; }),
              "sprint: priority must be 1 to 9");
}

TEST(ValidateItem, IconForms) {
    ItemDef item = dravo::package::default_item("sword");
    item.icon = "Sword";
    EXPECT_EQ(
        check_item(item),
        "sword: icon must be an icon name like \"sword\" or an image like \"images/sword.png\"");
    item.icon = "images/sword.png";
    EXPECT_EQ(check_item(item), std::nullopt);
    item.name = "";
    EXPECT_EQ(check_item(item), "sword: name must be 1 to 32 characters");
}

TEST(ValidateLeaves, MediaLimits) {
    EXPECT_EQ(check_image_size(2048, 2048), std::nullopt);
    EXPECT_EQ(check_image_size(2049, 10), "2049x10 pixels; at most 2048x2048");
    EXPECT_EQ(check_image_size(0, 10), "0x10 pixels; at most 2048x2048");
    EXPECT_EQ(check_sample_rate(8000), std::nullopt);
    EXPECT_EQ(check_sample_rate(192001),
              "192001 Hz; a sound's sample rate must be 8000 to 192000 Hz");
    EXPECT_EQ(sound_name("sounds/jump_2.ogg"), "jump_2");
    for (const char* bad : {"sounds/.ogg", "sounds/a/b.ogg", "sounds/a.OGG", "sound/a.ogg",
                            "sounds/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.ogg"}) {
        EXPECT_EQ(sound_name(bad), std::nullopt) << bad;
    }
}

TEST(ValidatePackage, LintWarningsDoNotTravelInABundle) {
    Package package = base_package();
    package.scripts.push_back({dravo::package::Side::Server, "main", "Physics.raycast(a)"});
    ASSERT_TRUE(validate_package(package).has_value());
    EXPECT_EQ(validate_package(package)->size(), 1u);
    auto read =
        dravo::package::read_bundle(dravo::package::write_bundle(package), bundle_read_options());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->scripts, package.scripts);
    package.manifest.engine_api = 2;
    auto refused =
        dravo::package::read_bundle(dravo::package::write_bundle(package), bundle_read_options());
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().issues,
              (Issues{{"tovlen.toml: engine_api", "engine_api must be 1, got 2"}}));
}

}  // namespace
}  // namespace morva::world::package

namespace morva::world::package {
namespace {

TEST(CheckRemoteMessage, NameCountAndFields) {
    using schema::FieldType;
    using schema::Value;
    const RemoteEvent one{"Jump", {{FieldType::number(0, 10), "height", Value::number(1)}}};
    const RemoteEvent two{"Trade",
                          {{FieldType::string(8), "item", Value::string("")},
                           {FieldType::boolean(), "gift", Value::boolean(false)}}};
    EXPECT_EQ(check_remote_message(one, {"Leap", {}}).error(),
              "message Leap checked against event Jump");
    EXPECT_EQ(check_remote_message(one, {"Jump", {Value::number(1), Value::number(2)}}).error(),
              "Jump takes 1 argument, got 2");
    EXPECT_EQ(check_remote_message(two, {"Trade", {}}).error(), "Trade takes 2 arguments, got 0");
    const auto bad = check_remote_message(two, {"Trade", {Value::number(3), Value::boolean(true)}});
    ASSERT_FALSE(bad.has_value());
    EXPECT_TRUE(bad.error().starts_with("Trade.item: ")) << bad.error();
    const auto good = check_remote_message(one, {"Jump", {Value::number(4)}});
    ASSERT_TRUE(good.has_value());
    EXPECT_EQ(good->size(), 1u);
}

}  // namespace
}  // namespace morva::world::package
