/*
 * Checks two linked steps of a live reload: naming how a freshly loaded package differs from the
 * running one, and deciding what the host takes over from it. The comparison is driven by a table
 * of single edits made to a copy of the running package. The takeover is first tried with stub
 * reloaders that fix the outcome, so the host's bookkeeping is tested without running a script,
 * and then with real script sources and with an empty reloader.
 */
#include "dravo/dravo-game/reload_rules.h"

#include <gtest/gtest.h>

#include <cmath>

#include "dravo/dravo-game/tests/game_fixture.h"

namespace dravo::game {
namespace {

using namespace testing;
using Difference = PackageDifference;

// Puts a number inside a block's nested settings. With NAN this matters because NaN never equals
// itself, so a plain `==` over the settings would report an unchanged package as changed.
Package with_setting(double value) {
    Package p = small_package();
    p.manifest.blocks.push_back(
        {"save", DataValue(DataMap{{"away_cap_hours", DataValue(value)}}), 1});
    return p;
}

TEST(ReloadRules, Differences) {
    struct Case {
        const char* name;
        std::function<void(Package&)> edit;
        Difference want;
    };
    const std::vector<Case> cases{
        {"a script only",
         [](Package& p) {
             // Scripts are what a reload can replace, so a script edit counts as no difference and
             // calls for no restart notice.
             p.scripts.push_back({Side::Server, "main", "x"});
         },
         Difference::None},
        {"tick rate", [](Package& p) { p.manifest.tick_hz = 60; }, Difference::Manifest},
        {"relevance radius", [](Package& p) { p.manifest.relevance_radius = 5.0f; },
         Difference::Manifest},
        {"a scene value", [](Package& p) { p.entities[0].components[0].value = DataValue(1.0); },
         Difference::Manifest},
        {"a new image",
         [](Package& p) {
             p.images.push_back({"images/a.png", {1, 2}});
         },
         Difference::Manifest},
        {"a sound's bytes",
         [](Package& p) {
             p.sounds.push_back({"sounds/a.ogg", {}});
         },
         Difference::Manifest},
        {"a map",
         [](Package& p) {
             p.sections["maps"].push_back({"one", DataValue(DataMap{})});
         },
         Difference::Maps},
        {"a map and the manifest",
         [](Package& p) {
             // Only one value can be returned, so when both parts differ Manifest wins over Maps.
             p.sections["maps"].push_back({"one", DataValue(DataMap{})});
             p.manifest.name = "other";
         },
         Difference::Manifest},
        {"settings keys reordered",
         [](Package& p) {
             // Same block name, version, keys and values as the running package, with b before a
             // instead of a before b: order alone has to count as a difference.
             p.manifest.blocks = {
                 {"save", DataValue(DataMap{{"b", DataValue(1.0)}, {"a", DataValue(2.0)}}), 1}};
         },
         Difference::Manifest},
    };
    for (const Case& c : cases) {
        Package running = small_package();
        running.manifest.blocks = {
            {"save", DataValue(DataMap{{"a", DataValue(2.0)}, {"b", DataValue(1.0)}}), 1}};
        // Copied after the blocks are set, so both sides start equal and the case's edit is the
        // only difference.
        Package loaded = running;
        c.edit(loaded);
        EXPECT_EQ(package_difference(running, loaded), c.want) << c.name;
    }
    // An untouched NaN setting is no difference; a changed number is one.
    EXPECT_EQ(package_difference(with_setting(NAN), with_setting(NAN)), Difference::None);
    EXPECT_EQ(package_difference(with_setting(NAN), with_setting(1)), Difference::Manifest);
    // The same NaN rule for a plain float field of the manifest, outside the block settings.
    Package nan_radius = small_package();
    nan_radius.manifest.relevance_radius = NAN;
    EXPECT_EQ(package_difference(nan_radius, nan_radius), Difference::None);
}

// Builds a stub that ignores the host, world and scripts and reports the given kind. Clean carries
// a warning, while Failed and Started each carry an error, so Started stands for a reload that had
// errors yet still replaces the scripts.
ScriptReloader answering(ReloadResult::Kind kind) {
    return [kind](script::ScriptHost&, morva::world::World&, const std::vector<Script>&) {
        ReloadResult result;
        result.kind = kind;
        if (kind == ReloadResult::Kind::Clean)
            result.warnings.push_back("Hp: schema changed, values reset");
        if (kind != ReloadResult::Kind::Clean) result.errors.push_back({"main", "main:1: boom"});
        return result;
    };
}

TEST(ReloadRules, ScriptsReplaceOnlyWhenTheReloadDidNotFail) {
    for (auto kind :
         {ReloadResult::Kind::Failed, ReloadResult::Kind::Started, ReloadResult::Kind::Clean}) {
        GameHost host = build_ok(small_package());
        const auto old_digest = host.bundle_digest;
        Package loaded = small_package();
        loaded.scripts.push_back({Side::Server, "main", "print('new')"});
        // Makes the manifest differ as well, so each outcome must produce the restart notice while
        // the host stays at 30.
        loaded.manifest.tick_hz = 60;
        ReloadResult result = reload_game_scripts(host, std::move(loaded), answering(kind));
        EXPECT_EQ(result.kind, kind);
        const std::string notice =
            "tovlen.toml/scene.json changes need a restart; only scripts were reloaded";
        EXPECT_EQ(host.package.manifest.tick_hz, 30u);
        EXPECT_EQ(host.world.tick_hz, 30u);
        if (kind == ReloadResult::Kind::Failed) {
            EXPECT_TRUE(host.package.scripts.empty());
            EXPECT_EQ(host.bundle_digest, old_digest);
        } else {
            ASSERT_EQ(host.package.scripts.size(), 1u);
            EXPECT_NE(host.bundle_digest, old_digest);
        }
        if (kind == ReloadResult::Kind::Clean) {
            // On a clean reload the notice joins the result's warnings, after those of the
            // reloader; otherwise it goes to the host's lines. It is reported in one of the two
            // places, not both.
            EXPECT_EQ(result.warnings,
                      (std::vector<std::string>{"Hp: schema changed, values reset", notice}));
            EXPECT_TRUE(host.lines.empty());
        } else {
            EXPECT_EQ(host.lines, (std::vector<std::string>{notice}));
        }
    }
}

TEST(ReloadRules, RealScriptReloads) {
    Package original = small_package();
    original.scripts.push_back({Side::Server, "main", "log('one')"});
    GameHost host = build_ok(original);
    const auto old_digest = host.bundle_digest;

    // Only a server script changed: a clean reload with no notice and a new digest.
    Package changed = original;
    changed.scripts[0].source = "log('two')";
    ReloadResult clean = reload_game_scripts(host, changed);
    EXPECT_EQ(clean.kind, ReloadResult::Kind::Clean);
    EXPECT_TRUE(clean.warnings.empty());
    EXPECT_NE(host.bundle_digest, old_digest);
    EXPECT_EQ(host.package.scripts[0].source, "log('two')");

    // A syntax error with a manifest change: failed, old scripts kept, notice on the lines.
    Package broken = changed;
    // `local` needs a variable name after it, so this source fails to compile and none of it runs.
    broken.scripts[0].source = "local = 1";
    broken.manifest.tick_hz = 60;
    // Taken after the first reload, so it belongs to `log('two')`, the state a failed reload must
    // leave in place.
    const auto digest = host.bundle_digest;
    ReloadResult failed = reload_game_scripts(host, broken);
    EXPECT_EQ(failed.kind, ReloadResult::Kind::Failed);
    EXPECT_FALSE(failed.errors.empty());
    EXPECT_EQ(host.bundle_digest, digest);
    EXPECT_EQ(host.package.scripts[0].source, "log('two')");
    EXPECT_EQ(host.lines.back(),
              "tovlen.toml/scene.json changes need a restart; only scripts were reloaded");
}

TEST(ReloadRules, WithoutAReloaderTheReloadFailsAndTheOldScriptsStay) {
    GameHost host = build_ok(small_package());
    Package loaded = small_package();
    loaded.scripts.push_back({Side::Server, "main", "x"});
    ReloadResult result = reload_game_scripts(host, std::move(loaded), ScriptReloader{});
    EXPECT_EQ(result.kind, ReloadResult::Kind::Failed);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_TRUE(host.package.scripts.empty());
    // The packages differ only in scripts, so even a failed reload adds no restart notice.
    EXPECT_TRUE(host.lines.empty());
}

}  // namespace
}  // namespace dravo::game
