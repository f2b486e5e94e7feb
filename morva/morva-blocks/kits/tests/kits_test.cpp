/*
 * Checks how a package's view, block pins and folders select kits, how lookups over a list of kits
 * are settled, and how the selected kits are installed into a world. Some tests run on the
 * built-in kits; others build small kits whose callbacks return their own name, a fixed claim or a
 * fixed warning, so a result shows which kit gave it. Order matters throughout: kits answer,
 * install and warn in list order, and one install test logs its callbacks to compare their
 * sequence.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "morva/morva-blocks/kits/kit_dispatch.h"
#include "morva/morva-blocks/kits/package_kits.h"

namespace morva::blocks {
namespace {

using dravo::package::BlockPin;
using dravo::package::DataMap;
using dravo::package::Issue;
using dravo::package::Issues;
using dravo::package::Package;
using dravo::package::SectionFile;
using dravo::package::ViewKind;

// Any storage stands in for the world: these kits only hand it on.
world::World& stand_in_world() {
    alignas(std::max_align_t) static unsigned char storage[64] = {};
    return *reinterpret_cast<world::World*>(storage);
}

std::vector<std::string> kit_names(const std::vector<const GenreKit*>& kits) {
    std::vector<std::string> out;
    for (const GenreKit* k : kits) out.push_back(k->name);
    return out;
}

TEST(BuiltinKitsTest, SelectionByViewPinsAndFolders) {
    EXPECT_EQ(kit_names(package_kits(Package{}, {})), std::vector<std::string>{});
    Package side;
    side.manifest.view = ViewKind::two_d_side;
    side.manifest.blocks.push_back(BlockPin{"rpg", DataMap{}, 1});
    // The side view selects "2d" and the pin selects "rpg".
    EXPECT_EQ(kit_names(package_kits(side, {})), (std::vector<std::string>{"2d", "rpg"}));

    Package maps;
    EXPECT_TRUE(package_kit_folders(maps).empty());
    // A section without files counts like a missing one; it takes a file in it to make the folder
    // count.
    maps.sections["maps"] = {};
    EXPECT_TRUE(package_kit_folders(maps).empty());
    maps.sections["maps"].push_back(SectionFile{"town", DataMap{}});
    // "quests" holds a file too but is no kit's folder, so it must not turn up in the list. "maps"
    // alone then selects "rpg", with nothing pinned.
    maps.sections["quests"].push_back(SectionFile{"q", DataMap{}});
    std::vector<std::string> folders = package_kit_folders(maps);
    EXPECT_EQ(folders, std::vector<std::string>{"maps"});
    EXPECT_EQ(kit_names(package_kits(maps, folders)), std::vector<std::string>{"rpg"});
}

TEST(BuiltinKitsTest, DispatchOverTheBuiltinKits) {
    auto folders = kit_folders();
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0].name, "maps");
    EXPECT_EQ(folders[0].max_files, 64u);
    EXPECT_EQ(folders[0].max_file_bytes, 1048576u);
    auto functions = kit_functions();
    ASSERT_EQ(functions.size(), 3u);
    EXPECT_EQ(functions[0].first, "2d");
    EXPECT_EQ(functions[0].second.function, "setBackground");
    EXPECT_EQ(functions[0].second.flag, 1);
    EXPECT_EQ(functions[1].second.function, "setMode");
    EXPECT_EQ(functions[1].second.flag, 0);
    EXPECT_EQ(functions[2].second.function, "screenToWorld");
    auto hooks = all_kit_hooks();
    ASSERT_EQ(hooks.size(), 2u);
    EXPECT_TRUE(hooks[0].folders.empty());
    EXPECT_EQ(hooks[1].item_keys.size(), 11u);
    // A name that no kit owns gives an empty result, not an error.
    EXPECT_FALSE(kit_folder_patcher("images"));
    EXPECT_FALSE(kit_block_module("shop"));
}

// The fakes share the block and folder name "shared" but return different values for it, so a
// lookup shows which kit won. The claim is the answer to any reply: 2 means the kit does not want
// it, 0 and 1 mean it does.
GenreKit fake_kit(std::string name, std::uint8_t claim) {
    GenreKit kit;
    kit.name = name;
    kit.block_fronts = {KitBlockFront{"shared", name + " front", name + " stub"}};
    kit.ui_modules = {KitUiModule{name, name + " ui"}};
    kit.reply_claim = [claim](const UiReply&) { return claim; };
    kit.folder_patcher = [name](world::World&, const std::vector<SectionFile>&) {
        return std::optional<std::string>(name);
    };
    kit.hooks = [name] {
        KitHooks hooks;
        hooks.folders.push_back(KitFolder{"shared", 1, 1});
        return hooks;
    };
    return kit;
}

TEST(KitDispatchTest, FirstKitWinsLookupsAndListsKeepKitOrder) {
    // Kit a passes with 2, b claims with 1 and c would claim with 0, so the search for an owner
    // must stop at b.
    std::vector<GenreKit> kits{fake_kit("a", 2), fake_kit("b", 1), fake_kit("c", 0)};
    EXPECT_EQ(kit_block_module("shared", kits)->first, "a front");
    EXPECT_EQ(*kit_folder_patcher("shared", kits)(stand_in_world(), {}), "a");
    auto modules = kit_std_modules(kits);
    ASSERT_EQ(modules.size(), 3u);
    EXPECT_EQ(modules[2].text, "c ui");
    // Lists are not merged by name: the three folders all called "shared" stay three entries.
    EXPECT_EQ(kit_folders(kits).size(), 3u);

    // The fakes never read the reply, so any storage stands in for one.
    alignas(std::max_align_t) static unsigned char reply_storage[64] = {};
    const UiReply* reply = reinterpret_cast<const UiReply*>(reply_storage);
    std::vector<std::string> asked;
    KitActive all = [&](const world::World&, std::string_view kit) {
        asked.emplace_back(kit);
        return true;
    };
    auto [owner, claim] = kit_reply_owner(stand_in_world(), *reply, all, kits);
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->name, "b");
    EXPECT_EQ(claim, 1);
    // c is missing because the search ends at the first claim, before c is even tested for being
    // active.
    EXPECT_EQ(asked, (std::vector<std::string>{"a", "b"}));

    KitActive only_c = [](const world::World&, std::string_view kit) { return kit == "c"; };
    // Inactive kits are skipped, so b's claim does not count here. The 0 from c is a real claim,
    // not a sign for none.
    EXPECT_EQ(kit_reply_owner(stand_in_world(), *reply, only_c, kits).first->name, "c");
    KitActive none = [](const world::World&, std::string_view) { return false; };
    auto unclaimed = kit_reply_owner(stand_in_world(), *reply, none, kits);
    EXPECT_FALSE(unclaimed.first);
    EXPECT_EQ(unclaimed.second, 2);
}

// Fills the movement and place_at slots only as the flags ask; a slot not asked for keeps its
// default. The lambdas copy their arguments because they run after this function has returned. The
// warning comes back from on_install, which shows whose install ran and when.
GenreKit slot_kit(std::string name, bool movement, bool place_at, std::string warning) {
    GenreKit kit;
    kit.name = name;
    kit.hooks = [=] {
        KitHooks hooks;
        if (movement) hooks.movement = [](world::World&, ScriptId, const world::ControlInput&) {
            return false;
        };
        if (place_at) {
            hooks.place_at = [](const world::World&, schema::Vec3) {
                return std::optional<KitPlace>();
            };
        }
        hooks.on_install = [warning](world::World&, const Package&) {
            return Issues{{"kit", warning}};
        };
        return hooks;
    };
    return kit;
}

TEST(InstallPackageTest, InstallsInOrderAndRefusesSharedSlots) {
    Package package;
    package.manifest.view = ViewKind::two_d_top;
    package.manifest.actions.push_back(dravo::package::new_action("dash"));
    std::vector<std::string> log;
    WorldInstall install;
    install.insert_view = [&](world::World&, ViewKind v) {
        log.push_back(v == ViewKind::two_d_top ? "view 2d-top" : "view");
    };
    install.set_items = [&](world::World&, auto items) {
        log.push_back(fmt::format("items {}", items.size()));
    };
    install.insert_actions = [&](world::World&, auto actions) {
        log.push_back("actions " + actions.at(0).id);
    };
    install.set_kits = [&](world::World&, std::vector<KitEntry> entries) {
        log.push_back(fmt::format("kits {}", entries.size()));
    };
    install.insert_sprite_sheets = [&](world::World&) { log.push_back("sheets"); };

    GenreKit a = slot_kit("a", true, false, "from a");
    GenreKit b = slot_kit("b", false, true, "from b");
    std::vector<const GenreKit*> fits{&a, &b};
    auto ok = install_package(stand_in_world(), package, fits, install);
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, (Issues{{"kit", "from a"}, {"kit", "from b"}}));
    EXPECT_EQ(log, (std::vector<std::string>{"view 2d-top", "items 0", "actions dash", "kits 2",
                                             "sheets"}));

    log.clear();
    GenreKit c = slot_kit("c", true, true, "from c");
    // c fills both slots, so it clashes with b over place_at and with a over movement. Only the
    // movement clash is reported, although b comes first in the list.
    std::vector<const GenreKit*> clash{&b, &a, &c};
    auto refused = install_package(stand_in_world(), package, clash, install);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "kits a and c both fill the movement slot");
    // The conflict is found after the view, items and actions steps have run; the kits and sprite
    // sheets steps are not reached.
    EXPECT_EQ(log, (std::vector<std::string>{"view 2d-top", "items 0", "actions dash"}));

    std::vector<KitEntry> place_clash;
    place_clash.emplace_back("b", b.hooks());
    place_clash.emplace_back("c", c.hooks());
    // Without a in the list only c fills movement, which leaves place_at as the one clash.
    EXPECT_EQ(kit_slot_conflict(place_clash), "kits b and c both fill the place_at slot");
}

// The install tells each kit's failing requirements, kit by kit in the kits' order, ahead of
// the kits' install warnings; a requirement that passes, or that has no test, says nothing.
TEST(InstallPackageTest, FailingRequirementsComeBeforeTheInstallWarnings) {
    const auto top_down = [](const Package& p) { return p.manifest.view == ViewKind::two_d_top; };
    const auto has_pins = [](const Package& p) { return !p.manifest.blocks.empty(); };
    GenreKit a = slot_kit("a", true, false, "from a");
    // Each requirement holds its name, what is needed, the manifest key, what happens without it,
    // and the test. The side view fails Sky and the empty block list fails Pins.
    a.requirements = {KitRequirement{"Sky", "the view \"2d-top\"", "view", "no sky", top_down},
                      KitRequirement{"Pins", "a block", "blocks", "nothing runs", has_pins},
                      KitRequirement{"Loose", "nothing", "view", "all is well", nullptr}};
    GenreKit b = slot_kit("b", false, true, "from b");
    // b asks for the same thing under the same name, and each kit still gives its own warning.
    b.requirements = {KitRequirement{"Pins", "a block", "blocks", "it sleeps", has_pins}};
    std::vector<const GenreKit*> kits{&a, &b};
    Package package;
    package.manifest.view = ViewKind::two_d_side;
    // No install step is filled in here, and the install still succeeds.
    auto told = install_package(stand_in_world(), package, kits, WorldInstall{});
    ASSERT_TRUE(told);
    EXPECT_EQ(*told,
              (Issues{{"tovlen.toml: view",
                       "the a kit needs the \"Sky\" requirement: the view \"2d-top\"; without "
                       "it no sky"},
                      {"tovlen.toml: blocks",
                       "the a kit needs the \"Pins\" requirement: a block; without it nothing "
                       "runs"},
                      {"tovlen.toml: blocks",
                       "the b kit needs the \"Pins\" requirement: a block; without it it sleeps"},
                      {"kit", "from a"},
                      {"kit", "from b"}}));
    package.manifest.view = ViewKind::two_d_top;
    package.manifest.blocks.push_back(BlockPin{"any", DataMap{}, 1});
    told = install_package(stand_in_world(), package, kits, WorldInstall{});
    ASSERT_TRUE(told);
    EXPECT_EQ(*told, (Issues{{"kit", "from a"}, {"kit", "from b"}}));
    EXPECT_EQ(kit_requirement_warnings(package, kits), Issues{});
}

TEST(InstallPackageTest, CheckConfigUsesOnlyTheGivenKits) {
    GenreKit kit;
    kit.name = "k";
    kit.block_set = [] {
        KitBlockSet set;
        BlockDescriptor d;
        d.name = "extra";
        set.blocks.push_back(d);
        // This check fails on purpose and reports how many blocks it was handed, which makes the
        // count visible in the error.
        set.config_check = [](std::span<const BlockConfig> configs) {
            return Issues{{"tovlen.toml", fmt::format("{} blocks", configs.size())}};
        };
        return set;
    };
    std::vector<BlockPin> pins{BlockPin{"extra", DataMap{}, 1}};
    auto without = check_config(pins, {}, {});
    ASSERT_FALSE(without);
    EXPECT_EQ(without.error().front().message, "unknown block \"extra\"");
    std::vector<const GenreKit*> kits{&kit};
    // Ten core blocks, three catalog blocks and the pinned one make the 14 below, so adding a core
    // or always-on block changes that number.
    auto with = check_config(pins, {}, kits);
    ASSERT_FALSE(with);
    // The core blocks, the three always-on catalog blocks and the pinned kit block.
    EXPECT_EQ(with.error(), (Issues{{"tovlen.toml", "14 blocks"}}));
}

}  // namespace
}  // namespace morva::blocks
