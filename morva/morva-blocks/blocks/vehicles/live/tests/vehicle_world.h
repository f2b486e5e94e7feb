#pragma once
// A world built from a small manifest with the vehicles block and a few `[[vehicles]]` rows,
// on a real physics world, with the vehicle operations installed and a stock library of three
// hand-made models: a box-collider car with seat marks, a "pieces" bus and a boat with a
// "waterline" mark. Parts get their bodies through the real parts builder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dravo/dravo-package/manifest.h"
#include "dravo/dravo-package/values/data_text.h"
#include "morva/morva-blocks/blocks/vehicles/live/components.h"
#include "morva/morva-blocks/blocks/vehicles/live/engine.h"
#include "morva/morva-blocks/blocks/vehicles/reads/vehicles_context.h"
#include "morva/morva-blocks/blocks/vehicles/vehicle_records.h"
#include "morva/morva-blocks/kits/package_kits.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/blocks/world_events.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/queries/part_body.h"
#include "morva/morva-world/scene/parts_builder.h"
#include "morva/morva-world/scene/stock_install.h"

namespace morva::world::vehicle::testing {

/// The rows every fixture world has, after its own settings lines.
inline const std::string fixture_rows = R"(
[[vehicles]]
id = "kart"

[[vehicles]]
id = "police_car"
model = "car"
seats = 4
siren = true
color = "#ff0000"

[[vehicles]]
id = "truck"
model = "truck"
seats = 6

[[vehicles]]
id = "marked_car"
name = "Cab"
model = "car"
seats = 4
body = "stock_car"

[[vehicles]]
id = "bus"
model = "truck"
seats = 8
body = "stock_bus"

[[vehicles]]
id = "boat"
kind = "boat"
model = "boat"
seats = 2
body = "stock_boat"

[[vehicles]]
id = "plain_boat"
kind = "boat"
model = "boat"
seats = 2

[[vehicles]]
id = "slow"
boost = 0.5
)";

/// The three hand-made stock models.
inline scene::StockLibrary fixture_library() {
    scene::StockLibrary library;
    scene::StockModel car;
    car.id = "stock_car";
    car.size = {2, 1.2f, 4};
    car.collider = scene::BoxCollider{{2, 1.2f, 4}};
    car.marks = {{"seat_driver", {-0.4f, 0.1f, -0.3f}}, {"seat_passenger", {0.4f, 0.1f, -0.3f}}};
    library.models.push_back(car);
    scene::StockModel bus;
    bus.id = "stock_bus";
    bus.size = {2.4f, 2.6f, 9};
    bus.collider = scene::PiecesCollider{{physics::BoxPiece{{0, -0.3f, 0}, {1.2f, 1.0f, 4.5f}},
                                          physics::BoxPiece{{0, 0.9f, 0.5f}, {1.1f, 0.3f, 3.5f}}}};
    library.models.push_back(bus);
    scene::StockModel boat;
    boat.id = "stock_boat";
    boat.size = {2, 2, 5};
    boat.collider = scene::BoxCollider{{2, 2, 5}};
    boat.marks = {{"waterline", {0, -0.4f, 0}}};
    library.models.push_back(boat);
    return library;
}

/// A world from `settings` (lines of `[blocks.vehicles.settings]`) and the fixture rows.
inline World manifest_world(const std::string& settings = "", bool mirror = false) {
    std::string text =
        "name = \"Cars\"\nengine_api = 1\ntick_hz = 30\nmax_players = 8\n"
        "[blocks.vehicles]\nversion = \"1\"\n";
    if (!settings.empty()) text += "[blocks.vehicles.settings]\n" + settings + "\n";
    text += fixture_rows;
    auto value = dravo::package::parse_toml_value("tovlen.toml", text);
    if (!value) std::abort();
    auto manifest = dravo::package::read_manifest(*value);
    if (!manifest) std::abort();
    auto resolved = blocks::resolve_game_blocks(manifest->blocks, manifest->tables, {});
    if (!resolved) {
        ADD_FAILURE() << resolved.error().front().to_string();
        std::abort();
    }
    auto world =
        new_world({1, 30, 8, mirror}, std::move(resolved->configs), physics::new_physics_world());
    if (!world) std::abort();
    install_vehicle_hooks(*world);
    scene::install_stock_library(*world, fixture_library());
    return std::move(*world);
}

/// A vehicles world with helpers to add scenery and players.
struct VehicleWorld {
    explicit VehicleWorld(const std::string& settings = "", bool mirror = false)
        : world(manifest_world(settings, mirror)) {}

    World world;

    ScriptId spawn_bare() {
        ScriptId id = *allocate_script_id(world);
        if (!spawn_with_id(world, id)) std::abort();
        return id;
    }
    /// A part of full size `size` centred at `at`; body 0 static, 1 kinematic, 2 dynamic.
    ScriptId part(Vec3 at, Vec3 size, std::uint16_t body = 0) {
        ScriptId id = spawn_bare();
        put(id, Transform{at, Quat{}});
        Part p;
        p.size = size;
        p.body = body;
        put(id, p);
        scene::build_parts(world, id);
        return id;
    }
    /// Ground whose top is at y = 0.
    ScriptId ground() { return part({0, -0.5f, 0}, {200, 1, 200}); }
    /// A joined player standing at (x, z) on ground at y = 0.
    ScriptId join(float x = 0, float z = 0, std::vector<std::string> actions = {}) {
        auto joined = join_player_entity(world, "ann");
        if (!joined) std::abort();
        teleport_player(world, joined->second, {x, 0.91f, z});
        player_record_of(world, joined->second)->action_ids = std::move(actions);
        return joined->second;
    }
    ecs::Entity entity(ScriptId id) { return *entity_by_id(world, id); }
    template <class T>
    const T* get(ScriptId id) {
        auto e = entity_by_id(world, id);
        return e ? world.store.get<T>(*e) : nullptr;
    }
    template <class T>
    void put(ScriptId id, T value) {
        world.store.insert(entity(id), std::move(value));
    }
    /// Whether a queued event is one of the vehicles block's, told by its block id.
    bool is_vehicles_event(const BlockEvent& e) const {
        const blocks::VehiclesContext* c = blocks::vehicles_context(world);
        return c && e.block_index == c->entered.block;
    }
    /// The block events queued so far as "event" texts of the vehicles block (others left out).
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const auto& e : world.events) {
            if (is_vehicles_event(e)) out.emplace_back(event_names(world, e).event);
        }
        return out;
    }
};

}  // namespace morva::world::vehicle::testing
