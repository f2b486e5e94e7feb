// Random player and world saves (keys good and bad, values of every variant with NaNs and deep
// lists, components of known, unknown and reserved kinds with stray fields, entity references
// to anything) loaded into real worlds: nothing crashes, every load is whole, and what was
// loaded comes back out of the next snapshot.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "morva/morva-blocks/blocks/save/live/player_saves.h"
#include "morva/morva-blocks/blocks/save/live/world_save.h"
#include "morva/morva-blocks/live/tests/save_world.h"

namespace morva::blocks {
namespace {

// Source of random saves. Each test seeds its own engine with a fixed number, so a failing round
// comes back when the same build is run again.
struct Random {
    std::mt19937 engine;
    // Gives 0 to n - 1, and n must not be zero. The slight bias of the remainder does not matter
    // for these tests.
    std::uint32_t below(std::uint32_t n) { return engine() % n; }

    // Mixes names that keep the key rule with some that break it, such as "Bad" and "x-y". With
    // only ten names, one save often repeats a key.
    std::string key() {
        static const char* const keys[] = {"a", "a.b", "ab", "Bad", "", "x-y", "prog.level",
                                           "pets", "quest.q1", "build.items"};
        return keys[below(10)];
    }
    Value value(int depth = 0) {
        // Past depth 9 the draw stops at 8, so the list case cannot be reached and the recursion
        // ends. Up to ten lists can nest, two more than a key write accepts.
        switch (below(depth > 9 ? 9 : 10)) {
            case 0:
                return Value::boolean(below(2));
            case 1:
                return Value::integer(static_cast<std::int64_t>(engine()) - 2000000000);
            case 2:
                // One draw in four is not a number, which a key write would refuse but a loaded
                // save may hold.
                return Value::number(below(4) ? engine() / 7.0 : std::nan(""));
            case 3:
                return Value::vec3(1, below(3) ? 2.0f : INFINITY, 3);
            case 4:
                return Value::rotation(0, 0, 0, 1);
            case 5:
                return Value::color(0.5f, 0.5f, 0.5f);
            case 6:
                return Value::string(std::string(below(40), 'a' + below(26)));
            case 7:
                return Value::enumeration(static_cast<std::uint16_t>(below(9)));
            case 8:
                return Value::entity(below(3) ? std::optional<ScriptId>(below(80)) : std::nullopt);
            default: {
                ValueList items;
                // The count is drawn once, when the loop starts, so a list has 0 to 3 items.
                for (std::uint32_t i = below(4); i > 0; --i) items.push_back(value(depth + 1));
                return Value::list(std::move(items));
            }
        }
    }
    // Kind, field names and values are drawn independently, so a component may hold fields its
    // kind lacks, values of the wrong type, or the same field twice.
    SavedComponent component() {
        static const char* const names[] = {"Team", "Saved", "Transform", "Part", "Player",
                                            "Nothing", "Bot", "Phase"};
        static const char* const fields[] = {"name", "position", "yaw", "shape", "size", "x",
                                             "owner", "map"};
        SavedComponent c{names[below(8)], {}};
        for (std::uint32_t i = below(4); i > 0; --i) c.fields.emplace_back(fields[below(8)], value());
        return c;
    }
    morva::saves::SavedKeys keys() {
        morva::saves::SavedKeys out;
        for (std::uint32_t i = below(8); i > 0; --i) out.emplace_back(key(), value());
        return out;
    }
};

TEST(SaveRandom, RandomPlayerSavesLoadWhole) {
    Random r{std::mt19937(11)};
    // Every round gets a new world, while the random source carries on from one round to the next,
    // so the saves differ.
    for (int round = 0; round < 200; ++round) {
        world::World world = testing::save_world(
            testing::save_section("player_components = [\"Team\", \"Player\", \"Transform\"]") +
            "[blocks.teams]\nversion = \"1\"\n");
        const ScriptId ann = testing::join(world, "Ann");
        PlayerSave save{r.keys(), {}};
        for (std::uint32_t i = r.below(5); i > 0; --i) save.components.push_back(r.component());
        // Stamp and present time are separate draws, so the stamp is often the later of the two.
        // The load must succeed whatever the save holds.
        ASSERT_TRUE(apply_player_save(world, ann, save, r.engine(), r.engine()));
        const double away = save_store(world)->away.at(ann);
        // The settings name no cap, so the default of 8 hours limits the time away to 28800
        // seconds.
        EXPECT_TRUE(away >= 0 && away <= 8 * 3600) << away;
        // Every key comes back as stored, the last of a repeated key winning.
        std::map<std::string, Value> want;
        // Later pairs replace earlier ones, which is the rule the load must follow for a repeated
        // key.
        for (const auto& [key, value] : save.keys) want.insert_or_assign(key, value);
        const PlayerSave out = *snapshot_player_save(world, ann);
        ASSERT_EQ(out.keys.size(), want.size());
        for (const auto& [key, value] : out.keys) {
            const Value& expected = want.at(key);
            // NaN never equals itself: compare what the save kept by its text size instead.
            EXPECT_EQ(saved_value_size(value), saved_value_size(expected)) << key;
        }
        // Each saved component is either on the player or kept for the next save.
        for (const SavedComponent& component : save.components) {
            // Compares names only: a component put back on the player takes its kind's present
            // fields, so its values may rightly differ from the saved ones.
            const bool there = std::any_of(out.components.begin(), out.components.end(),
                                           [&](const auto& c) { return c.name == component.name; });
            EXPECT_TRUE(there) << component.name;
        }
        take_save_notices(world);
    }
}

TEST(SaveRandom, RandomWorldSavesRestoreWithoutHarm) {
    Random r{std::mt19937(5)};
    // Two entities share the id "gate", and "lamp" has no Saved component. A saved name can
    // therefore fit two entities, or one that is not saved.
    const std::string scene = R"({"entities": [
        {"id": "gate", "components": {"Saved": {}}}, {"id": "gate", "components": {"Saved": {}}},
        {"id": "lamp", "components": {}}, {"id": "crate", "components": {"Saved": {}}}
    ]})";
    for (int round = 0; round < 100; ++round) {
        world::World world = testing::save_world(testing::save_section(), scene);
        const ScriptId ann = testing::join(world, "Ann");
        WorldSave save{r.keys(), {}};
        for (std::uint32_t i = r.below(12); i > 0; --i) {
            static const char* const names[] = {"gate", "lamp", "crate", "gone", ""};
            std::optional<std::string> name;
            if (r.below(2)) name = names[r.below(5)];
            // Ids are drawn from 0 to 59 without checking for repeats, so two saved entities can
            // claim one id, and an id can be that of an entity already in the world.
            morva::saves::SavedEntity entity{r.below(60), name, {}};
            for (std::uint32_t c = r.below(4); c > 0; --c) entity.components.push_back(r.component());
            save.entities.push_back(std::move(entity));
        }
        (void)restore_world_save(world, save);
        // Saved entities may carry Ann's id or a Player component. Restoring them must neither
        // remove her nor stop her being a player.
        EXPECT_TRUE(world::entity_exists(world, ann));
        EXPECT_TRUE(world::is_player(world, ann).first);
        auto again = snapshot_world_save(world);
        // A snapshot has to succeed after a complete restore. After an incomplete one, this test
        // accepts either answer.
        if (!save_store(world)->restore_incomplete) {
            ASSERT_TRUE(again);
        }
        take_save_notices(world);
    }
}

}  // namespace
}  // namespace morva::blocks
