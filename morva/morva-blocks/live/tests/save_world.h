#pragma once
// A server world for the save tests: the blocks of a manifest text's `[blocks.*]` sections
// (bound through the program's table) on real physics with the parts builder, an optional
// scene in `scene.json` form, and helpers to join players and read the save block's events.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dravo/dravo-package/loader/scene_reader.h"
#include "dravo/dravo-package/manifest.h"
#include "dravo/dravo-package/values/data_text.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/scene/scene_instantiate.h"
#include "morva/morva-world/scene/stock_install.h"
#include "morva/morva-world/tests/event_texts.h"

namespace morva::blocks::testing {

/// Short makers of values for the tests' tables.
namespace values {
inline Value I(std::int64_t v) { return Value::integer(v); }
inline Value F(double v) { return Value::number(v); }
inline Value S(std::string v) { return Value::string(std::move(v)); }
inline Value B(bool v) { return Value::boolean(v); }
inline Value E(std::optional<ScriptId> id) { return Value::entity(id); }
inline Value L(ValueList items) { return Value::list(std::move(items)); }
inline Value V(float x, float y, float z) { return Value::vec3(x, y, z); }
}  // namespace values

/// The events of a block queued so far, each as "Name a b ...": entities as "#id" or "nil",
/// texts and integers as they are, other values as "?"; the whole queue is emptied.
inline std::vector<std::string> take_event_texts(world::World& world, std::string_view block) {
    std::vector<std::string> out;
    for (const BlockEvent& e : std::exchange(world.events, {})) {
        if (!world::testing::of_block(world, e, block)) continue;
        std::string text = world::testing::event_name(world, e);
        for (const Value& v : e.payload) {
            if (const auto* ent = v.as_entity()) {
                text += ent->id ? " #" + std::to_string(*ent->id) : " nil";
            } else if (const auto* s = v.as_str()) {
                text += " " + *s;
            } else if (const auto* i = v.as_int()) {
                text += " " + std::to_string(*i);
            } else {
                text += " ?";
            }
        }
        out.push_back(text);
    }
    return out;
}

/// The manifest head every save test world has.
inline const std::string save_manifest_head =
    "name = \"Saves\"\nengine_api = 1\ntick_hz = 20\nmax_players = 8\n";

/// A world built from `blocks` (the manifest's block sections) and an optional scene text.
inline world::World save_world(const std::string& blocks, const std::string& scene = "") {
    auto value = dravo::package::parse_toml_value("tovlen.toml", save_manifest_head + blocks);
    if (!value) {
        ADD_FAILURE() << value.error().to_string();
        std::abort();
    }
    auto manifest = dravo::package::read_manifest(*value);
    if (!manifest) {
        ADD_FAILURE() << manifest.error().front().to_string();
        std::abort();
    }
    auto resolved = resolve_game_blocks(manifest->blocks, manifest->tables, {});
    if (!resolved) {
        ADD_FAILURE() << resolved.error().front().to_string();
        std::abort();
    }
    auto made =
        world::new_world({1, 20, 8, false}, std::move(resolved->configs), physics::new_physics_world());
    if (!made) std::abort();
    install_block_world(*made);
    world::scene::install_stock_library(*made, world::scene::StockLibrary{});
    if (!scene.empty()) {
        auto parsed = dravo::package::parse_json_value("scene.json", scene);
        if (!parsed) std::abort();
        auto entities = dravo::package::read_scene(*parsed);
        if (!entities) {
            ADD_FAILURE() << entities.error().front().to_string();
            std::abort();
        }
        auto built = world::scene::instantiate_scene(*made, *entities);
        if (!built) {
            ADD_FAILURE() << built.error().front().to_string();
            std::abort();
        }
    }
    return std::move(*made);
}

/// The save block with its settings lines (`autosave_seconds = 30` ...).
inline std::string save_section(const std::string& settings = "") {
    std::string text = "[blocks.save]\nversion = \"1\"\n";
    if (!settings.empty()) text += "[blocks.save.settings]\n" + settings + "\n";
    return text;
}

/// Joins a player and gives its entity.
inline ScriptId join(world::World& world, const char* name) {
    auto joined = world::join_player_entity(world, name);
    if (!joined) std::abort();
    return joined->second;
}

/// The entities of the save block's `Loaded` events queued so far; the queue is emptied.
inline std::vector<ScriptId> take_loaded(world::World& world) {
    std::vector<ScriptId> loaded;
    const world::EventHandle loaded_event = world::find_block_event(world.blocks, "save", "Loaded");
    for (const BlockEvent& event : std::exchange(world.events, {})) {
        if (!loaded_event.matches(event)) continue;
        const auto* entity = event.payload.at(0).as_entity();
        loaded.push_back(entity && entity->id ? *entity->id : 0);
    }
    return loaded;
}

}  // namespace morva::blocks::testing
