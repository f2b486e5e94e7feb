#include "dravo/dravo-package/media/stock_images.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace dravo::package {
namespace {

const StockImage* find(const std::vector<StockImage>& library, std::string_view set,
                       std::string_view name) {
    auto it = std::find_if(library.begin(), library.end(),
                           [&](const StockImage& e) { return e.set == set && e.name == name; });
    return it == library.end() ? nullptr : &*it;
}

TEST(StockImages, TheBuiltInLibraryLoads) {
    auto library = load_stock_images();
    ASSERT_TRUE(library) << library.error();
    ASSERT_EQ(library->size(), 438u);
    EXPECT_EQ(library->front().image, "lab/coin.png");
    EXPECT_EQ((*library)[1].name, "brick");
    EXPECT_EQ((*library)[2].set, "hero_fox");
    EXPECT_EQ((*library)[2].name, "side");
    EXPECT_EQ(library->back().set, "worker_old_farmer");
    EXPECT_EQ(library->back().name, "side");

    std::set<std::string> sets;
    std::size_t generated = 0;
    std::size_t drawn = 0;
    std::size_t single_tiles = 0;
    for (auto it = library->begin() + 2; it != library->end(); ++it) {
        sets.insert(it->set);
        EXPECT_EQ(it->ppu, 32.0f) << it->set << "/" << it->name;
        EXPECT_TRUE(it->image == fmt::format("{}/{}.png", it->set, it->name) ||
                    it->image == fmt::format("{}/tiles/{}.png", it->set, it->name))
            << it->image;
        if (it->image.find("/tiles/") != std::string::npos) ++single_tiles;
        if (it->source == "generated") {
            ++generated;
            EXPECT_TRUE(it->licence.starts_with("Tovlen original, generated with "));
        } else {
            ++drawn;
            EXPECT_EQ(it->source, "drawn");
            EXPECT_EQ(it->licence, "Tovlen original");
        }
    }
    EXPECT_EQ(sets.size(), 83u);
    EXPECT_EQ(generated, 397u);
    EXPECT_EQ(drawn, 39u);
    EXPECT_EQ(single_tiles, 214u);

    // Every animation reads back from its text form unchanged.
    for (const StockImage& entry : *library) {
        for (const SpriteAnimation& animation : entry.animations) {
            EXPECT_EQ(parse_animation(animation_text(animation)), animation) << entry.name;
        }
    }
    // A new list on every call, the same each time.
    EXPECT_EQ(load_stock_images(), library);
}

TEST(StockImages, TellingEntries) {
    auto library = load_stock_images();
    ASSERT_TRUE(library);
    const StockImage* coin = find(*library, "lab", "coin");
    ASSERT_NE(coin, nullptr);
    ASSERT_EQ(coin->animations.size(), 2u);
    EXPECT_EQ(coin->animations[0], (SpriteAnimation{"pop", {0, 2, 0, 2}, 16, false}));
    EXPECT_EQ(coin->animations[1], (SpriteAnimation{"spin", {0, 1, 2, 3}, 8, true}));
    EXPECT_EQ(coin->pivot, (std::array<float, 2>{0.5f, 0.5f}));
    const StockImage* brick = find(*library, "lab", "brick");
    ASSERT_NE(brick, nullptr);
    EXPECT_EQ(brick->frame, (std::array<std::uint32_t, 2>{16, 16}));
    EXPECT_TRUE(brick->animations.empty());

    const StockImage* fox = find(*library, "hero_fox", "side");
    ASSERT_NE(fox, nullptr);
    std::vector<SpriteAnimation> side = {
        {"fall", {4}, 8, true},
        {"idle", {0, 0, 1, 1, 0, 0, 1, 1, 0, 2, 1, 1}, 4, true},
        {"jump", {3}, 8, false},
        {"land", {5}, 8, false},
        {"run", {10, 11, 12, 13}, 10, true},
        {"walk", {6, 7, 8, 9}, 7, true},
    };
    EXPECT_EQ(fox->animations, side);
    EXPECT_EQ(fox->frame, (std::array<std::uint32_t, 2>{64, 64}));
    EXPECT_EQ(fox->pivot, (std::array<float, 2>{0.5f, 0.0f}));

    const StockImage* grass = find(*library, "tiles_grass", "tileset");
    ASSERT_NE(grass, nullptr);
    ASSERT_EQ(grass->animations.size(), 36u);
    EXPECT_TRUE(std::is_sorted(grass->animations.begin(), grass->animations.end(),
                               [](const auto& a, const auto& b) { return a.name < b.name; }));
    auto tile_frame = [&](std::string_view name) {
        auto it = std::find_if(grass->animations.begin(), grass->animations.end(),
                               [&](const SpriteAnimation& a) { return a.name == name; });
        return it == grass->animations.end() ? std::vector<std::uint16_t>{} : it->frames;
    };
    EXPECT_EQ(tile_frame("ground_top_left"), std::vector<std::uint16_t>{0});
    EXPECT_EQ(tile_frame("slope_down"), std::vector<std::uint16_t>{5});
    EXPECT_EQ(tile_frame("heart"), std::vector<std::uint16_t>{35});
    for (const SpriteAnimation& tile : grass->animations) {
        EXPECT_EQ(tile.frames.size(), 1u);
        EXPECT_EQ(find(*library, "tiles_grass", tile.name) != nullptr, true) << tile.name;
    }
    // The named cells stay apart from the animations, by name, one frame each.
    ASSERT_EQ(grass->tiles.size(), 36u);
    EXPECT_EQ(grass->tiles.front(), (StockTile{"bridge_left", tile_frame("bridge_left").at(0)}));
    for (const StockTile& tile : grass->tiles) {
        EXPECT_EQ(tile_frame(tile.name), std::vector<std::uint16_t>{tile.frame}) << tile.name;
    }
    EXPECT_TRUE(fox->tiles.empty());
    const StockImage* top_left = find(*library, "tiles_grass", "ground_top_left");
    ASSERT_NE(top_left, nullptr);
    EXPECT_EQ(top_left->image, "tiles_grass/tiles/ground_top_left.png");
    EXPECT_TRUE(top_left->tiles.empty());
}

std::vector<std::string> split_list(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t start = 0;;) {
        std::size_t comma = text.find(", ", start);
        out.emplace_back(
            text.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) return out;
        start = comma + 2;
    }
}

TEST(StockImages, EverySetHoldsItsNamesInOrder) {
    // Sets sharing a line hold the same names; lines and sets in the order of the text.
    const std::vector<std::pair<std::string_view, std::string_view>> lines = {
        {"hero_fox, hero_knight, hero_mage, hero_robot, npc_villager, npc_shopkeeper",
         "side, top, portrait"},
        {"enemy_slime, enemy_ghost", "side, top, battle"},
        {"tiles_grass",
         "tileset, ground_top_left, ground_top, ground_top_alt, ground_top_right, slope_up, "
         "slope_down, island_left, island_mid, ground_left, ground_fill, ground_right, stone, "
         "slope_up_base, slope_down_base, island_right, crate, ground_bottom_left, ground_bottom, "
         "ground_bottom_right, bridge_left, bridge_mid, bridge_right, sign, fence, bush, "
         "grass_tuft, flower_red, flower_yellow, mushroom, rock, stump, daisies, tree_small, "
         "pine_small, coin, heart"},
        {"tiles_castle",
         "tileset, ground_top_left, ground_top, ground_top_alt, ground_top_right, slope_up, "
         "slope_down, island_left, island_mid, ground_left, ground_fill, ground_right, "
         "brick_block, slope_up_base, slope_down_base, island_right, crate, ground_bottom_left, "
         "ground_bottom, ground_bottom_right, bridge_left, bridge_mid, bridge_right, ladder, "
         "spikes, torch, banner, window, door, chain, barrel, armour, candles, shield, pot, chest, "
         "key, potion, crown"},
        {"tiles_cave",
         "tileset, ground_top_left, ground_top, ground_top_alt, ground_top_right, slope_up, "
         "slope_down, island_left, island_mid, ground_left, ground_fill, ground_right, ore_block, "
         "slope_up_base, slope_down_base, island_right, crate, ground_bottom_left, ground_bottom, "
         "ground_bottom_right, bridge_left, bridge_mid, bridge_right, ladder, spikes, stalagmite, "
         "stalactite, crystal_purple, crystal_amber, mushrooms, boulder, skull, torch, barrel, "
         "lantern, minecart, pickaxe, gem, key"},
        {"tiles_town",
         "tileset, grass, grass_alt, cobble, path, path_n, path_s, path_w, path_e, path_nw, "
         "path_in_nw, path_ne, path_in_ne, path_sw, path_in_sw, path_se, path_in_se, water, "
         "water_n, water_s, water_w, water_e, water_nw, water_in_nw, water_ne, water_in_ne, "
         "water_sw, water_in_sw, water_se, water_in_se, bush, flowers, fence, sign, lamp, bench, "
         "barrel, crate, hay, pot_plant, rock, mailbox, firewood, coin, heart, key, house_red, "
         "house_thatch, shop, inn, well, market_stall, tree_oak, tree_pine, tree_apple, rpg_tiles, "
         "wood_floor, plaster_wall, shop_counter, bed, shelf, table, fireplace, stairs_up"},
        {"tiles_dungeon",
         "tileset, floor, floor_cracked, wall, wall_top, wall_top_n, wall_top_s, wall_top_w, "
         "wall_top_e, wall_top_nw, wall_top_in_nw, wall_top_ne, wall_top_in_ne, wall_top_sw, "
         "wall_top_in_sw, wall_top_se, wall_top_in_se, chest, chest_open, barrel, crate, pot, "
         "torch, skull, bones, spikes, plate, lever, table, cobweb, key, potion, gem, door, "
         "stairs_down, pillar, treasure_chest, save_crystal, stairs_up"},
        {"effects", "hit_spark, dust_puff, sparkle, smoke, coin_collect"},
        {"bg_hills", "sky, far, clouds, mid, near"},
        {"bg_forest, bg_cave, bg_castle", "sky, far, mid, near"},
        {"enemy_stumpling, enemy_puffbat, enemy_bramblehog, enemy_shellbug, enemy_skeleton, "
         "enemy_rockling, enemy_emberimp, enemy_leafviper, enemy_hauntarmor, enemy_oakmaw, "
         "enemy_crystalwyrm",
         "battle"},
        {"battle_bg_grass, battle_bg_forest, battle_bg_cave, battle_bg_dungeon, battle_bg_castle",
         "bg"},
        {"fx_hit, fx_slash, fx_fire, fx_ice, fx_thunder, fx_heal, fx_poison", "sheet"},
        {"rpg_ui",
         "window, window_paper, bar_frame, bar_hp, bar_mp, bar_low, cursor, target, more"},
        {"deepsea_rooms",
         "kelp_farm, water_still, air_pump, pearl_bay, quarters, storage, training, entrance, "
         "sonar"},
        {"deepsea_tiles",
         "tileset, reef_top, reef_top_b, reef_a, reef_b, reef_to_rock, rock_a, rock_b, ladder, "
         "lift_shaft, lift_shaft_lit, lift_car"},
        {"deepsea_icons", "kelp, water, air, pearls"},
        {"deepsea_lobby", "sea, kelp"},
        {"worker_keeper, worker_farmer, worker_diver, worker_quartermaster, worker_medic", "side"},
        {"burrow_rooms",
         "mushroom_farm, spring_well, air_vent, gem_mine, dens, root_cellar, burrow_bell, "
         "tunnel_door"},
        {"burrow_tiles",
         "tileset, top, top_b, fill_a, fill_b, ladder, lift_shaft, lift_shaft_lit, lift_car"},
        {"burrow_icons", "mushrooms, water, air, gems"},
        {"burrow_lobby", "far, near"},
        {"shop_rooms",
         "coffee_bar, bakery, tea_room, till, staff_room, stockroom, hiring_window, shop_door"},
        {"shop_tiles",
         "tileset, top, top_b, fill_a, fill_b, ladder, lift_shaft, lift_shaft_lit, lift_car"},
        {"shop_icons", "coffee, cakes, tea, coins"},
        {"shop_lobby", "far, near"},
        {"clinic_rooms",
         "exam_room, pharmacy, lab, reception, staff_lounge, supply_closet, waiting_room, lobby"},
        {"clinic_tiles",
         "tileset, top, top_b, fill_a, fill_b, ladder, lift_shaft, lift_shaft_lit, lift_car"},
        {"clinic_icons", "care, medicine, tests, coins"},
        {"clinic_lobby", "far, near"},
        {"farm_rooms",
         "crop_field, chicken_coop, dairy_barn, market_stall, bunkhouse, hay_loft, farm_bell, "
         "farm_gate"},
        {"farm_tiles",
         "tileset, top, top_b, fill_a, fill_b, ladder, lift_shaft, lift_shaft_lit, lift_car"},
        {"farm_icons", "vegetables, eggs, milk, coins"},
        {"farm_lobby", "far, near"},
        {"worker_mole, worker_mole_cook, worker_lamplighter, worker_badger, worker_barista, "
         "worker_baker, worker_waiter, worker_shopkeeper, worker_nurse, worker_doctor, "
         "worker_clerk, worker_porter, worker_farmhand, worker_shepherd, worker_beekeeper, "
         "worker_old_farmer",
         "side"},
    };
    std::vector<std::pair<std::string, std::vector<std::string>>> expected;
    for (const auto& [sets, names] : lines) {
        for (const std::string& set : split_list(sets))
            expected.emplace_back(set, split_list(names));
    }
    auto library = load_stock_images();
    ASSERT_TRUE(library) << library.error();
    std::vector<std::pair<std::string, std::vector<std::string>>> found;
    for (auto it = library->begin() + 2; it != library->end(); ++it) {
        if (found.empty() || found.back().first != it->set)
            found.emplace_back(it->set, std::vector<std::string>{});
        found.back().second.push_back(it->name);
    }
    EXPECT_EQ(found, expected);
}

std::string entry_text(const std::string& body) {
    return "[[image]]\nset = \"s\"\nname = \"n\"\nimage = \"s/n.png\"\nframe = [8, 8]\n" + body;
}

TEST(StockImages, EntryRules) {
    struct Case {
        std::string text;
        std::string prefix;
        std::string message;
    };
    std::vector<Case> cases = {
        {entry_text("frame2 = 1\n[image.animations]\na = { frames = [1], fps = 0 }"), "",
         "s/n: animation \"a\": a: @0 isn't a speed above 0"},
        {entry_text("[image.animations]\na = { frames = [] }"), "",
         "s/n: animation \"a\": a: \"@8\" isn't a frame index (0 to 65535)"},
        {entry_text("[image.animations]\nBad = { frames = [1] }"), "",
         "s/n: animation \"Bad\": animation name \"Bad\" must match [a-z0-9_]{1,24}"},
        {entry_text("[image.tiles]\n\"a b\" = 1"), "",
         "s/n: tile \"a b\": a: \"b\" isn't a frame index (0 to 65535)"},
        {"[[image]]\nset = \"s\"\nname = \"n\"\nimage = \"s/n.png\"\nframe = [0, 16]\n", "",
         "s/n: frame 0x16: each side is 1 to 2048"},
        {"[[image]]\nset = \"s\"\nname = \"n\"\nimage = \"s/n.png\"\nframe = [2049, 1]\n", "",
         "s/n: frame 2049x1: each side is 1 to 2048"},
        {entry_text("ppu = 0"), "", "s/n: ppu must be above 0"},
        {entry_text("ppu = -2"), "", "s/n: ppu must be above 0"},
        {entry_text("ppu = inf"), "", "s/n: ppu must be above 0"},
        {entry_text("ppu = nan"), "", "s/n: ppu must be above 0"},
        {entry_text("ppu = 1e300"), "", "s/n: ppu must be above 0"},
        {entry_text("pivot = [1.01, 0]"), "", "s/n: pivot is two numbers from 0 to 1"},
        {"[[image]]\nset = \"S\"\nname = \"n\"\nimage = \"s/n.png\"\nframe = [8, 8]\n", "",
         "S/n: set and name are lowercase letters, digits, _ and -"},
        {"[[image]]\nset = \"s\"\nname = \"a/b\"\nimage = \"s/n.png\"\nframe = [8, 8]\n", "",
         "s/a/b: set and name are lowercase letters, digits, _ and -"},
        {"[[image]]\nset = \"" + std::string(65, 's') +
             "\"\nname = \"n\"\nimage = \"s/n.png\"\nframe = [8, 8]\n",
         "", std::string(65, 's') + "/n: set and name are lowercase letters, digits, _ and -"},
        {"[[image]]\nset = \"s\"\nname = \"n\"\nimage = \"../n.png\"\nframe = [8, 8]\n", "",
         "s/n: image \"../n.png\" isn't a safe .png path"},
        {"[[image]]\nset = \"s\"\nname = \"n\"\nimage = \"s/N.png\"\nframe = [8, 8]\n", "",
         "s/n: image \"s/N.png\" isn't a safe .png path"},
        {"[[image]]\nset = \"s\"\nname = \"n\"\nimage = \"s/n.PNG\"\nframe = [8, 8]\n", "",
         "s/n: image \"s/n.PNG\" isn't a safe .png path"},
        {"[[image]]\nset = \"s\"\nname = \"n\"\nimage = \"a/b/c/d/e/f.png\"\nframe = [8, 8]\n", "",
         "s/n: image \"a/b/c/d/e/f.png\" isn't a safe .png path"},
        {"[[image]]\nset = \"s\"\nname = \"n\"\nimage = \"a/b/c/d/e.png\"\nframe = [8, 8]\n",
         "lab/", "s/n: image \"a/b/c/d/e.png\" isn't a safe .png path"},
        {entry_text("") + entry_text(""), "", "s/n is there twice"},
    };
    for (const Case& c : cases) {
        auto entries = read_stock_manifest(c.text, c.prefix);
        ASSERT_FALSE(entries) << c.text;
        EXPECT_EQ(entries.error(), c.message) << c.text;
    }
    for (const std::string& good :
         std::vector<std::string>{entry_text("pivot = [1, 1]"), entry_text("ppu = 1e-45"),
                                  "[[image]]\nset = \"s\"\nname = \"n\"\nimage = "
                                  "\"a/b/c/d/e.png\"\nframe = [2048, 2048]\n"}) {
        EXPECT_TRUE(read_stock_manifest(good, "")) << good;
    }
}

TEST(StockImages, ReaderFailuresAreTheTomlReadersText) {
    for (const std::string& text : std::vector<std::string>{
             std::string(
                 "[[image]]\nset = \"s\"\nname = \"n\"\nimage = \"s/n.png\"\nframe = [8]\n"),
             entry_text("ppu = \"big\""), entry_text("[image.animations]\na = { fps = 2 }"),
             entry_text("[image.tiles]\na = 70000"), std::string("[[image]]\nset = \"s\"\n"),
             entry_text("frame = [8, 8]"), std::string("image = 3")}) {
        auto entries = read_stock_manifest(text, "");
        ASSERT_FALSE(entries) << text;
        EXPECT_TRUE(entries.error().starts_with("TOML parse error at line ")) << entries.error();
    }
}

TEST(StockImages, DefaultsLimitsAndTiles) {
    auto entries = read_stock_manifest(
        "version = 9\nmade = 1\n" +
            entry_text(
                "[image.animations]\nwalk = { frames = [1, 2] }\nrun = { frames = [3], fps = "
                "500, looping = false }\n[image.tiles]\nwalk = 7\nbush = 4\n"),
        "lab/");
    ASSERT_TRUE(entries) << entries.error();
    ASSERT_EQ(entries->size(), 1u);
    const StockImage& entry = entries->front();
    EXPECT_EQ(entry.image, "lab/s/n.png");
    EXPECT_EQ(entry.ppu, 16.0f);
    EXPECT_EQ(entry.pivot, (std::array<float, 2>{0.5f, 0.0f}));
    EXPECT_TRUE(entry.source.empty());
    EXPECT_TRUE(entry.licence.empty());
    std::vector<SpriteAnimation> expected = {
        {"run", {3}, 120, false}, {"walk", {1, 2}, 8, true}, {"bush", {4}, 8, true}};
    EXPECT_EQ(entry.animations, expected);

    std::string many = "[image.animations]\n";
    for (int i = 0; i < 300; ++i) many += fmt::format("a{:03} = {{ frames = [1] }}\n", i);
    many += "[image.tiles]\n";
    for (int i = 0; i < 300; ++i) many += fmt::format("t{:03} = 1\n", i);
    entries = read_stock_manifest(entry_text(many), "");
    ASSERT_TRUE(entries) << entries.error();
    ASSERT_EQ(entries->front().animations.size(), 512u);
    EXPECT_EQ(entries->front().animations[299].name, "a299");
    EXPECT_EQ(entries->front().animations[511].name, "t211");

    EXPECT_EQ(read_stock_manifest("version = 1\n", "")->size(), 0u);
}

TEST(StockImages, ASetAndNameInTwoTextsFails) {
    std::string text = entry_text("");
    auto library = load_stock_images_from({{"lab/", text}, {"", text}});
    ASSERT_FALSE(library);
    EXPECT_EQ(library.error(), "manifest.toml: s/n is in the library twice");
    library = load_stock_images_from({{"lab/", entry_text("ppu = 0")}});
    EXPECT_EQ(library.error(), "lab/manifest.toml: s/n: ppu must be above 0");
}

}  // namespace
}  // namespace dravo::package
