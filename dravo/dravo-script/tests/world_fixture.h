/*
 * Builds a world from a small block defined in code and fills it with known component values, so
 * that tests can check script results against exact numbers. The constructor replaces the
 * inherited world before it looks up the kinds, since `coins` and `tag` are indices into the new
 * world's registry. The component rows go in through `set`, and `sync` runs last so that the host
 * takes its tick and rate from the new world. `run` then evaluates source with entity handles
 * placed in its environment.
 */
#pragma once
// A host over a world with a "Shop" block (components Coins and Tag, a table of items with two
// rows) and three entities: 1 with Coins, 2 with Coins and Tag, 3 with Tag.

#include "dravo/dravo-script/values/entity_handle.h"
#include "dravo/dravo-script/tests/eval_fixture.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/registry/registry.h"

namespace dravo::script::testing {

namespace schema = morva::schema;

inline morva::blocks::BlockConfig shop_block() {
    morva::blocks::BlockDescriptor shop;
    shop.name = "Shop";
    shop.components.push_back(
        {"Coins",
         {schema::field("amount", schema::FieldType::number(0, 1000), schema::Value::number(0)),
          schema::field("rank", schema::FieldType::enumeration({"low", "high"}),
                        schema::Value::enumeration(0))},
         true,
         std::nullopt});
    shop.components.push_back(
        {"Tag",
         {schema::field("label", schema::FieldType::string(8), schema::Value::string("none"))},
         false,
         std::nullopt});
    shop.tables.push_back(
        {{schema::field("item", schema::FieldType::string(16), schema::Value::string("")),
          schema::field("price", schema::FieldType::number(), schema::Value::number(0))},
         "items",
         10,
         {}});
    // The descriptor is moved away here, so everything on `shop` must be set before this line. The
    // rows are set on the finished config: outer list per table, then per row, then one value per
    // field in declared order, as in item "sword" with price 12.
    morva::blocks::BlockConfig config = morva::world::block_config_defaults(std::move(shop));
    config.table_rows = {{{schema::Value::string("sword"), schema::Value::number(12)},
                          {schema::Value::string("shield"), schema::Value::number(8.5)}}};
    return config;
}

struct WorldFixture : EvalFixture {
    morva::world::KindIndex coins = 0;
    morva::world::KindIndex tag = 0;

    // `client` picks the side of the script host and `mirror` goes to the world's options; neither
    // implies the other.
    explicit WorldFixture(bool client = false, bool mirror = false)
        : EvalFixture(deterministic_config(), client) {
        morva::world::WorldOptions options;
        options.tick_hz = 30;
        options.mirror = mirror;
        auto made = morva::world::new_world(options, {shop_block()}, nullptr);
        if (!made) ADD_FAILURE() << made.error().to_string();
        world = std::move(*made);
        coins = *morva::world::component_by_name(world.registry, "Coins");
        tag = *morva::world::component_by_name(world.registry, "Tag");
        for (morva::world::ScriptId id : {1u, 2u, 3u}) {
            EXPECT_TRUE(morva::world::spawn_with_id(world, id));
        }
        // Ids 1 to 3 were given out by hand, so the counter is put just past them.
        world.next_id = 4;
        set(1, coins, {schema::Value::number(5), schema::Value::enumeration(1)});
        set(2, coins, {schema::Value::number(7), schema::Value::enumeration(0)});
        set(2, tag, {schema::Value::string("red")});
        set(3, tag, {schema::Value::string("blue")});
        sync();
    }

    // `values` follow the field order of the kind: for Coins, 5 and enumeration 1 mean amount 5
    // and rank "high".
    void set(morva::world::ScriptId id, morva::world::KindIndex kind, schema::ValueList values) {
        morva::world::set_component(world, id, kind, std::move(values));
    }

    /// Evaluates with `E1`, `E2`, `E3` (and `E9`, an id that never lived) in the environment.
    std::string run(const std::string& source) {
        return eval(source, [](lua_State* l, int env) {
            // `env` has to be an absolute index, because the pushed handle would shift a relative
            // one; `lua_setfield` then pops the handle.
            for (morva::world::ScriptId id : {1u, 2u, 3u, 9u}) {
                push_entity(l, id);
                lua_setfield(l, env, ("E" + std::to_string(id)).c_str());
            }
        });
    }
};

}  // namespace dravo::script::testing
