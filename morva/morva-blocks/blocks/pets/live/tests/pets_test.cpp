// The pets block on real worlds: settings, the level curve and boosts, the collection read
// back from short and mistyped components, saved pets loaded and written back, passive
// experience, the equip limit, the calls and their errors, hatching (odds, charge, refusals,
// shine), pet entities and following, trades and combat pets.
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <tuple>

#include "morva/morva-blocks/blocks/currency/live/wallet.h"
#include "morva/morva-blocks/blocks/pets/live/collection.h"
#include "morva/morva-blocks/blocks/pets/live/combat.h"
#include "morva/morva-blocks/blocks/pets/live/follow.h"
#include "morva/morva-blocks/blocks/pets/live/hatch.h"
#include "morva/morva-blocks/blocks/pets/live/levels.h"
#include "morva/morva-blocks/blocks/pets/live/persist.h"
#include "morva/morva-blocks/blocks/pets/live/pet_calls.h"
#include "morva/morva-blocks/blocks/pets/live/stands.h"
#include "morva/morva-blocks/blocks/pets/live/trades.h"
#include "morva/morva-blocks/blocks/pets/pet_row_checks.h"
#include "morva/morva-blocks/blocks/pets/reads/hatch_reveal.h"
#include "morva/morva-blocks/blocks/pets/reads/pets_context.h"
#include "morva/morva-blocks/blocks/save/live/player_saves.h"
#include "morva/morva-blocks/blocks/save/live/save_store.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-blocks/live/tests/save_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/runtime/scene_blocks_check.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/scene/stock_install.h"

namespace morva::blocks {
namespace {

using testing::bool_result;
using testing::EconomyWorld;
using testing::error_of;
using testing::int_result;
using testing::take_event_texts;
using namespace testing::values;

// Blocks and rows every world here has; `more` adds settings or blocks.
std::string pets_game(const std::string& settings = "", const std::string& more = "") {
    // An egg without a `loot` key rolls the table that bears its own id, so `basic_egg` needs none
    // while `free_egg` points at `dogs`. The weights 9 and 1 are what later tests read as 90% and
    // 10%. Text from `more` lands before the cat's row, so pet rows added there come ahead of the
    // three fixed ones.
    return R"(
[blocks.inventory]
version = "1"
[blocks.currency]
version = "1"
[blocks.loot]
version = "1"
[blocks.save]
version = "1"
[blocks.pets]
version = "1"
)" + (settings.empty() ? "" : "[blocks.pets.settings]\n" + settings + "\n") +
           more + R"(
[[pets]]
id = "cat"
boost = { coins = 1.5 }
[[pets]]
id = "dog"
model = "dog"
boost = { coins = 2, gems = 3 }
combat = true
damage = 7
[[pets]]
id = "unicorn"
name = "Sparkle"
rarity = "legendary"
[[eggs]]
id = "basic_egg"
price = 100
[[eggs]]
id = "free_egg"
price = 0
loot = "dogs"
[[loot_entries]]
table = "basic_egg"
item = "cat"
weight = 9
[[loot_entries]]
table = "basic_egg"
item = "unicorn"
weight = 1
[[loot_entries]]
table = "dogs"
item = "dog"
weight = 1
)";
}

// A world built from `pets_game` with short ways to the calls that the tests repeat. The seed
// starts the world's random stream, which the hatching test replays draw by draw.
struct PetsWorld : EconomyWorld {
    explicit PetsWorld(const std::string& settings = "", const std::string& more = "",
                       std::uint64_t seed = 1)
        : EconomyWorld(pets_game(settings, more), seed) {}

    /// A player whose (empty) save is loaded, so that the saved pets are back after one step.
    ScriptId loaded(schema::Vec3 at = {0, 0.91f, 0}, const char* name = "ann") {
        // The order matters: the save has to be applied before the block systems run, since that
        // run is what reads the saved keys and marks the pets as loaded. The events this raises,
        // Loaded among them, are dropped so that a test sees just what it causes itself.
        const ScriptId p = join(at, name);
        EXPECT_TRUE(load_as_new_player(world, p));
        world::run_block_systems(world, 0);
        world.events.clear();
        return p;
    }
    PetCollection collection(ScriptId p) {
        // A player without a readable collection looks the same here as one with an empty
        // collection. Tests that must tell the two apart call `pet_collection_of` and check the
        // result.
        return pet_collection_of(world, p).value_or(PetCollection{});
    }
    std::int64_t give(ScriptId p, const char* kind) {
        // Returns the id of the new pet. A refused give succeeds without a value, so the tests of
        // refusals make the call themselves and look at the raw result.
        return int_result(call("pets", "give", {E(p), S(kind)}));
    }
    // Reading takes the texts out of the world, so a bare `w.events()` in a test discards what the
    // set-up raised, and a second read sees just what came in between.
    std::vector<std::string> events() { return take_event_texts(world, "pets"); }
};

// Equality is checked on the whole struct, so a case also proves that the settings it does not
// mention kept their defaults.
TEST(PetsSettingsRead, DefaultsKindsAndBounds) {
    const PetsSettings defaults = pets_settings_table().defaults();
    EXPECT_EQ(pets_settings_table().read({}), defaults);
    EXPECT_EQ(defaults.follow_distance, 2.0f);
    struct Case {
        ValueList values;
        PetsSettings want;
    };
    PetsSettings eight = defaults;
    eight.equip_slots = 8;
    PetsSettings floored = defaults;
    floored.xp_per_second = 0;
    floored.max_level = 1;
    floored.base_xp = 1;
    floored.storage = 1;
    PetsSettings near = defaults;
    // The setting arrives as a double and is held as a float. The comparison is exact, so the
    // expected value has to go through the same narrowing.
    near.follow_distance = static_cast<float>(2.3);
    // Values are matched to settings by position, and a list that ends early leaves the rest at
    // their defaults. Out-of-range numbers move to the nearest bound: 12 slots become 8, a storage
    // of -4 becomes 1, and -5 experience a second becomes 0.
    const Case cases[] = {
        {{I(12)}, eight},
        {{F(3.0)}, defaults},  // a number where an int is declared takes the default
        {{I(3), I(-4), I(0), I(-5), I(0)}, floored},
        {{I(3), I(50), I(25), I(1), I(20), F(0.1), F(2.3)}, near},
    };
    for (const Case& c : cases) EXPECT_EQ(pets_settings_table().read(c.values), c.want);
}

// The hand-written reader the settings table replaced, kept to check that both read alike.
PetsSettings former_pets_settings(std::span<const Value> values) {
    // A position past the end of the list and a value of another kind both end at the fallback, so
    // a short or mistyped list still gives a full set of settings.
    auto int_at = [&](std::size_t at, std::int64_t fallback) {
        const Value* v = item_at(values, at);
        return v && v->as_int() ? *v->as_int() : fallback;
    };
    auto number_at = [&](std::size_t at, double fallback) {
        const Value* v = item_at(values, at);
        return v && v->as_float() ? *v->as_float() : fallback;
    };
    auto bool_at = [&](std::size_t at, bool fallback) {
        const Value* v = item_at(values, at);
        return v && v->as_bool() ? *v->as_bool() : fallback;
    };
    PetsSettings s;
    // The fallback is chosen before the clamp, so the bounds hold for it as well. The index is the
    // setting's place in the declared order; moving one without the other would read a neighbour's
    // value.
    s.equip_slots = std::clamp<std::int64_t>(int_at(0, 3), 1, 8);
    s.storage = std::clamp<std::int64_t>(int_at(1, 50), 1, 200);
    // These three are bounded from below alone: a level and its base cost are at least 1, while
    // experience per second may be 0, which turns passive experience off.
    s.max_level = std::max<std::int64_t>(int_at(2, 25), 1);
    s.xp_per_second = std::max<std::int64_t>(int_at(3, 1), 0);
    s.base_xp = std::max<std::int64_t>(int_at(4, 20), 1);
    s.level_boost = number_at(5, 0.1);
    s.follow_distance = static_cast<float>(number_at(6, 2.0));
    s.follow = bool_at(7, true);
    s.shiny_percent = number_at(8, 1.0);
    s.ui = bool_at(9, true);
    return s;
}

// The table holds every number to its declared range, where the former reader held some only
// from below and the floats not at all.
// The scene check reads the kinds as the world holds them: a custom model must be in the stock
// library once the world has one; a built-in, or a kind given no model, never needs it.
TEST(PetsScene, CustomModelsMustBeInTheStockLibrary) {
    // The fox will be put in the library and the owl will not. The dog names a built-in model and
    // the cat and unicorn name none, so one scene covers each way a model can be given.
    PetsWorld w("",
                "[[pets]]\nid = \"fox\"\nmodel = \"poppet_fox\"\n"
                "[[pets]]\nid = \"owl\"\nmodel = \"poppet_owl\"\n");
    EXPECT_TRUE(check_scene_blocks(w.world)) << "no library, nothing to find";
    world::scene::StockLibrary library;
    library.models.push_back(world::scene::StockModel{});
    library.models.back().id = "poppet_fox";
    world::scene::install_stock_library(w.world, library);
    const auto checked = check_scene_blocks(w.world);
    ASSERT_FALSE(checked);
    // Exactly one error means that the fox, the built-in dog and the two kinds without a model
    // passed the check, and that the owl is reported once.
    ASSERT_EQ(checked.error().size(), 1u);
    // The list of built-ins is taken from `builtin_pet_models()` instead of being spelled out, so
    // a new built-in model does not break the expected text.
    EXPECT_EQ(checked.error().front().message,
              fmt::format("pet \"owl\": model \"poppet_owl\" is neither a built-in ({}) nor in the "
                          "stock 3D library; find one in api_reference(\"stock-3d-catalogue\")",
                          fmt::join(builtin_pet_models(), " ")));
}

TEST(PetsSettingsRead, TheTableReadsAsTheFormerReaderSaveTheDeclaredRanges) {
    // The named settings are the ones where the two readers may differ because of the range.
    // `equip_slots`, `storage`, `follow` and `ui` are left off, so a difference in those fails the
    // test.
    testing::expect_readers_agree(pets_settings_table(), former_pets_settings,
                                  {"max_level", "xp_per_second", "base_xp", "level_boost",
                                   "follow_distance", "shiny_percent"});
}

TEST(PetLevels, CurveAndLevelUps) {
    // The costs follow base times level to the power 1.5, rounded to the nearest whole number.
    // With base 20, level 2 gives 20 * 2.828 = 56.57, so 57, and level 4 gives 20 * 8 = 160.
    const std::int64_t costs[] = {20, 57, 104, 160, 224, 294, 370, 453, 540, 632};
    for (std::int64_t l = 1; l <= 10; ++l) EXPECT_EQ(level_up_cost(l, 20), costs[l - 1]) << l;
    EXPECT_EQ(level_up_cost(0, 20), 0);
    // The curve would give 10^6 * 10^9 = 10^15 here; the result shows that a cost stops at 10^12.
    EXPECT_EQ(level_up_cost(1000000, 1000000), 1000000000000);
    struct Case {
        std::int64_t max_level, level, xp, amount;
        std::vector<std::int64_t> reached;
        std::int64_t level_after, xp_after;
    };
    // Columns are the highest level, then level, experience and amount, then the levels reached
    // and what is left. 77 is 20 + 57, so it crosses two levels at once. At the highest level
    // leftover experience is dropped to 0, and a pet already above it (25 with a limit of 20)
    // keeps its level. A negative amount adds nothing.
    const Case cases[] = {
        {25, 1, 0, 20, {2}, 2, 0},     {25, 1, 0, 77, {2, 3}, 3, 0}, {25, 1, 0, 19, {}, 1, 19},
        {3, 2, 0, 1000000, {3}, 3, 0}, {3, 3, 5, 1000000, {}, 3, 0}, {20, 25, 9, 1, {}, 25, 0},
        {25, 1, 30, 0, {2}, 2, 10},  // experience that already covers the cost
        {25, 1, 5, -100, {}, 1, 5},
    };
    for (const Case& c : cases) {
        // The pet's id is 4 although it sits at index 0, so a lookup that confused ids with
        // indices would fail here.
        std::vector<OwnedPet> pets{{4, "cat", c.level, c.xp, false}};
        const auto reached = apply_pet_xp(c.max_level, 20, pets, 4, c.amount);
        EXPECT_EQ(reached, c.reached) << c.level << " +" << c.amount;
        if (c.level_after) {
            EXPECT_EQ(pets[0].level, c.level_after);
            EXPECT_EQ(pets[0].xp, c.xp_after);
        }
    }
    std::vector<OwnedPet> pets{{4, "cat", 1, 0, false}};
    // Experience for an id that is not in the list reaches no level and is no error.
    EXPECT_TRUE(apply_pet_xp(25, 20, pets, 5, 100).empty());
    // Experience saturates instead of wrapping.
    pets[0].xp = std::numeric_limits<std::int64_t>::max() - 1;
    // Adding 10 to one below the largest value would overflow. The saturated sum still pays for
    // the 24 levels from 2 to 25, and the huge rest is dropped at the top.
    EXPECT_EQ(apply_pet_xp(25, 20, pets, 4, 10).size(), 24u);
    EXPECT_EQ(pets[0].level, 25);
    EXPECT_EQ(pets[0].xp, 0);
}

TEST(PetCollectionRecord, RepairsShortAndMistypedLists) {
    // Stops after `equipped`; mistyped items.
    const ValueList shortened{L({I(3), S("x"), I(9)}), L({S("cat"), I(1)}),
                              L({I(0), I(4)}),         L({I(-3)}),
                              L({B(true), I(1)}),      L({I(3), S("?")})};
    const PetCollection read = collection_from(read_record<PetCollectionRecord>(shortened));
    // The id list decides how many pets there are; the other lists are matched by index and may
    // run out. The second pet's mistyped id reads as 0 and its mistyped kind as empty, while its
    // level 4 is fine. Level 0 is raised to 1 and experience -3 to 0, and a shiny flag that is
    // missing or not a bool reads as false.
    EXPECT_EQ(read.pets, (std::vector<OwnedPet>{
                             {3, "cat", 1, 0, true}, {0, "", 4, 0, false}, {9, "", 1, 0, false}}));
    // A mistyped equipped id becomes 0 and stays in the list. Reading repairs values but does not
    // check that an equipped id belongs to a pet.
    EXPECT_EQ(read.equipped, (std::vector<std::int64_t>{3, 0}));
    // The next id is missing from the shortened record and reads as 1, the first id that a new
    // collection hands out.
    EXPECT_EQ(read.next, 1);
    EXPECT_EQ(read.hatches, 0);
    EXPECT_TRUE(read.offer.empty() && read.equip_ticks.empty() && read.boosts.empty());

    // Boosts pair names with values item for item, as far as the shorter list goes.
    PetCollectionRecord full;
    full.next = 0;
    full.boost_names = {"coins", "gems", "luck"};
    full.boost_values = {2, 3};
    const PetCollection boosts = collection_from(full);
    EXPECT_EQ(boosts.next, 1);
    EXPECT_EQ(boosts.boosts,
              (std::vector<std::pair<std::string, double>>{{"coins", 2}, {"gems", 3}}));

    PetCollection many;
    // 250 pets go past the 200 that a record gives back, while `add_pet` itself sets no storage
    // limit; the calls that give pets apply the setting.
    for (int i = 0; i < 250; ++i) ASSERT_TRUE(add_pet(many, "cat", false));
    const PetCollectionRecord written = collection_record(many);
    EXPECT_EQ(collection_from(read_record<PetCollectionRecord>(record_values(written))).pets.size(),
              200u);
    // The next id does not follow the shortened list. It stays one past the highest id handed out,
    // so ids of pets that were cut off are not given again.
    EXPECT_EQ(collection_from(written).next, 251);

    PetCollection last;
    last.next = most_pet_id;
    // The largest id itself can still be given. The next request returns nothing and leaves the
    // list as it was, so ids neither wrap nor repeat.
    EXPECT_EQ(add_pet(last, "cat", false), most_pet_id);
    EXPECT_EQ(add_pet(last, "cat", false), std::nullopt);
    EXPECT_EQ(last.pets.size(), 1u);
}

TEST(PetCollectionRecord, BoostRule) {
    const std::vector<PetKind> kinds{
        {.id = "cat", .name = "Cat", .model = "cat", .icon = "cat", .boosts = {{"coins", 1.5}}},
        {.id = "dog",
         .name = "Dog",
         .model = "dog",
         .icon = "dog",
         .boosts = {{"coins", 2}, {"coins", 3}}}};
    PetCollection c;
    c.pets = {{1, "cat", 1, 0, false}, {2, "dog", 1, 0, false}, {3, "ghost", 1, 0, false}};
    c.equipped = {1, 3};
    // The equipped ghost has no kind and adds nothing, and the dog is owned but not equipped. That
    // leaves the cat's 1.5, which at level 1 counts in full.
    EXPECT_EQ(pet_boosts(c, kinds, 0.1),
              (std::vector<std::pair<std::string, double>>{{"coins", 1.5}}));
    // The dog lists coins as 2 and then 3. The result is 2 * 2 = 4, where applying each entry's
    // own value would have given 6.
    c.equipped = {2};
    // A stat named twice applies its first multiplier twice.
    EXPECT_EQ(pet_boosts(c, kinds, 0.1),
              (std::vector<std::pair<std::string, double>>{{"coins", 4}}));
    // Each level past the first adds `level_boost` times the part of the multiplier above 1. At
    // level 3 that is 1 + 0.5 * (1 + 0.1 * 2) = 1.6.
    c.pets[0].level = 3;
    c.equipped = {1};
    EXPECT_NEAR(pet_boosts(c, kinds, 0.1)[0].second, 1.6, 1e-12);
    c.equipped.clear();
    EXPECT_TRUE(pet_boosts(c, kinds, 0.1).empty());
}

TEST(PetsSaves, SavedPetsComeBackAndTheKeysAreRewritten) {
    // Two slots and three storage places are kept small on purpose, so that the saved text below
    // runs into both limits.
    PetsWorld w("equip_slots = 2\nstorage = 3\nmax_level = 25");
    const ScriptId ann = w.join();
    EXPECT_EQ(w.collection(ann), PetCollection{});
    // Before the save is back: a given pet, no keys written, no Loaded.
    EXPECT_EQ(w.give(ann, "cat"), 1);
    morva::saves::PlayerSave save;
    // Pets 5, 11 and 12 come back. The others before 12 fall out one by one: id 0, the unknown
    // kind `Dog` (case counts), level 0, negative experience, too few fields, too many fields. Pet
    // 11 is kept with its sign dropped, level 40 lowered to 25 and `yes` read as not shiny. Pet 13
    // is well formed but finds the three places taken.
    save.keys = {
        {"pets.collection",
         S("5.cat.3.12.1,0.cat.1.0.0,6.Dog.1.0.0,7.dog.0.0.0,8.dog.1.-1.0,9.dog.1,"
           "10.dog.1.0.0.0,+11.dog.40.0.yes,12.dog.1.0.0,13.cat.1.0.0,2147483648.cat.1.0.0")},
        {"pets.equipped", S("9,12,x,11,5")},
        {"pets.next", I(3)}};
    ASSERT_TRUE(apply_player_save(w.world, ann, save, std::nullopt, 0));
    w.events();
    w.world.tick = 1;  // no passive experience this tick
    world::run_block_systems(w.world, 0);
    EXPECT_EQ(w.events(), (std::vector<std::string>{"Loaded #" + std::to_string(ann)}));
    const PetCollection c = w.collection(ann);
    EXPECT_EQ(c.pets,
              (std::vector<OwnedPet>{
                  {5, "cat", 3, 12, true}, {11, "dog", 25, 0, false}, {12, "dog", 1, 0, false}}));
    // The saved order is kept. Pet 9 was not restored and `x` is no id, so 12 and 11 take the two
    // slots and pet 5 is left over.
    EXPECT_EQ(c.equipped, (std::vector<std::int64_t>{12, 11}));
    // The saved next id was 3, below ids already in use. It is raised to one past the highest pet
    // kept, so a new pet cannot share an id with an old one.
    EXPECT_EQ(c.next, 13);
    EXPECT_TRUE(pets_loaded(w.world, ann));
    // The keys are written from the repaired collection, not copied from the save, so what was
    // dropped or changed on loading is now settled in the saved text too.
    EXPECT_EQ(*player_key(w.world, ann, "pets.collection"),
              S("5.cat.3.12.1,11.dog.25.0.0,12.dog.1.0.0"));
    EXPECT_EQ(*player_key(w.world, ann, "pets.equipped"), S("12,11"));
    EXPECT_EQ(*player_key(w.world, ann, "pets.next"), I(13));
    // Loading happens once per visit.
    world::run_block_systems(w.world, 0);
    EXPECT_TRUE(w.events().empty());

    // A new player: Loaded, then the three keys at their empty values.
    const ScriptId bob = w.join({3, 0.91f, 0}, "bob");
    ASSERT_TRUE(load_as_new_player(w.world, bob));
    world::run_block_systems(w.world, 0);
    EXPECT_EQ(*player_key(w.world, bob, "pets.collection"), S(""));
    EXPECT_EQ(*player_key(w.world, bob, "pets.equipped"), S(""));
    EXPECT_EQ(*player_key(w.world, bob, "pets.next"), I(1));

    // A collection text that is no text keeps the collection and rewrites the keys from it.
    const ScriptId cy = w.join({6, 0.91f, 0}, "cy");
    EXPECT_EQ(w.give(cy, "dog"), 1);
    morva::saves::PlayerSave odd;
    // Because the collection key is not text, the other two keys are not used either: the saved
    // `1` equips nothing although pet 1 exists, and the next id stays 2 instead of becoming 9.
    odd.keys = {{"pets.collection", I(4)}, {"pets.equipped", S("1")}, {"pets.next", I(9)}};
    ASSERT_TRUE(apply_player_save(w.world, cy, odd, std::nullopt, 0));
    world::run_block_systems(w.world, 0);
    EXPECT_EQ(*player_key(w.world, cy, "pets.collection"), S("1.dog.1.0.0"));
    EXPECT_EQ(*player_key(w.world, cy, "pets.equipped"), S(""));
    EXPECT_EQ(*player_key(w.world, cy, "pets.next"), I(2));

    // Leaving forgets the loaded mark.
    pets_on_player_left(w.world, ann);
    EXPECT_FALSE(pets_loaded(w.world, ann));
}

TEST(PetsSaves, PassiveExperienceIsFlushedOnLevelUpsAndEveryThirtySeconds) {
    // With a base cost of 5 the first level-up is due after five seconds, which is short enough to
    // walk through tick by tick.
    PetsWorld w("base_xp = 5");
    const ScriptId ann = w.loaded();
    const std::int64_t cat = w.give(ann, "cat");
    ASSERT_TRUE(bool_result(w.call("pets", "equip", {E(ann), I(cat)})));
    w.events();
    // The lookup does not create the resource, so asking for the pending amount leaves the world
    // unchanged. No resource, no entry for the player and no amount for the pet count as 0.
    const auto pending = [&] {
        const PendingPetXp* p = w.world.store.resource<PendingPetXp>();
        if (!p || !p->players.contains(ann)) return std::int64_t{0};
        return pending_amount_of(p->players.at(ann), cat);
    };
    // Ticks 30 to 120: one point a second, held until level 2 is due (5 points).
    for (std::uint32_t t : {30u, 31u, 60u, 90u, 120u}) {
        // Tick 31 is no whole second at 30 ticks a second, so these five runs earn four points.
        w.world.tick = t;
        world::run_block_systems(w.world, 0);
    }
    EXPECT_EQ(pending(), 4);
    // Pending points live outside the collection. Until a flush, neither the component nor the
    // saved text shows them, which keeps both from being rewritten each second.
    EXPECT_EQ(w.collection(ann).pets[0].xp, 0);
    // The fifth point covers the cost of 5, so it is flushed at once: level 2 is reached and 5 - 5
    // = 0 experience is left.
    w.world.tick = 150;
    world::run_block_systems(w.world, 0);
    EXPECT_EQ(pending(), 0);
    EXPECT_EQ(w.collection(ann).pets[0].level, 2);
    EXPECT_EQ(w.events(), (std::vector<std::string>{"LeveledUp #" + std::to_string(ann) + " " +
                                                    std::to_string(cat) + " 2"}));
    // Tick 900 is a thirty-second mark: the earned point reaches the collection and the save.
    w.world.tick = 900;
    world::run_block_systems(w.world, 0);
    // One point, not twenty-five, after the jump from tick 150: experience is earned by the runs
    // that fall on a whole second, not by the time that has passed.
    EXPECT_EQ(w.collection(ann).pets[0].xp, 1);
    EXPECT_EQ(*player_key(w.world, ann, "pets.collection"), S("1.cat.2.1.0"));
    // The player leaving folds what is pending in.
    w.world.tick = 930;
    world::run_block_systems(w.world, 0);
    EXPECT_EQ(pending(), 1);
    // The server's stop folds it in before the final saves...
    for (const auto& settle : block_behaviours().host.settles) settle(w.world);
    EXPECT_EQ(pending(), 0);
    EXPECT_EQ(*player_key(w.world, ann, "pets.collection"), S("1.cat.2.2.0"));
    // ...and so does the player leaving.
    w.world.tick = 960;
    world::run_block_systems(w.world, 0);
    EXPECT_EQ(pending(), 1);
    pets_on_player_left(w.world, ann);
    EXPECT_EQ(*player_key(w.world, ann, "pets.collection"), S("1.cat.2.3.0"));

    // With no experience per second, even a run on the thirty-second mark creates no pending
    // resource, although a pet is equipped.
    PetsWorld idle("xp_per_second = 0");
    const ScriptId bob = idle.loaded();
    const std::int64_t dog = idle.give(bob, "dog");
    ASSERT_TRUE(bool_result(idle.call("pets", "equip", {E(bob), I(dog)})));
    idle.world.tick = 900;
    world::run_block_systems(idle.world, 0);
    EXPECT_EQ(idle.world.store.resource<PendingPetXp>(), nullptr);
}

// A flush of experience, levels and all, is written where the collection and the save hold it;
// every flush must leave the component, the save keys, the pet entities and the events exactly
// as the whole save does (collection read, experience applied, collection saved, level-ups
// emitted). The cases change the collection as a script's write could, so that the in-place
// write is tried on what it must refuse too; a refusal changes nothing.
TEST(PetsSaves, ExperienceSavedInPlaceLeavesWhatTheWholeSaveLeaves) {
    using R = PetCollectionRecord;
    struct Case {
        const char* name;
        // False joins the player without loading a save, so the pets exist in the world while the
        // save keys must stay unwritten.
        bool loaded;
        // A change of the collection (as a script writes it) before the flush; may be empty.
        std::function<void(R&)> change;
        // Pairs of pet id and experience. In each case pet 1 is the cat and pet 2 the dog.
        PendingAmounts amounts;
        // Whether `save_pet_xp_in_place` is expected to accept the write when called directly. The
        // flush must end in the same state either way, by falling back to the whole save.
        bool in_place;
        // Experience the cat gets through `addXp` first (its levels saved whole).
        std::int64_t cat_xp = 0;
    };
    const auto keep = [](R&) {};
    // The limit here is level 5 and the costs are 20, 57, 104 and 160, 341 in total. So 25 leaves
    // the cat at level 2 with 5 over, 80 leaves the dog at level 3 with 3 over, and 350 reaches
    // level 5 and drops the last 9. The refused cases hold values that a read would repair, such
    // as a level of 0, so saving them whole changes more than experience.
    const Case cases[] = {
        {"experience alone", true, keep, {{1, 3}, {2, 7}}, true},
        {"a player whose save is not back", false, keep, {{1, 3}}, true},
        {"an id the collection lacks", true, keep, {{9, 5}}, true},
        {"a negative amount", true, keep, {{1, -5}}, true},
        {"a level reached", true, keep, {{1, 20}}, true},
        {"two levels reached", true, keep, {{2, 20 + 57}}, true},
        {"levels of both pets", true, keep, {{1, 25}, {2, 20 + 57 + 3}}, true},
        {"a level for a player whose save is not back", false, keep, {{2, 20}}, true},
        {"the highest level reached", true, keep, {{1, 20 + 57 + 104 + 160 + 9}}, true},
        {"experience past every level",
         true,
         keep,
         {{2, std::numeric_limits<std::int64_t>::max()}},
         true},
        {"the highest level", true, keep, {{1, 4}}, true, 20 + 57 + 104 + 160},
        {"a level past the first", true, keep, {{1, 30}}, true, 20 + 57},
        {"a short experience list", true, [](R& r) { r.xps.pop_back(); }, {{1, 3}}, false},
        {"a level below 1", true, [](R& r) { r.levels[1] = 0; }, {{1, 3}}, false},
        {"boosts that the rule does not give",
         true,
         [](R& r) { r.boost_values[0] = 9; },
         {{1, 3}},
         false},
        {"a next below 2", true, [](R& r) { r.next = 0; }, {{1, 3}}, false},
        {"a pet id twice",
         true,
         [](R& r) {
             // The five lists describe one pet per index, so an item goes on each of them. With
             // equal lengths, the repeated id is the one odd thing about this record.
             r.ids.push_back(1);
             r.kinds.push_back("dog");
             r.levels.push_back(1);
             r.xps.push_back(2);
             r.shinies.push_back(true);
         },
         {{1, 3}},
         true},
        {"a pet id twice, a level reached",
         true,
         [](R& r) {
             // The same repeated id, now with enough experience for a level, so that the path that
             // also updates pet entities and events is tried on it.
             r.ids.push_back(1);
             r.kinds.push_back("dog");
             r.levels.push_back(1);
             r.xps.push_back(2);
             r.shinies.push_back(true);
         },
         {{1, 20}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same world three times over: flushed, saved whole, and written in place alone.
        const auto made = [&](PetsWorld& w) {
            const ScriptId ann = c.loaded ? w.loaded() : w.join({0, 0.91f, 0}, "ann");
            // `loaded` runs the block systems once as part of its work. Doing the same for the
            // player without a save keeps the set-up alike except for the save itself.
            if (!c.loaded) world::run_block_systems(w.world, 0);
            EXPECT_EQ(w.give(ann, "cat"), 1);
            // The experience is given before the dog exists and is saved whole, so the in-place
            // write later meets a cat that is already levelled.
            if (c.cat_xp > 0) (void)w.call("pets", "addXp", {E(ann), I(1), I(c.cat_xp)});
            EXPECT_EQ(w.give(ann, "dog"), 2);
            for (const std::int64_t id : {1, 2})
                EXPECT_TRUE(bool_result(w.call("pets", "equip", {E(ann), I(id)})));
            auto record = world::record<R>(w.world, ann, &PetsContext::collection);
            EXPECT_TRUE(record.has_value());
            if (!record) return ann;
            // The change is made on the raw record, which lets it hold values that the pets code
            // would not write itself, such as lists of unequal length.
            c.change(*record);
            EXPECT_TRUE(world::set_record(w.world, ann, &PetsContext::collection, *record));
            // The saved equipped ids as something else wrote them: both saves put them back.
            if (c.loaded) {
                EXPECT_TRUE(set_player_key(w.world, ann, "pets.equipped", S("2")));
            }
            // Drops what the set-up raised, so that the comparison below covers the events of the
            // flush or save alone.
            w.events();
            return ann;
        };
        // Takes the raw component values instead of the repaired collection, since reading could
        // hide a difference in what was written. Entity ids can be compared across the worlds
        // because each world is built by the same calls in the same order.
        const auto held = [](PetsWorld& w, ScriptId p) {
            const PetsContext* context = pets_context(w.world);
            const ValueList* values =
                context ? world::component_values(w.world, p, context->collection) : nullptr;
            std::vector<std::optional<Value>> keys;
            for (const char* key : {"pets.collection", "pets.equipped", "pets.next"})
                keys.push_back(player_key(w.world, p, key));
            return std::tuple{values ? *values : ValueList{}, keys, pet_entities(w.world)};
        };
        PetsWorld flushed("max_level = 5"), whole("max_level = 5"), alone("max_level = 5");
        const ScriptId a = made(flushed), b = made(whole), p = made(alone);

        pending_pet_xp(flushed.world).players[a] = c.amounts;
        flush_pet_xp(flushed.world, a);
        // A flush has to use the pending amount up. If it stayed, the next flush would add the
        // same experience again.
        EXPECT_EQ(pending_amount_of(pending_pet_xp(flushed.world).players[a], 1), 0);

        // The reference path, step by step. The level-ups are worked out before the collection is
        // moved into the save, and they are emitted after it, so the events follow a state that is
        // already stored.
        auto collection = pet_collection_of(whole.world, b);
        ASSERT_TRUE(collection.has_value());
        const LevelUps ups = apply_pending_xp(pets_settings(whole.world), *collection, c.amounts);
        save_pet_collection(whole.world, b, std::move(*collection));
        emit_level_ups(whole.world, b, ups);

        EXPECT_EQ(held(flushed, a), held(whole, b));
        // The pets out show their levels as the collection holds them.
        const auto after = pet_collection_of(flushed.world, a);
        ASSERT_TRUE(after.has_value());
        const auto out = pet_entities(flushed.world);
        EXPECT_EQ(out.size(), 2u);
        for (const auto& [entity, pet] : out) {
            // The search stops at the first pet with the id, so in the cases with a repeated id
            // the entity has to show the level of the first entry.
            const auto owned = std::ranges::find(after->pets, pet.id, &OwnedPet::id);
            ASSERT_NE(owned, after->pets.end());
            EXPECT_EQ(pet.level, owned->level) << "pet " << pet.id;
        }
        // Kept in a variable because reading the events removes them, and they are compared with
        // two other worlds.
        const std::vector<std::string> whole_events = whole.events();
        EXPECT_EQ(flushed.events(), whole_events);

        // Taken before the call so that a refusal can be shown to have changed neither the
        // component, nor the keys, nor the entities. A caller can then go on to the whole save
        // from an untouched state.
        const auto before = held(alone, p);
        EXPECT_EQ(save_pet_xp_in_place(alone.world, p, c.amounts), c.in_place);
        if (c.in_place) {
            EXPECT_EQ(held(alone, p), held(whole, b));
            EXPECT_EQ(alone.events(), whole_events);
        } else {
            EXPECT_EQ(held(alone, p), before);
        }
    }
}

TEST(PetsCalls, EquipLimitsAndEventOrder) {
    PetsWorld w;
    const ScriptId ann = w.loaded();
    for (int i = 0; i < 4; ++i) w.give(ann, "cat");
    const auto equip = [&](std::int64_t id) {
        return bool_result(w.call("pets", "equip", {E(ann), I(id)}));
    };
    w.world.tick = 100;
    EXPECT_TRUE(equip(1));
    EXPECT_FALSE(equip(1));  // already equipped
    EXPECT_TRUE(equip(2));
    // The window is 30 ticks. Tick 129 is 29 ticks after the two equips and still inside it; tick
    // 130 is exactly a second later and outside.
    w.world.tick = 129;
    EXPECT_FALSE(equip(3));  // two equips within the second
    w.world.tick = 130;
    EXPECT_TRUE(equip(3));
    // Far enough from the earlier equips that the rate limit no longer plays a part, which leaves
    // the three full slots as the reason for the refusal.
    w.world.tick = 200;
    EXPECT_FALSE(equip(4));  // three slots full
    EXPECT_FALSE(equip(7));
    w.events();
    // Removing an equipped pet first takes it off, so Unequipped comes before Removed, and the
    // remaining ids close up in their order.
    EXPECT_TRUE(bool_result(w.call("pets", "remove", {E(ann), I(2)})));
    const std::string a = "#" + std::to_string(ann);
    EXPECT_EQ(w.events(),
              (std::vector<std::string>{"Unequipped " + a + " 2", "Removed " + a + " 2"}));
    EXPECT_EQ(w.collection(ann).equipped, (std::vector<std::int64_t>{1, 3}));
    EXPECT_FALSE(bool_result(w.call("pets", "unequip", {E(ann), I(2)})));

    // The limit's second is the tick rate, 0 counting as 1.
    w.world.tick_hz = 0;
    // Frees a slot, leaving pet 3 alone, so that the two equips that follow are not refused for
    // want of room.
    ASSERT_TRUE(bool_result(w.call("pets", "unequip", {E(ann), I(1)})));
    w.world.tick = 300;
    EXPECT_TRUE(equip(1));
    w.world.tick = 301;
    EXPECT_TRUE(equip(4));
}

TEST(PetsCalls, ResultsAndErrorTexts) {
    PetsWorld w("storage = 2");
    const ScriptId ann = w.loaded();
    const Value p = E(ann);
    struct Case {
        const char* call;
        ValueList args;
        std::string error;
    };
    // Two kinds of failure are covered: a first argument that is not a player, and an id that
    // names no egg, kind or owned pet. For an egg or kind the text also names the row to add.
    const Case errors[] = {
        {"offer", {testing::no_entity(), S("basic_egg")}, "argument 0: expected a player entity"},
        {"offer", {E(999), S("basic_egg")}, "entity 999 is not a player"},
        {"offer", {p, S("gold")}, "no egg \"gold\"; add an [[eggs]] row with id = \"gold\""},
        {"give", {p, S("ghost")}, "no pet \"ghost\"; add a [[pets]] row with id = \"ghost\""},
        {"kind", {p, I(7)}, "the player has no pet 7"},
        {"addXp", {p, I(7), I(5)}, "the player has no pet 7"},
        {"kindName", {S("ghost")}, "no pet \"ghost\"; add a [[pets]] row with id = \"ghost\""},
        {"eggIcon", {S("gold")}, "no egg \"gold\"; add an [[eggs]] row with id = \"gold\""},
    };
    for (const Case& c : errors)
        EXPECT_EQ(error_of(w.call("pets", c.call, c.args)), c.error) << c.call;
    EXPECT_FALSE(error_of(w.call("pets", "offer", {I(7), S("basic_egg")})).empty());
    // Pet ids and amounts as the natives read them.
    const std::pair<Value, std::int64_t> wholes[] = {
        {I(5), 5},
        {F(2.9), 2},
        {F(-2.9), -2},
        {F(1e300), std::numeric_limits<std::int64_t>::max()},
        {F(std::nan("")), 0},
        {S("2"), 0},
        {B(true), 0}};
    // Fractions are cut toward zero, so 2.9 gives 2 and -2.9 gives -2. Numbers too large saturate,
    // and NaN, text and bools read as 0, so a bad id simply matches no pet.
    for (const auto& [value, want] : wholes) EXPECT_EQ(whole_arg(std::span(&value, 1), 0), want);
    EXPECT_EQ(whole_arg({}, 0), 0);

    EXPECT_EQ(w.give(ann, "cat"), 1);
    EXPECT_EQ(w.give(ann, "unicorn"), 2);
    w.events();
    // A full collection is not an error. The call itself succeeds, hence the first check, and
    // carries no value, hence the second. The event has two spaces because a give has no egg to
    // name between them.
    const auto full = w.call("pets", "give", {p, S("cat")});
    ASSERT_TRUE(full.has_value());
    EXPECT_FALSE(full->has_value());
    EXPECT_EQ(w.events(), (std::vector<std::string>{"Refused #" + std::to_string(ann) + "  full"}));
    EXPECT_FALSE(bool_result(w.call("pets", "equip", {p, I(7)})));
    // Ids stop at the largest pet id: past it a give answers as a full collection.
    PetsWorld last;
    const ScriptId bob = last.loaded();
    PetCollection c;
    // Starting at the last id avoids handing out all those before it. The first give uses that id
    // up and the second finds none left.
    c.next = most_pet_id;
    write_pet_collection(last.world, bob, c);
    EXPECT_EQ(last.give(bob, "cat"), most_pet_id);
    last.events();
    EXPECT_FALSE(last.call("pets", "give", {E(bob), S("cat")})->has_value());
    EXPECT_EQ(last.events(),
              (std::vector<std::string>{"Refused #" + std::to_string(bob) + "  full"}));
    EXPECT_EQ(w.call("pets", "level", {p, I(2)}).value(), Value::integer(1));
    EXPECT_EQ(w.call("pets", "kind", {p, I(2)}).value(), Value::string("unicorn"));
    EXPECT_EQ(w.call("pets", "nextXp", {p, I(1)}).value(), Value::integer(20));
    // 20 + 57 + 104 pays exactly for three levels, so the call returns 4 and the next cost is the
    // 160 of level 4.
    EXPECT_EQ(int_result(w.call("pets", "addXp", {p, I(1), I(20 + 57 + 104)})), 4);
    EXPECT_EQ(w.call("pets", "nextXp", {p, I(1)}).value(), Value::integer(160));
    EXPECT_EQ(w.call("pets", "boost", {p, S("coins")}).value(), Value::number(1));
    ASSERT_TRUE(bool_result(w.call("pets", "equip", {p, I(1)})));
    // The cat is at level 4, three past the first, so the part above 1 grows by 0.1 * 3: 1 + 0.5 *
    // 1.3 = 1.65. The stat name is matched with its case, and a name that no pet boosts gives 1.
    EXPECT_NEAR(*(*w.call("pets", "boost", {p, S("coins")}))->as_float(), 1 + 0.5 * 1.3, 1e-12);
    EXPECT_EQ(w.call("pets", "boost", {p, S("Coins")}).value(), Value::number(1));
    EXPECT_EQ(w.call("pets", "kinds", {S("basic_egg")}).value(), L({S("cat"), S("unicorn")}));
    EXPECT_EQ(w.call("pets", "chances", {S("basic_egg")}).value(), L({F(90), F(10)}));
    EXPECT_EQ(w.call("pets", "kindName", {S("unicorn")}).value(), S("Sparkle"));
    // The unicorn's row gives neither a model nor an icon, and the result is the cat's icon as the
    // fallback.
    EXPECT_EQ(w.call("pets", "kindIcon", {S("unicorn")}).value(), S("cat"));
    EXPECT_EQ(w.call("pets", "kindRarity", {S("unicorn")}).value(), Value::enumeration(4));
    // The egg row has no name, so one is made from the id: the underscore becomes a space and the
    // first letter a capital.
    EXPECT_EQ(w.call("pets", "eggName", {S("basic_egg")}).value(), S("Basic egg"));
    EXPECT_EQ(w.call("pets", "hatchSeconds", {}).value(), F(2.5));
    EXPECT_EQ(w.call("pets", "slots", {}).value(), I(3));
    EXPECT_EQ(w.call("pets", "owned", {p}).value(), L({I(1), I(2)}));
    EXPECT_EQ(w.call("pets", "equipped", {p}).value(), L({I(1)}));
    w.events();
    EXPECT_TRUE(bool_result(w.call("pets", "open", {p})));
    EXPECT_EQ(w.events(), (std::vector<std::string>{"Opened #" + std::to_string(ann)}));
}

// Hatching: the sheet, the charge, the refusals and the shine.
TEST(PetsHatch, SheetChargeRefusalsAndShine) {
    PetsWorld w("shiny_percent = 10", "", 7);
    const ScriptId ann = w.loaded();
    const std::string a = "#" + std::to_string(ann);
    // The reply carries the menu number under which the sheet was opened, -4 held as an unsigned
    // value, and the egg's id. The number is what ties a reply to the pets sheet.
    const auto pick = [&](const char* egg) {
        pets_ui_reply(w.world, ann,
                      dravo::net::ui_reply::MenuPick{static_cast<std::uint32_t>(-4), egg, "", 1});
    };
    // One coin short of the egg's price of 100, so the pick below is refused for coins and nothing
    // else.
    set_wallet_balance(w.world, ann, 99);
    // The second offer replaces the first, yet both events are still queued. That is why there are
    // two requests and why the one for the basic egg is at index 1.
    ASSERT_TRUE(bool_result(w.call("pets", "offer", {E(ann), S("free_egg")})));
    ASSERT_TRUE(bool_result(w.call("pets", "offer", {E(ann), S("basic_egg")})));
    const auto requests = pets_tick_requests(w.world, w.world.events);
    ASSERT_EQ(requests.size(), 2u);
    const auto* open = std::get_if<dravo::net::ui::kind::Open>(&requests[1].second);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->menu.menu, static_cast<std::uint32_t>(-4));
    EXPECT_EQ(open->menu.title, "Basic egg");
    const auto& shop = std::get<dravo::net::ui::menu_body::Shop>(open->menu.body);
    ASSERT_EQ(shop.items.size(), 1u);
    EXPECT_EQ(shop.items[0].name, "Hatch Basic egg");
    EXPECT_EQ(shop.items[0].description, "Any pet can hatch shiny: 10%");
    ASSERT_EQ(shop.odds.size(), 2u);
    EXPECT_EQ(shop.odds[1].name, "Sparkle");
    EXPECT_EQ(shop.odds[1].rarity, 4);
    EXPECT_FLOAT_EQ(shop.odds[0].chance, 90);
    w.events();

    pick("free_egg");   // not the pending offer
    pick("basic_egg");  // 99 coins
    EXPECT_EQ(w.events(), (std::vector<std::string>{"Refused " + a + " basic_egg coins"}));
    // Exactly the price is enough, and the balance ends at 0.
    set_wallet_balance(w.world, ann, 100);
    // Saved before the hatch so that its draws can be replayed afterwards and compared with what
    // the hatch did.
    const std::uint64_t before = w.world.random_state;
    pick("basic_egg");
    EXPECT_EQ(wallet_balance(w.world, ann), 0);
    PetCollection c = w.collection(ann);
    ASSERT_EQ(c.pets.size(), 1u);
    EXPECT_TRUE(c.offer.empty());
    EXPECT_EQ(c.hatches, 1);
    EXPECT_EQ(c.last, 1);
    // The roll draws twice (entry, count), the shine once, from the world's stream.
    std::uint64_t state = before;
    // The steps of the SplitMix64 generator: the state moves on by a fixed amount and the result
    // is a mix of the new state. It must match the world's own generator, or the replay below goes
    // astray.
    const auto draw = [&] {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    };
    draw();
    draw();
    // The upper 53 bits fill a double exactly, which gives a number from 0 up to but not including
    // 1. The pet shines when that number times 100 is below the percentage, so 0% can never shine
    // and 100% must.
    const double u = static_cast<double>(draw() >> 11) * 0x1.0p-53;
    EXPECT_EQ(c.pets[0].shiny, 10 > u * 100);
    // Equal states mean that the hatch made exactly three draws. One draw more or less would shift
    // each later random result in the world.
    EXPECT_EQ(w.world.random_state, state);
    const auto texts = w.events();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "Hatched " + a + " 1 " + c.pets[0].kind);
    const auto reveal = hatch_reveal_for(w.world, ann);
    ASSERT_TRUE(reveal);
    EXPECT_EQ(reveal->hatches, 1);
    EXPECT_EQ(reveal->shiny, c.pets[0].shiny);
    const std::vector<BlockEvent> hatched{
        pets_context(w.world)->hatched.queued({E(ann), I(1), S("cat")})};
    // The Hatched event is what closes the sheet on the player's screen; it is built by hand here,
    // with a fixed kind, to try that step alone.
    const auto closes = pets_tick_requests(w.world, hatched);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<dravo::net::ui::kind::Close>(closes[0].second));

    // A pick after the hatch matches no offer; a closed sheet empties the offer.
    pick("basic_egg");
    EXPECT_TRUE(w.events().empty());
    ASSERT_TRUE(bool_result(w.call("pets", "offer", {E(ann), S("free_egg")})));
    // Closing the sheet withdraws the offer, so a late pick could not hatch an egg that the player
    // has turned away from.
    pets_ui_reply(w.world, ann, dravo::net::ui_reply::MenuClose{static_cast<std::uint32_t>(-4)});
    EXPECT_TRUE(w.collection(ann).offer.empty());
}

TEST(PetsHatch, RefusedBeforeAnyCharge) {
    // Full storage, and a player whose saved pets are not back yet.
    PetsWorld w("storage = 1");
    const ScriptId ann = w.loaded();
    w.give(ann, "cat");
    set_wallet_balance(w.world, ann, 500);
    // Makes the offer, drops its events and picks the egg, which leaves just the outcome of the
    // pick to read. The assertion inside returns from the lambda alone, so a failed offer does not
    // end the test.
    const auto hatch_basic = [&](ScriptId p) {
        ASSERT_TRUE(bool_result(w.call("pets", "offer", {E(p), S("basic_egg")})));
        w.events();
        pets_ui_reply(
            w.world, p,
            dravo::net::ui_reply::MenuPick{static_cast<std::uint32_t>(-4), "basic_egg", "", 1});
    };
    hatch_basic(ann);
    EXPECT_EQ(w.events(),
              (std::vector<std::string>{"Refused #" + std::to_string(ann) + " basic_egg full"}));
    EXPECT_EQ(wallet_balance(w.world, ann), 500);
    // The offer stays open after this refusal, so the player can make room and pick again from the
    // same sheet.
    EXPECT_EQ(w.collection(ann).offer, "basic_egg");

    const ScriptId bob = w.join({3, 0.91f, 0}, "bob");
    set_wallet_balance(w.world, bob, 500);
    hatch_basic(bob);
    EXPECT_EQ(w.events(),
              (std::vector<std::string>{"Refused #" + std::to_string(bob) + " basic_egg loading"}));
    EXPECT_EQ(wallet_balance(w.world, bob), 500);

    // A roll that names no pet kind charges nothing: the row went away after loading.
    PetsWorld empty;
    const ScriptId cy = empty.loaded();
    set_wallet_balance(empty.world, cy, 500);
    // Takes out the second pet row, the dog, while the table `dogs` still names it. The contexts
    // must be resolved again afterwards, since the block works from what was read from the rows
    // and not from the rows themselves.
    for (BlockConfig& config : empty.world.blocks) {
        if (config.descriptor.name == "pets")
            config.table_rows[0].erase(config.table_rows[0].begin() + 1);
    }
    ASSERT_TRUE(world::resolve_block_contexts(empty.world));
    ASSERT_TRUE(bool_result(empty.call("pets", "offer", {E(cy), S("free_egg")})));
    empty.events();
    pets_ui_reply(
        empty.world, cy,
        dravo::net::ui_reply::MenuPick{static_cast<std::uint32_t>(-4), "free_egg", "", 1});
    EXPECT_EQ(empty.events(),
              (std::vector<std::string>{"Refused #" + std::to_string(cy) + " free_egg empty"}));
    EXPECT_EQ(wallet_balance(empty.world, cy), 500);
}

TEST(PetsHatch, PercentTexts) {
    // At most two decimals with trailing zeros cut. A chance that is above 0 but would round to
    // nothing is shown as below 0.01%, so it cannot be mistaken for the 0% of an impossible one.
    const std::pair<double, const char*> cases[] = {
        {1, "1%"}, {0.25, "0.25%"}, {2.5, "2.5%"}, {0.001, "<0.01%"}, {10, "10%"}, {0, "0%"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(percent_text(value), text) << value;
}

TEST(PetsStands, PromptsOffersAndTheAction) {
    PetsWorld w;
    w.ground();
    const ScriptId ann = w.loaded({0, 0.91f, 0});
    set_wallet_balance(w.world, ann, 100);
    // The player faces minus Z; the stand stands 3 m ahead, a second one 6 m ahead.
    const ScriptId near = w.part({0, 1.5f, -3}, {1, 3, 0.5f}, {{"EggStand", {S("basic_egg")}}});
    w.part({3, 1.5f, -6}, {1, 3, 0.5f}, {{"EggStand", {S("free_egg")}}});
    (void)near;
    // With two stands in the world the prompt names the egg of the one straight ahead, along with
    // its price.
    EXPECT_EQ(egg_stand_prompt(w.world, ann), "Hatch Basic egg \u00b7 100 coins");
    EXPECT_EQ(affordable_egg_stands(w.world, ann).size(), 2u);
    // One coin less takes the basic egg off the list; the free one has a price of 0 and stays.
    set_wallet_balance(w.world, ann, 99);
    EXPECT_EQ(affordable_egg_stands(w.world, ann).size(), 1u);

    // The interact press at the stand offers its egg through the pets system.
    w.events();
    ++w.world.tick;  // a press is routed once a tick
    world::player_record_of(w.world, ann)->input.interact = 1;
    world::run_block_systems(w.world, 0);
    EXPECT_EQ(w.events(),
              (std::vector<std::string>{"Offered #" + std::to_string(ann) + " basic_egg"}));
    EXPECT_EQ(w.collection(ann).offer, "basic_egg");

    std::vector<dravo::package::ActionDef> actions;
    add_pets_action(w.world, actions);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].label, "Pets");
    EXPECT_EQ(actions[0].icon, "paw");
    EXPECT_EQ(actions[0].key, U'p');
    // A second call adds nothing, so building the list of actions twice does not show the button
    // twice. With `ui = false` it is not added at all.
    add_pets_action(w.world, actions);
    EXPECT_EQ(actions.size(), 1u);
    PetsWorld quiet("ui = false");
    std::vector<dravo::package::ActionDef> none;
    add_pets_action(quiet.world, none);
    EXPECT_TRUE(none.empty());
}

TEST(PetsFollow, EntitiesRingPlacesAndJumps) {
    PetsWorld w;
    w.ground();
    const ScriptId ann = w.loaded();
    for (int i = 0; i < 3; ++i) w.give(ann, "cat");
    for (std::int64_t id : {1, 2})
        ASSERT_TRUE(bool_result(w.call("pets", "equip", {E(ann), I(id)})));
    auto pets = pet_entities(w.world);
    ASSERT_EQ(pets.size(), 2u);
    // Slots count from 0 in the order in which the pets were equipped, and the slot decides the
    // pet's place around its owner.
    EXPECT_EQ(pets[0].second.slot, 0);
    EXPECT_EQ(pets[1].second.slot, 1);
    EXPECT_EQ(pets[0].second.model, "cat");
    EXPECT_EQ(pets[0].second.owner, ann);
    // A second sync with nothing changed writes nothing.
    const auto pet_kind = *world::component_by_name(w.world.registry, "Pet");
    // A copy, not the pointer, so that the values from before the sync can still be compared after
    // it.
    const ValueList before = *world::component_values(w.world, pets[0].first, pet_kind);
    sync_player_pets(w.world, ann);
    EXPECT_EQ(pet_entities(w.world).size(), 2u);
    EXPECT_EQ(*world::component_values(w.world, pets[0].first, pet_kind), before);

    // Ring places for an owner facing minus Z.
    const schema::Vec3 o{0, 0, 0};
    // Slot 0 sits 60 degrees to the side of straight behind, which is plus Z for this owner. At
    // distance 2 that gives x = 1.73 and z = 1, a little above the owner's height. Slot 1 is its
    // mirror on the other side.
    const auto g0 = follow_goal(o, {}, 0, 2);
    EXPECT_NEAR(g0.x, 2 * std::sin(60 * M_PI / 180), 1e-5);
    EXPECT_NEAR(g0.z, 2 * std::cos(60 * M_PI / 180), 1e-5);
    EXPECT_NEAR(g0.y, 0.2, 1e-6);
    EXPECT_LT(follow_goal(o, {}, 1, 2).x, 0);
    // The two sides of the ring meet straight in front of the owner, at z = -2, so the last two of
    // the eight slots share one place.
    const auto g6 = follow_goal(o, {}, 6, 2), g7 = follow_goal(o, {}, 7, 2);
    EXPECT_NEAR(g6.x, g7.x, 1e-5);
    EXPECT_NEAR(g6.z, -2, 1e-5);

    // 31 m away: a jump onto the goal facing minus Z; exactly 30 m: a 2 m step at 30 ticks.
    const ScriptId pet = pets[0].first;
    move_pet_toward(w.world, pet, {0, 1, 31}, {0, 1, 0}, 1.0 / 30);
    EXPECT_EQ(pose_of(w.world, pet)->first, (schema::Vec3{0, 1, 0}));
    // The limit of 30 m is not itself a jump: the pet goes from 30 to 28 in one tick.
    move_pet_toward(w.world, pet, {0, 1, 30}, {0, 1, 0}, 1.0 / 30);
    EXPECT_NEAR(pose_of(w.world, pet)->first.z, 28, 1e-4);
    // Within 4 m the pet flies at 8 m/s and faces where it flies.
    move_pet_toward(w.world, pet, {0, 1, 3}, {0, 1, 0}, 1.0 / 30);
    EXPECT_NEAR(pose_of(w.world, pet)->first.z, 3 - 8.0 / 30, 1e-4);
    EXPECT_NEAR(rotation::rotation_to_euler(pose_of(w.world, pet)->second).yaw, 0, 1e-5);
    // Already at the goal: nothing written.
    const auto pose = *pose_of(w.world, pet);
    move_pet_toward(w.world, pet, pose.first, pose.first, 1.0 / 30);
    EXPECT_EQ(*pose_of(w.world, pet), pose);

    // Unequipping destroys the entity; spectating takes all of them away, playing brings them back.
    ASSERT_TRUE(bool_result(w.call("pets", "unequip", {E(ann), I(1)})));
    pets = pet_entities(w.world);
    ASSERT_EQ(pets.size(), 1u);
    EXPECT_EQ(pets[0].second.id, 2);
    world::run_block_systems(w.world, 1);
    // The pet left over moves from slot 1 to slot 0, so the places around the owner close up after
    // an unequip.
    EXPECT_EQ(pet_entities(w.world)[0].second.slot, 0);
    world::set_player_mode(w.world, ann, true);
    world::run_block_systems(w.world, 1);
    EXPECT_TRUE(pet_entities(w.world).empty());
    world::set_player_mode(w.world, ann, false);
    world::run_block_systems(w.world, 1);
    EXPECT_EQ(pet_entities(w.world).size(), 1u);
}

TEST(PetsFollow, ABlockedPetUsesItsPathForLessThanASecond) {
    PetsWorld w;
    w.ground();
    w.part({0, 1, 0}, {20, 6, 0.3f});  // a wall between the pet and its goal
    const ScriptId ann = w.loaded({20, 0.91f, 20});
    w.give(ann, "cat");
    ASSERT_TRUE(bool_result(w.call("pets", "equip", {E(ann), I(1)})));
    const ScriptId pet = pet_entities(w.world)[0].first;
    const schema::Vec3 from{0, 1, 5}, goal{0, 1, -5};
    // Puts a path round the end of the wall into the cache as if it had been found at the given
    // tick. It leads sideways along x first, so the direction of the next step shows whether it
    // was used. Inserting replaces the whole cache, which makes each try start fresh.
    const auto cached_at = [&](std::uint32_t tick) {
        w.world.store.insert_resource(
            PetPathCache{{{pet, {tick, {{0.2f, 1, 5}, {3, 1, 5}, {3, 1, -5}}}}}});
    };
    w.world.tick = 100;
    cached_at(71);  // one tick short of a second: the path is used
    move_pet_toward(w.world, pet, from, goal, 1.0 / 30);
    EXPECT_GT(pose_of(w.world, pet)->first.x, 0.1f);
    EXPECT_NEAR(pose_of(w.world, pet)->first.z, 5, 1e-4);
    // The age is now 30 ticks, one more than in the try before, and that single tick decides
    // between the stored path and a new one.
    cached_at(70);  // a second old: a new search, which without NPC paths flies straight
    move_pet_toward(w.world, pet, from, goal, 1.0 / 30);
    EXPECT_NEAR(pose_of(w.world, pet)->first.x, 0, 1e-4);
    EXPECT_LT(pose_of(w.world, pet)->first.z, 5);
    // A clear line drops the path.
    move_pet_toward(w.world, pet, {0, 1, 5}, {0, 1, 3}, 1.0 / 30);
    EXPECT_FALSE(w.world.store.resource<PetPathCache>()->paths.contains(pet));
}

TEST(PetsFollow, PetsFollowTheirOwnerOverTicks) {
    PetsWorld w;
    w.ground();
    const ScriptId ann = w.loaded({0, 0.91f, 0});
    w.give(ann, "cat");
    ASSERT_TRUE(bool_result(w.call("pets", "equip", {E(ann), I(1)})));
    for (int i = 0; i < 60; ++i) w.step();
    const auto owner = *pose_of(w.world, ann);
    // The pet is the first one out and so belongs to slot 0, at the default distance of 2. Sixty
    // steps are two seconds, enough for it to settle within 5 cm of that place.
    const auto goal = follow_goal(owner.first, owner.second, 0, 2);
    const auto at = pose_of(w.world, pet_entities(w.world)[0].first)->first;
    EXPECT_NEAR(at.x, goal.x, 0.05);
    EXPECT_NEAR(at.z, goal.z, 0.05);
    // An orphan (its owner left) is destroyed.
    world::leave_player(w.world, world::is_player(w.world, ann).second);
    w.step();
    EXPECT_TRUE(pet_entities(w.world).empty());
}

TEST(PetsTrades, PetsMoveWithTheirLevelsAndEventsInOrder) {
    PetsWorld w;
    const ScriptId ann = w.loaded({0, 0.91f, 0}, "ann");
    const ScriptId bob = w.loaded({3, 0.91f, 0}, "bob");
    w.give(ann, "cat");
    w.give(ann, "dog");
    w.give(bob, "cat");
    ASSERT_TRUE(bool_result(w.call("pets", "equip", {E(ann), I(2)})));
    PetCollection c = w.collection(ann);
    // The level, experience and shine are set by hand to values no new pet has, so a trade that
    // made a fresh pet instead of moving this one would be noticed.
    c.pets[1].level = 7;
    c.pets[1].xp = 40;
    c.pets[1].shiny = true;
    save_pet_collection(w.world, ann, c);
    w.events();
    const std::string a = "#" + std::to_string(ann), b = "#" + std::to_string(bob);
    EXPECT_EQ(pet_card(w.world, ann, 2), (PetCard{"dog", "Dog", "dog", 7, true, 0}));
    const std::int64_t from_ann[] = {2, 9}, from_bob[] = {1};
    // Both sides are taken out before either is given, so the pets are held by the returned lists
    // alone in between. The 9 that ann does not own is passed over without an event.
    const auto gone_a = remove_pets(w.world, ann, from_ann);
    const auto gone_b = remove_pets(w.world, bob, from_bob);
    // A moved pet keeps its level, experience and shine but gets a new id from its new owner's
    // count. Ids are not reused: bob gave away his 1, so the dog becomes 2, and ann's cat becomes
    // 3. It arrives unequipped.
    ASSERT_TRUE(give_pet(w.world, bob, gone_a));
    ASSERT_TRUE(give_pet(w.world, ann, gone_b));
    EXPECT_EQ(w.events(), (std::vector<std::string>{"Unequipped " + a + " 2", "Removed " + a + " 2",
                                                    "Removed " + b + " 1", "Given " + b + " 2 dog",
                                                    "Given " + a + " 3 cat"}));
    EXPECT_EQ(w.collection(bob).pets, (std::vector<OwnedPet>{{2, "dog", 7, 40, true}}));
    EXPECT_TRUE(w.collection(bob).equipped.empty());
    EXPECT_EQ(owned_pet_ids(w.world, ann), (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(*player_key(w.world, bob, "pets.collection"), S("2.dog.7.40.1"));
    EXPECT_TRUE(remove_pets(w.world, ann, {}).empty());

    // A collection one id short of the last: one pet more fits, two do not, and a refused give
    // changes nothing.
    PetCollection near_end = w.collection(bob);
    near_end.next = most_pet_id;
    save_pet_collection(w.world, bob, near_end);
    w.events();
    EXPECT_TRUE(pet_ids_left(w.world, bob, 1));
    EXPECT_FALSE(pet_ids_left(w.world, bob, 2));
    const OwnedPet two[] = {{1, "cat", 1, 0, false}, {2, "dog", 3, 0, false}};
    // Two pets need two ids and one is left, so neither is given. Handing over the first before
    // failing on the second would leave a trade half done.
    const auto refused = give_pet(w.world, bob, two);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "the pet collection has no ids left for 2 more pets");
    EXPECT_EQ(w.collection(bob).pets, near_end.pets);
    EXPECT_TRUE(w.events().empty());
    ASSERT_TRUE(give_pet(w.world, bob, std::span(two).first(1)));
    EXPECT_EQ(w.collection(bob).pets.back().id, most_pet_id);
}

TEST(PetsCombat, ChaseHitsAndGiveUps) {
    // The health block is needed here and nowhere else in these tests: it supplies the `Health` of
    // the targets and the damage events that pets react to.
    PetsWorld w("", "[blocks.health]\nversion = \"1\"\n");
    w.ground();
    const ScriptId ann = w.loaded({0, 0.91f, 0});
    w.give(ann, "dog");
    w.give(ann, "cat");
    for (std::int64_t id : {1, 2})
        ASSERT_TRUE(bool_result(w.call("pets", "equip", {E(ann), I(id)})));
    const ScriptId dummy = w.part({0, 1, -8}, {1, 2, 1}, {{"Health", {F(100)}}});
    // Gives no value both for a pet without a target and for a pet that is not out, so the tests
    // first see a target set before they check that it is gone.
    const auto target_of = [&](std::int64_t id) {
        for (const auto& [e, pet] : pet_entities(w.world)) {
            if (pet.id == id) return pet.target;
        }
        return std::optional<ScriptId>{};
    };
    w.world.tick = 300;
    // The event holds the one hit, the damage and who dealt it. The last entry is the owner, and
    // that is what sends her combat pets after the target.
    const BlockEvent hit = pets_context(w.world)->damaged.queued({E(dummy), F(5), E(ann)});
    combat_pet_targeting(w.world, std::span(&hit, 1));
    EXPECT_EQ(target_of(1), dummy);         // the combat dog
    EXPECT_EQ(target_of(2), std::nullopt);  // the cat only follows
    // The dog flies to the dummy and hits it for 7 once a second, in its owner's name.
    for (int i = 0; i < 60; ++i) w.step();
    const double health = *target_health(w.world, dummy);
    EXPECT_LT(health, 100);
    // The loss is a multiple of the dog's 7 and at most two hits in two seconds, which shows both
    // the damage per hit and the pause of a second between hits.
    EXPECT_EQ(std::fmod(100 - health, 7), 0);
    EXPECT_LE(100 - health, 14);
    EXPECT_EQ(target_of(1), dummy);  // its own hits never refresh the target time...
    for (int i = 0; i < 5 * 30; ++i) w.step();
    EXPECT_EQ(target_of(1), std::nullopt);  // ...so it gives up 5 s after the owner's hit

    // A spectating owner's hit retargets nothing; a target out of 15 m is given up.
    world::set_player_mode(w.world, ann, true);
    combat_pet_targeting(w.world, std::span(&hit, 1));
    world::set_player_mode(w.world, ann, false);
    w.step();
    EXPECT_EQ(target_of(1), std::nullopt);
    // 16 m away, one past the limit. The hit still sets the target, since distance is checked in
    // the step that follows and not when the target is chosen.
    const ScriptId far = w.part({0, 1, -16}, {1, 2, 1}, {{"Health", {F(100)}}});
    const BlockEvent far_hit = pets_context(w.world)->damaged.queued({E(far), F(5), E(ann)});
    combat_pet_targeting(w.world, std::span(&far_hit, 1));
    EXPECT_EQ(target_of(1), far);
    w.step();
    EXPECT_EQ(target_of(1), std::nullopt);
    // A recorded pet hit consumes its event instead of retargeting.
    w.world.store.insert_resource(PetHits{{{dummy, ann}}});
    combat_pet_targeting(w.world, std::span(&hit, 1));
    EXPECT_EQ(target_of(1), std::nullopt);
    EXPECT_TRUE(w.world.store.resource<PetHits>()->hits.empty());
}

}  // namespace
}  // namespace morva::blocks
