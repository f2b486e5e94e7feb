/*
 * Builds game hosts from in-memory packages and checks what comes out: world settings, bundle,
 * warnings, script results and failures. Packages start from `small_package`, directly or through
 * a manifest text, so the floor is entity 0 and an added entity is number 1. Builds that must
 * succeed mostly go through `build_ok`, which aborts the run on an error; those that may fail call
 * `build_game_host` directly and read the error's kind, issues or script errors. `scene_errors` is
 * tested on its own first and then through a build.
 */
#include "dravo/dravo-game/game_host.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "dravo/dravo-game/tests/game_fixture.h"
#include "dravo/dravo-package/bundle/bundle_digest.h"
#include "dravo/dravo-package/bundle/bundle_writer.h"
#include "dravo/dravo-package/values/data_text.h"
#include "dravo/dravo-package/manifest.h"
#include "morva/morva-kit-rpg/world/tile_maps.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/scene/stock_resources.h"

namespace dravo::game {
namespace {

using namespace testing;
using Kind = GameHostError::Kind;

TEST(BuildGameHost, BuildsTheWorldSceneAndBundle) {
    GameHost host = build_ok(small_package());
    EXPECT_EQ(host.world.tick_hz, 30u);
    EXPECT_EQ(host.world.max_players, 16u);
    // 7 is the seed `build_ok` passes to the build.
    EXPECT_EQ(host.world.seed, 7u);
    // The floor is the only scene entity here; the test that adds a lamp beside it expects 2.
    EXPECT_EQ(host.world.script_ids.size(), 1u);
    EXPECT_TRUE(host.inbound.empty());
    EXPECT_TRUE(host.lines.empty());
    // The digest is that of exactly the bytes joining clients receive.
    EXPECT_EQ(host.bundle, dravo::package::package_bundle_bytes(host.package));
    // Hashing `host.bundle` itself is enough, because the check before ties those bytes to the
    // package the host holds.
    EXPECT_EQ(host.bundle_digest, dravo::package::blake3_digest(host.bundle));
}

TEST(BuildGameHost, TheStockImagesBecomeTheWorldsSpriteSheets) {
    // `quiet_sources` would hand over an empty image list, so this test passes a default
    // `BuildSources` to get the real library.
    GameHost host = build_ok(small_package(), BuildSources{});
    auto library = dravo::package::load_stock_images();
    ASSERT_TRUE(library.has_value()) << library.error();
    // Without this check an empty library would let the size comparison below pass as 0 == 0.
    EXPECT_FALSE(library->empty());
    EXPECT_EQ(morva::world::scene::sprite_sheets(host.world).size(), library->size());
}

// A maps folder calls in the rpg kit: the host tells each requirement of the kit that a 3D game
// without the rpg block fails, once; that it loads no map is the folder check's to tell.
TEST(BuildGameHost, TellsTheKitsFailingRequirementsOnce) {
    Package package = small_package();
    package.sections["maps"] = {dravo::package::SectionFile{"town", DataValue(DataMap{})}};
    GameHost host = build_ok(std::move(package));
    std::vector<std::string> told;
    // Warnings about other paths are left out, so they cannot disturb the exact comparison below.
    // Paths under "maps" are gathered although none is expected: one told by the host would show
    // up as an extra entry.
    for (const Issue& warning : host.warnings) {
        if (warning.path.starts_with("tovlen.toml") || warning.path.starts_with("maps")) {
            told.push_back(warning.to_string());
        }
    }
    // Comparing the whole list pins the order too, and a requirement told twice would fail it.
    EXPECT_EQ(told, (std::vector<std::string>{
                        "tovlen.toml: view: the rpg kit needs the \"Maps\" requirement: the view "
                        "\"2d-top\"; without it its maps are not loaded",
                        "tovlen.toml: blocks: the rpg kit needs the \"Database\" requirement: "
                        "the block \"rpg\" ([blocks.rpg]); without it no map event, party or "
                        "battle runs"}));
    // The section does hold "town", but with the view requirement failing the world gets no maps
    // at all.
    EXPECT_EQ(morva::kit_rpg::world_maps(host.world), nullptr);
}

TEST(BuildGameHost, ClampsTheTickRateAndPlayerLimit) {
    struct Case {
        std::uint32_t tick_hz, max_players, want_hz, want_players;
    };
    // A tick rate of 0 becomes 20 and a player limit of 0 becomes 1; 90 and 500 come down to 60
    // and 128; 45 and 8 are in range and stay. The values are set on the manifest directly, so it
    // is the build that bounds them.
    for (const Case& c : {Case{0, 0, 20, 1}, Case{90, 500, 60, 128}, Case{45, 8, 45, 8}}) {
        Package package = small_package();
        package.manifest.tick_hz = c.tick_hz;
        package.manifest.max_players = c.max_players;
        GameHost host = build_ok(std::move(package));
        EXPECT_EQ(host.world.tick_hz, c.want_hz);
        EXPECT_EQ(host.world.max_players, c.want_players);
    }
}

TEST(BuildGameHost, FailuresByKind) {
    struct Case {
        const char* name;
        // Applied to a fresh small package for each case, so one case's edit does not reach the
        // next.
        std::function<void(Package&)> edit;
        Kind kind;
        std::string first_path;
    };
    const std::vector<Case> cases{
        {"unknown block",
         [](Package& p) {
             // Pushed straight into the manifest struct, past the manifest reader, so the build
             // itself has to reject the name.
             p.manifest.blocks.push_back({"no_such_block", DataValue(DataMap{}), 1});
         },
         Kind::Config, "tovlen.toml"},
        {"unknown component",
         [](Package& p) {
             // The floor is already entities[0], hence the index 1 in the expected path.
             p.entities.push_back(entity_at("x", 0, 0, 0, {{"Nope", DataValue(DataMap{})}}));
         },
         Kind::Scene, "scene.json: entities[1] (\"x\").Nope"},
    };
    for (const Case& c : cases) {
        Package package = small_package();
        c.edit(package);
        auto host = build_game_host(std::move(package), {}, 1, quiet_sources());
        // ASSERT leaves the test at once, which keeps the lines below from reading the error of a
        // build that succeeded; the remaining cases then do not run.
        ASSERT_FALSE(host.has_value()) << c.name;
        EXPECT_EQ(host.error().kind, c.kind) << c.name;
        ASSERT_FALSE(host.error().issues.empty()) << c.name;
        // Only the start of the path is compared, so "tovlen.toml" also accepts a longer path into
        // that file.
        EXPECT_TRUE(host.error().issues.front().path.starts_with(c.first_path))
            << c.name << ": " << host.error().issues.front().to_string();
    }
}

TEST(BuildGameHost, BrokenLibrariesAreWarningsInBuildOrder) {
    BuildSources sources;
    sources.stock_images = [] {
        return std::expected<std::vector<dravo::package::StockImage>, std::string>(std::unexpect,
                                                                                   "images broken");
    };
    sources.stock3d = [] {
        return std::expected<std::shared_ptr<const morva::world::scene::StockLibrary>, std::string>(
            std::unexpect, "models broken");
    };
    Package package = small_package();
    GameHost host = build_ok(std::move(package), sources);
    // Further warnings may follow, so only a minimum is asked for; it also guards the two index
    // reads below.
    ASSERT_GE(host.warnings.size(), 2u);
    // Images come before models whatever else is told, and neither broken library stops the build.
    EXPECT_EQ(host.warnings[0], (Issue{"assets/stock2d", "images broken"}));
    EXPECT_EQ(host.warnings[1], (Issue{"assets/stock3d", "models broken"}));
}

TEST(BuildGameHost, ServerScriptsRunAndTheirComponentsTakeTheSceneWrites) {
    Package package = small_package();
    package.scripts.push_back(
        {Side::Server, "main", "World.component('Glow', {power = 1})\nlog('loaded')"});
    package.entities.push_back(
        entity_at("lamp", 0, 0, 0, {{"Glow", DataValue(DataMap{{"power", DataValue(3.0)}})}}));
    // Glow exists only once `main` has run, so this build succeeds only if server scripts run
    // before the scene's components are written; otherwise the lamp would name an unknown
    // component.
    GameHost host = build_ok(std::move(package));
    EXPECT_TRUE(morva::world::component_by_name(host.world.registry, "Glow").has_value());
    EXPECT_EQ(host.lines, (std::vector<std::string>{"main: loaded"}));
    EXPECT_EQ(host.world.script_ids.size(), 2u);
}

TEST(BuildGameHost, AScriptThatFailsFailsTheBuildAsScripts) {
    // The first source does not compile; the second compiles and raises an error when run. With
    // default sources for run failures, both end the build with the same kind.
    for (const char* source : {"local x = = 1", "error('no')"}) {
        Package package = small_package();
        package.scripts.push_back({Side::Server, "main", source});
        auto host = build_game_host(std::move(package), {}, 1, quiet_sources());
        ASSERT_FALSE(host.has_value()) << source;
        EXPECT_EQ(host.error().kind, Kind::Scripts) << source;
        ASSERT_FALSE(host.error().script_errors.empty()) << source;
        EXPECT_EQ(host.error().script_errors[0].script, "main") << source;
    }
}

// A game that pins the chat block and leaves its delivery to the engine gets the delivery
// module run once, as a script of its own; a game whose scripts require it, or take the lines
// themselves, runs only what its scripts ask for.
TEST(BuildGameHost, TheChatBlocksDeliveryRunsOnceUnlessTheGameTakesTheLines) {
    const std::string chat_manifest =
        "name = \"fixture\"\nengine_api = 1\ntick_hz = 30\nmax_players = 16\n\n"
        "[blocks.chat]\nversion = \"1\"\n";
    struct Case {
        const char* what;
        bool chat_block;
        std::vector<Script> scripts;
        std::size_t engine_runs;  ///< scripts named "@std/chat"
        bool chat_say_declared;
        std::size_t chat_say_handlers;
    };
    // An engine run shows up as a script named "@std/chat". When a game script requires the
    // module, directly or through a shared module, that count is 0, yet the event is declared and
    // has its one handler. With `onMessage` neither appears, and a game that declares ChatSay
    // itself has the event without a handler. A script that merely waits does not hold the
    // engine's run back.
    const std::vector<Case> cases{
        {"no script", true, {}, 1, true, 1},
        {"a script that waits", true, {{Side::Server, "main", "task.wait(1) log('later')"}}, 1,
         true, 1},
        {"required", true, {{Side::Server, "main", "require('@std/chat')"}}, 0, true, 1},
        {"required from a shared module",
         true,
         {{Side::Shared, "talk", "require('@std/chat') return {}"},
          {Side::Server, "main", "require('shared/talk')"}},
         0,
         true,
         1},
        {"own handler",
         true,
         {{Side::Server, "main", "require('@blocks/chat').onMessage(function() end)"}},
         0,
         false,
         0},
        {"own event", true, {{Side::Server, "main", "Remote.event('ChatSay', { text = '' })"}},
         0, true, 0},
        {"no chat block", false, {}, 0, false, 0},
    };
    for (const Case& c : cases) {
        Package package = c.chat_block ? package_with_manifest(chat_manifest) : small_package();
        package.scripts = c.scripts;
        GameHost host = build_ok(std::move(package));
        std::size_t runs = 0;
        // The comparison adds 1 for a match and 0 otherwise, so a second run would be counted and
        // fail the test.
        for (const auto& script : host.scripts.scripts) runs += script.name == "@std/chat";
        EXPECT_EQ(runs, c.engine_runs) << c.what;
        const auto& remote = host.scripts.state->remote;
        EXPECT_EQ(remote.events.contains("ChatSay"), c.chat_say_declared) << c.what;
        std::size_t handlers = 0;
        for (const auto& handler : remote.handlers) handlers += handler.event == "ChatSay";
        EXPECT_EQ(handlers, c.chat_say_handlers) << c.what;
        EXPECT_TRUE(host.scripts.errors.empty()) << c.what;
    }
}

// A watched build goes past a script that fails while running and keeps its failure; a
// script that does not compile still fails it.
TEST(BuildGameHost, AWatchedBuildKeepsRunFailuresButNotCompileFailures) {
    for (const char* source : {"local x = = 1", "log('a')\nerror('no')"}) {
        Package package = small_package();
        package.scripts.push_back({Side::Server, "main", source});
        package.scripts.push_back({Side::Server, "other", "log('other ran')"});
        BuildSources sources = quiet_sources();
        // Without this flag the second source would fail the build, as the test before shows.
        sources.keep_run_failures = true;
        auto host = build_game_host(std::move(package), {}, 1, sources);
        // The source's first word tells the cases apart: the one starting with "local" is the one
        // that does not compile.
        if (std::string_view(source).starts_with("local")) {
            ASSERT_FALSE(host.has_value());
            EXPECT_EQ(host.error().kind, Kind::Scripts);
            continue;
        }
        // gtest evaluates the streamed message only when the check fails, so `error()` is not read
        // on a host that was built.
        ASSERT_TRUE(host.has_value()) << host.error().script_errors.size();
        ASSERT_EQ(host->load_failures.size(), 1u);
        EXPECT_EQ(host->load_failures[0].script, "main");
        EXPECT_EQ(host->load_failures[0].kind, dravo::script::ScriptErrorKind::Runtime);
        // The line `main` logged before its error is kept, and `other` still runs after that
        // failure.
        EXPECT_EQ(host->lines, (std::vector<std::string>{"main: a", "other: other ran"}));
    }
}

TEST(SceneErrors, NamesTheClientScriptThatDefinesTheComponent) {
    const std::string unknown = "unknown component \"Glow\"";
    struct Case {
        const char* name;
        std::string source;
        bool rewritten;
    };
    // A match needs the call, the exact name and the same quote on both sides: 'Glowing' and
    // 'Glow" do not count. The search must go on past the unquoted `World.component(Glow)` to find
    // the quoted call after it. A line whose first text is a comment mark is skipped, also when
    // its indent is not ASCII.
    const std::vector<Case> cases{
        {"double quotes", "local G = World.component(\"Glow\", {})\n", true},
        {"single quotes and spaces", "x = World.component  ( 'Glow' , {})\r\n", true},
        {"second occurrence", "World.component(Glow) World.component('Glow')", true},
        {"commented line", "  -- World.component(\"Glow\", {})\n", false},
        {"unicode-indented comment", "\xE2\x80\x83-- World.component('Glow')", false},
        {"mixed quotes", "World.component('Glow\")\n", false},
        {"longer name", "World.component('Glowing')\n", false},
        {"no call", "print('Glow')\n", false},
    };
    for (const Case& c : cases) {
        // The server script's own call prompts no rewrite: rows without a matching client call
        // keep their message although `main` has one.
        std::vector<Script> scripts{{Side::Server, "main", "World.component('Glow')"},
                                    {Side::Client, "ui", c.source}};
        Issues out = scene_errors({{"scene.json: entities[0]", unknown}}, scripts);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].path, "scene.json: entities[0]") << c.name;
        if (c.rewritten) {
            EXPECT_EQ(out[0].message,
                      "component Glow is defined only by client script client/ui.luau; scene "
                      "components must come from blocks, server or shared scripts")
                << c.name;
        } else {
            EXPECT_EQ(out[0].message, unknown) << c.name;
        }
    }
    // Messages that do not qualify stay, and without scripts nothing is read.
    std::vector<Script> client{{Side::Client, "ui", "World.component('')"}};
    // The message stops at its opening quote, which must not pass for the closing one too; the
    // client script defines an empty name that such a reading could match.
    EXPECT_EQ(scene_errors({{"p", "unknown component \""}}, client)[0].message,
              "unknown component \"");
    // Here a name follows but the closing quote is absent, so the message stays as it is.
    EXPECT_EQ(scene_errors({{"p", "unknown component \"Glow"}}, client)[0].message,
              "unknown component \"Glow");
    EXPECT_EQ(scene_errors({{"p", unknown}}, {})[0].message, unknown);
}

TEST(BuildGameHost, ASceneComponentOnlyAClientScriptDefinesFailsWithTheRewrite) {
    Package package = small_package();
    package.scripts.push_back({Side::Client, "glow", "local Glow = World.component(\"Glow\", {})"});
    package.entities.push_back(entity_at("lamp", 0, 0, 0, {{"Glow", DataValue(DataMap{})}}));
    auto host = build_game_host(std::move(package), {}, 1, quiet_sources());
    ASSERT_FALSE(host.has_value());
    EXPECT_EQ(host.error().kind, Kind::Scene);
    ASSERT_FALSE(host.error().issues.empty());
    // The path is made from the script's side and name: the client script "glow" becomes
    // client/glow.luau.
    EXPECT_EQ(host.error().issues[0].message,
              "component Glow is defined only by client script client/glow.luau; scene components "
              "must come from blocks, server or shared scripts");
}

// The small package with a tutorial of one step read from manifest text.
Package tutorial_package(const std::string& until, const std::string& point) {
    // Both values are pasted between TOML quotes without escaping, so they must hold no quote or
    // backslash.
    const std::string text = fmt::format(
        "name = \"fixture\"\nengine_api = 1\ntick_hz = 30\nmax_players = 16\n"
        "[blocks.tutorial]\nversion = \"1\"\n"
        "[[tutorial]]\nid = \"intro\"\n"
        "[[tutorial_steps]]\ntutorial = \"intro\"\ntext = \"Go\"\nuntil = \"{}\"\npoint = \"{}\"\n",
        until, point);
    // A text the manifest reader rejects aborts here, so the bad targets used below must pass
    // reading and be caught by the build.
    return package_with_manifest(text);
}

TEST(BuildGameHost, TheBlocksUseOfTheSceneAndTheTutorialsActionsAreChecked) {
    struct Case {
        const char* name;
        std::string until, point;
        std::string problem;  // empty: the build succeeds; else the first issue's start
    };
    // Each failing row has one bad target, so the first issue must name the field that holds it:
    // `until` for "fly", `point` for "dive" and "nowhere".
    const Case cases[] = {
        {"built-in action, scene entity", "action:jump", "entity:floor", ""},
        {"a condition on an action the game lacks", "action:fly", "",
         "tovlen.toml: tutorial_steps[0].until: \"fly\" is no action of this game; it has "},
        {"a pointer at an action the game lacks", "seconds:2", "action:dive",
         "tovlen.toml: tutorial_steps[0].point: \"dive\" is no action of this game; it has "},
        {"a pointer at no scene entity", "action:jump", "entity:nowhere",
         "tovlen.toml: tutorial_steps[0].point: \"nowhere\" is no scene entity's id"},
    };
    for (const Case& c : cases) {
        auto host = build_game_host(tutorial_package(c.until, c.point), {}, 1, quiet_sources());
        if (c.problem.empty()) {
            EXPECT_TRUE(host.has_value())
                << c.name << ": " << host.error().issues.front().to_string();
            continue;
        }
        ASSERT_FALSE(host.has_value()) << c.name;
        // The kind is Scene although the issue's path points into tovlen.toml, unlike an unknown
        // block there, which gives Config.
        EXPECT_EQ(host.error().kind, Kind::Scene) << c.name;
        ASSERT_FALSE(host.error().issues.empty()) << c.name;
        const std::string first = host.error().issues.front().to_string();
        EXPECT_TRUE(first.starts_with(c.problem)) << c.name << ": " << first;
        // Messages about an action end with the actions the game does have; the one about a
        // missing entity carries no such list, so it is passed over.
        if (c.problem.find("no action") != std::string::npos) {
            EXPECT_TRUE(first.ends_with("jump, primary, interact")) << first;
        }
    }
}

}  // namespace
}  // namespace dravo::game
