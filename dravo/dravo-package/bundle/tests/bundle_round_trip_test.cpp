// Package → bytes → package for packages that use each version's features, with the version
// the writer chooses for each.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dravo/dravo-package/bundle/bundle_reader.h"
#include "dravo/dravo-package/bundle/bundle_writer.h"
#include "dravo/dravo-package/bundle/rpg_fields.h"
#include "dravo/dravo-package/tests/game_folder.h"

namespace dravo::package {
namespace {

using testing::ogg_bytes;
using testing::png_bytes;

// A package with every core part: pins (out of order), entities, scripts of every side.
Package base_package() {
    // Everything here fits version 1, which is why the cases can blame a higher version on their
    // own change. Several parts are deliberately unsorted, so `canonical` has work to do in each
    // of its core sorts.
    Package p;
    Manifest& m = p.manifest;
    m.name = "Tower run";
    m.engine_api = 3;
    m.tick_hz = 30;
    m.max_players = 12;
    m.relevance_radius = 80.5f;
    m.blocks.push_back(BlockPin{"zones", DataValue(DataMap{{"size", 4}, {"on", true}}), 1});
    m.blocks.push_back(BlockPin{"chat", DataValue(DataMap{}), 2});
    SceneEntity floor{"floor", std::string("world/parts"), {}};
    // `Part` goes in before `Disabled`, and its keys `size` before `color`, so both the component
    // sort and the deep map sort are exercised.
    floor.components.push_back(SceneComponent{
        "Part", DataValue(DataMap{{"size", DataList{8, 1, 8}}, {"color", "#336699"}})});
    floor.components.push_back(SceneComponent{"Disabled", DataValue(DataMap{})});
    p.entities.push_back(floor);
    // This entity has neither folder nor components, which covers the absent option and the empty
    // list. The rotation case later reaches it as `entities[1]`.
    p.entities.push_back(SceneEntity{"spawn", std::nullopt, {}});
    p.scripts.push_back(Script{Side::Shared, "util", "return {}\n"});
    p.scripts.push_back(Script{Side::Server, "main", "print('hi')\n"});
    // The bytes C3 A9 are the UTF-8 form of é, so a source outside ASCII has to come back byte for
    // byte.
    p.scripts.push_back(Script{Side::Client, "hud", "-- \xC3\xA9\n"});
    return p;
}

// The package as a reader gives it back: pins, components and scripts in canonical order.
void sort_maps_deep(DataValue& value) {
    // Only map entries are reordered. A value that is neither map nor list passes both branches
    // untouched.
    if (DataMap* map = value.as_map()) {
        sort_entries_by_key(*map);
        for (DataEntry& entry : *map) sort_maps_deep(entry.value);
    } else if (DataList* list = value.as_list()) {
        // List order is part of the value ({8, 1, 8} is a size), so elements stay in place and
        // only maps inside them are sorted.
        for (DataValue& element : *list) sort_maps_deep(element);
    }
}

// Builds the expected result on its own copy, so the test's package keeps the order it was written
// in. Entities, actions and items are not sorted: their order must survive the trip.
Package canonical(Package p, std::uint8_t version) {
    std::stable_sort(p.manifest.blocks.begin(), p.manifest.blocks.end(),
                     [](const BlockPin& a, const BlockPin& b) { return a.name < b.name; });
    for (SceneEntity& e : p.entities) {
        std::stable_sort(
            e.components.begin(), e.components.end(),
            [](const SceneComponent& a, const SceneComponent& b) { return a.name < b.name; });
        for (SceneComponent& c : e.components) sort_maps_deep(c.value);
    }
    for (BlockPin& pin : p.manifest.blocks) sort_maps_deep(pin.settings);
    // Scripts are ordered by the text of the side's name, then by path, and not by the enum's
    // numeric value.
    std::stable_sort(p.scripts.begin(), p.scripts.end(), [](const Script& a, const Script& b) {
        return std::pair(side_name(a.side), a.path) < std::pair(side_name(b.side), b.path);
    });
    std::stable_sort(p.manifest.tables.begin(), p.manifest.tables.end(),
                     [](const BlockTable& a, const BlockTable& b) { return a.name < b.name; });
    std::stable_sort(p.sounds.begin(), p.sounds.end(),
                     [](const PackageFile& a, const PackageFile& b) { return a.path < b.path; });
    // A section without files leaves nothing in the bundle, so the reader can't give its folder
    // back.
    std::erase_if(p.sections, [](const auto& entry) { return entry.second.empty(); });
    for (auto& [folder, files] : p.sections) {
        std::stable_sort(files.begin(), files.end(),
                         [](const SectionFile& a, const SectionFile& b) { return a.id < b.id; });
        for (SectionFile& file : files) sort_maps_deep(file.value);
    }
    // Role-playing keys come back in their written-out form (`slot` becomes `kind`, defaults
    // dropped), press keys as they were.
    for (ItemDef& i : p.manifest.items) {
        // Role-playing rows join the record at version 9. Below that, items keep their `extra`
        // keys as given.
        if (version >= 9) apply_rpg_row(i, item_rpg_fields(i));
    }
    return p;
}

// With the default Button slot an action needs only version 2; the "slot off" case needs 3, where
// the slot bytes are added.
ActionDef action(std::string id, ActionSlot slot = ActionSlot::Button) {
    ActionDef a = new_action(std::move(id));
    a.slot = slot;
    return a;
}

ItemDef item(std::string id, DataMap extra = {}) {
    ItemDef i = default_item(std::move(id));
    i.extra = std::move(extra);
    return i;
}

// A 2 by 2 map, so a full layer has four tiles. The decor row with 1.5 can't be packed as tile
// numbers while the others can, so reading has to merge packed and unpacked rows.
DataValue map_document() {
    return DataValue(DataMap{
        {"collision", DataList{0, 1, 1, 0}},
        {"layers", DataMap{{"decor", DataList{DataList{5, 6, 7, 8}, DataList{1.5, 2}}},
                           {"ground", DataList{1, 2, 3, 4}},
                           {"overhead", DataList{}}}},
        {"size", DataList{2, 2}},
        {"tileset", "town"},
    });
}

// `change` edits a fresh base package, and `version` is what `choose_bundle_version` must then
// pick.
struct Case {
    const char* name;
    std::function<void(Package&)> change;
    std::uint8_t version;
};

const Case cases[] = {
    {"core only", [](Package&) {}, 1},
    {"empty data folder", [](Package& p) { p.sections["quests"] = {}; }, 1},
    {"actions", [](Package& p) { p.manifest.actions.push_back(action("jump")); }, 2},
    {"slot off", [](Package& p) { p.manifest.actions.push_back(action("dash", ActionSlot::Off)); },
     3},
    {"items and images",
     [](Package& p) {
         // These are the item's own fields and `extra` stays empty, so version 3 is enough; a
         // `price` in `extra` would need 9.
         ItemDef sword = item("sword");
         sword.cooldown = 1500;
         sword.rarity = Rarity::epic;
         sword.description = "sharp";
         p.manifest.items.push_back(sword);
         p.images.push_back(PackageFile{"images/props/box.png", png_bytes(16, 16)});
     },
     3},
    {"controls",
     [](Package& p) {
         p.manifest.quick_use = false;
         p.manifest.quick_use_off = {"left_tap"};
     },
     3},
    {"tables",
     [](Package& p) {
         // Tables are added out of name order. Unlike an empty section, the table without rows
         // must come back.
         p.manifest.tables.push_back(BlockTable{"quests", {DataValue(DataMap{{"id", "q1"}})}});
         p.manifest.tables.push_back(BlockTable{"badges", {}});
     },
     4},
    {"rotation",
     [](Package& p) {
         // Version 5 adds no part to the record, so the rotation shows only in the version number.
         p.entities[1].components.push_back(
             SceneComponent{"Transform", DataValue(DataMap{{"position", DataList{0, 1, 0}},
                                                           {"rotation", DataList{0, 0, 0, 1}}})});
     },
     5},
    {"sounds",
     [](Package& p) {
         p.sounds.push_back(PackageFile{"sounds/door.ogg", ogg_bytes()});
         p.sounds.push_back(PackageFile{"sounds/bell.ogg", ogg_bytes(44100)});
     },
     6},
    {"2d view with sounds",
     [](Package& p) {
         // Sounds alone need version 6; the view raises it to 7, as the highest need decides.
         p.manifest.view = ViewKind::two_d_top;
         p.sounds.push_back(PackageFile{"sounds/step.ogg", ogg_bytes()});
     },
     7},
    {"2d side view", [](Package& p) { p.manifest.view = ViewKind::two_d_side; }, 7},
    {"maps in 3d",
     [](Package& p) {
         // The `maps` folder has its own part from version 8, while other data folders wait for
         // version 10.
         p.sections["maps"] = {SectionFile{"town", map_document()},
                               SectionFile{"cave", DataValue(DataMap{{"size", DataList{1, 1}}})}};
     },
     8},
    {"rpg price",
     [](Package& p) {
         // One role-playing key is enough for version 9. The rock has none, so items with and
         // without such keys are mixed.
         p.manifest.items.push_back(item("potion", {{"price", 5}}));
         p.manifest.items.push_back(item("rock"));
         p.manifest.items.push_back(
             item("blade", {{"kind", "weapon"}, {"stats", DataMap{{"atk", 3}, {"spd", -1}}}}));
         p.manifest.items.push_back(item("elixir", {{"heal", 50}, {"mp", 10}, {"battle", false}}));
     },
     9},
    {"sections",
     [](Package& p) {
         p.sections["quests"] = {SectionFile{"b", DataValue(DataMap{{"n", 2}})},
                                 SectionFile{"a", DataValue(DataList{"x", DataValue()})}};
         p.sections["empty"] = {};
     },
     10},
    {"action press",
     [](Package& p) {
         // `wave` has no press keys and comes first, so the keys must return to the second action
         // and not simply the first.
         ActionDef dash = action("dash", ActionSlot::Right);
         dash.press = {{"cooldown", 2}, {"when", "grounded"}};
         p.manifest.actions.push_back(action("wave"));
         p.manifest.actions.push_back(dash);
     },
     11},
    {"item press with rpg",
     [](Package& p) {
         // Each item mixes a role-playing key (`slot`, `heal`) with a press key (`model`,
         // `consume`), which travel in separate parts and must meet again in `extra`.
         p.manifest.items.push_back(item("hat", {{"model", "top_hat"}, {"slot", "armor"}}));
         p.manifest.items.push_back(item("apple", {{"consume", true}, {"heal", 5}}));
     },
     11},
};

TEST(BundleRoundTrip, EachVersionsFeatures) {
    for (const Case& c : cases) {
        Package p = base_package();
        c.change(p);
        EXPECT_EQ(choose_bundle_version(p), c.version) << c.name;
        const auto bytes = write_bundle(p);
        if (c.version == 1) {
            // Version 1 has no header: its first byte already belongs to the package name, and
            // must not look like the magic byte.
            EXPECT_NE(bytes[0], 0xFF) << c.name;
        } else {
            // Bytes 0 to 2 are 0xFF, 'T' and 'B'; the version follows them.
            EXPECT_EQ(bytes[3], c.version) << c.name;
        }
        auto read = read_bundle(bytes);
        ASSERT_TRUE(read) << c.name << ": " << read.error().to_string();
        EXPECT_EQ(*read, canonical(p, c.version)) << c.name;
        // The package read back is in canonical order and the original was not, so equal bytes
        // also show that input order doesn't affect the output.
        EXPECT_EQ(write_bundle(*read), bytes) << c.name;
    }
}

}  // namespace
}  // namespace dravo::package
