#pragma once
// A server world for the build tests: the save, inventory, currency, plots and build blocks
// (with a few `[[placeables]]` rows) over a ground part and two plots, one turned a quarter,
// on real physics. The inventory's and currency's calls are stood in for by small natives over
// the `Inventory` and `Wallet` components, so that what the build block asks of them can be
// watched; joined players stand on the ground, their saves loaded.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/save/live/player_saves.h"
#include "morva/morva-blocks/live/tests/save_world.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks::testing {

inline const std::string build_blocks = R"(
[blocks.save]
version = "1"

[blocks.inventory]
version = "1"

[blocks.currency]
version = "1"

[blocks.plots]
version = "1"

[blocks.plots.settings]
auto_claim = false
spawn_at_plot = false

[blocks.build]
version = "1"
)";

inline const std::string placeable_rows = R"(
[[placeables]]
id = "wall"
price = 5

[[placeables]]
id = "brick"
consume = true

[[placeables]]
id = "crate"
shape = "builtin:crate"
color = "#ff0000"
)";

// Ground at y 0; plot A at x -10, plot B at x 10 turned 90 degrees about +Y; 8 m plots.
inline const std::string build_scene = R"({"entities": [
    {"id": "ground", "components": {"Part": {"size": [80, 1, 80]}, "Transform": {"position": [0, -0.5, 0]}}},
    {"id": "plot-a", "folder": "plot-a", "components": {"Plot": {"size": [8, 8, 8]}, "Transform": {"position": [-10, 0, 0]}}},
    {"id": "plot-a-spawn", "folder": "plot-a", "components": {"Transform": {"position": [-10, 1, 3]}}},
    {"id": "plot-b", "folder": "plot-b", "components": {"Plot": {"size": [8, 8, 8]}, "Transform": {"position": [10, 0, 0], "rotation": [0, 0.70710677, 0, 0.70710677]}}}
]})";

/// The build world with its stand-ins.
struct BuildWorld {
    /// With `real_economy` the inventory and currency blocks answer with their own behaviour.
    explicit BuildWorld(const std::string& build_settings = "", const std::string& rows = placeable_rows,
                        const std::string& scene = build_scene, bool real_economy = false)
        : world(save_world(build_blocks +
                               (build_settings.empty() ? "" : "[blocks.build.settings]\n" + build_settings + "\n") +
                               rows,
                           scene)),
          real(real_economy) {
        plot_a = *world::entity_by_name(world, "plot-a");
        plot_b = *world::entity_by_name(world, "plot-b");
        if (real) return;
        stand_in("inventory", "take", [this](world::World& w, ValueList args) -> BlockCallResult {
            calls.push_back("take " + *args[1].as_str());
            return std::optional(Value::boolean(change_items(w, *args[0].as_entity()->id, *args[1].as_str(),
                                                             -*args[2].as_int())));
        });
        stand_in("inventory", "give", [this](world::World& w, ValueList args) -> BlockCallResult {
            calls.push_back("give " + *args[1].as_str());
            if (bag_full) return std::optional(Value::integer(0));
            change_items(w, *args[0].as_entity()->id, *args[1].as_str(), *args[2].as_int());
            return std::optional(Value::integer(*args[2].as_int()));
        });
        stand_in("inventory", "equip", [this](world::World& w, ValueList args) -> BlockCallResult {
            calls.push_back("equip " + std::to_string(*args[1].as_int()));
            equip(*args[0].as_entity()->id, *args[1].as_int());
            return std::optional(Value::boolean(true));
        });
        stand_in("currency", "spend", [this](world::World& w, ValueList args) -> BlockCallResult {
            const ScriptId p = *args[0].as_entity()->id;
            const std::int64_t n = *args[1].as_int();
            calls.push_back("spend " + std::to_string(n));
            if (coins(p) < n) return std::optional(Value::boolean(false));
            set_coins(p, coins(p) - n);
            return std::optional(Value::boolean(true));
        });
        stand_in("currency", "add", [this](world::World& w, ValueList args) -> BlockCallResult {
            const ScriptId p = *args[0].as_entity()->id;
            calls.push_back("add " + std::to_string(*args[1].as_int()));
            set_coins(p, coins(p) + *args[1].as_int());
            return std::optional(Value::integer(coins(p)));
        });
    }

    void stand_in(const char* block, const char* function, NativeFn fn) {
        for (BlockConfig& config : world.blocks) {
            if (config.descriptor.name != block) continue;
            for (BlockFunction& f : config.descriptor.functions) {
                if (f.name == function) {
                    f.native = std::move(fn);
                    f.view = {};
                }
            }
        }
    }

    world::KindIndex kind(const char* name) const { return *world::component_by_name(world.registry, name); }

    /// A joined player standing at `at` with a loaded save and (with the stand-ins) an empty bag of
    /// 5 slots.
    ScriptId player(const char* name, schema::Vec3 at = {0, 0, 0}) {
        const ScriptId id = join(world, name);
        place(id, at);
        load_as_new_player(world, id);
        if (real) {
            // The economy blocks' systems give the new player its wallet and bag.
            for (std::uint8_t phase = 0; phase < 3; ++phase) world::run_block_systems(world, phase);
            return id;
        }
        world::set_component(world, id, kind("Inventory"),
                             {Value::list({}), Value::list({}), Value::integer(0), Value::integer(0),
                              Value::integer(-1)});
        world::set_component(world, id, kind("Wallet"), {Value::integer(0)});
        return id;
    }

    void place(ScriptId id, schema::Vec3 at) {
        world::set_component(world, id, kind("Transform"),
                             {Value::vec3(at), Value::number(0), Value::rotation(0, 0, 0, 1)});
    }

    std::int64_t coins(ScriptId p) const {
        auto v = world::get_component(world, p, kind("Wallet"));
        return v ? *v->at(0).as_int() : -1;
    }
    void set_coins(ScriptId p, std::int64_t n) {
        world::set_component(world, p, kind("Wallet"), {Value::integer(n)});
    }

    /// Adds (or takes, negative) items of an id in the player's bag; false when too few.
    bool change_items(world::World& w, ScriptId p, const std::string& item, std::int64_t n) {
        auto bag = *world::get_component(w, p, kind("Inventory"));
        ValueList ids = *bag[0].as_list(), counts = *bag[1].as_list();
        std::size_t at = ids.size();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (*ids[i].as_str() == item) at = i;
        }
        if (at == ids.size()) {
            if (n < 0) return false;
            ids.push_back(Value::string(item));
            counts.push_back(Value::integer(0));
        }
        const std::int64_t now = *counts[at].as_int() + n;
        if (now < 0) return false;
        counts[at] = Value::integer(now);
        bag[0] = Value::list(ids);
        bag[1] = Value::list(counts);
        world::set_component(w, p, kind("Inventory"), bag);
        return true;
    }

    /// Puts the item in the bag (with `count`) and equips its slot: build mode.
    void hold(ScriptId p, const std::string& item, std::int64_t count = 1) {
        change_items(world, p, item, count);
        auto bag = *world::get_component(world, p, kind("Inventory"));
        for (std::size_t i = 0; i < bag[0].as_list()->size(); ++i) {
            if (*(*bag[0].as_list())[i].as_str() == item) equip(p, static_cast<std::int64_t>(i + 1));
        }
    }

    void equip(ScriptId p, std::int64_t slot) {
        auto bag = *world::get_component(world, p, kind("Inventory"));
        bag[2] = Value::integer(slot);
        world::set_component(world, p, kind("Inventory"), bag);
    }

    std::int64_t items_of(ScriptId p, const std::string& item) const {
        auto bag = *world::get_component(world, p, kind("Inventory"));
        for (std::size_t i = 0; i < bag[0].as_list()->size(); ++i) {
            if (*(*bag[0].as_list())[i].as_str() == item) return *(*bag[1].as_list())[i].as_int();
        }
        return 0;
    }

    std::vector<std::string> take_events(const std::string& block) {
        return take_event_texts(world, block);
    }

    world::World world;
    ScriptId plot_a = 0, plot_b = 0;
    std::vector<std::string> calls;
    bool bag_full = false;
    bool real = false;
};

}  // namespace morva::blocks::testing
