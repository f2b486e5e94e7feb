#pragma once
// A world built from a small manifest (the given `[blocks.*]` sections, `[[items]]` and
// `[[actions]]` rows) through the game's one road to its blocks, on a real physics world with
// the parts builder and the block world installed: ground whose top is at y = 0, parts with
// real bodies, joined players who aim and press through their control input, and ticks run by
// the real world step (its block events collected).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "dravo/dravo-package/manifest.h"
#include "dravo/dravo-package/values/data_text.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-physics/physics_world.h"
#include "morva/morva-world/actions/actions.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/items/items.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/scene/parts_builder.h"
#include "morva/morva-world/tests/event_texts.h"
#include "morva/morva-world/tick/tick.h"

namespace morva::blocks::testing {

using schema::Vec3;
using world::ControlInput;
using world::World;

/// The world of `sections` (manifest text after the game's own lines) at 20 ticks a second; a
/// client's mirror copy when `mirror`.
inline World mechanism_manifest_world(const std::string& sections, bool mirror = false) {
    const std::string text =
        "name = \"Mechanisms\"\nengine_api = 1\ntick_hz = 20\nmax_players = 8\n" + sections;
    auto value = dravo::package::parse_toml_value("tovlen.toml", text);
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
    auto made = world::new_world({1, 20, 8, mirror}, std::move(resolved->configs),
                                 physics::new_physics_world());
    if (!made) std::abort();
    World world = std::move(*made);
    world.parts_builder = world::scene::build_parts;
    world::set_items(world, manifest->items);
    world::insert_actions(world, manifest->actions);
    install_block_world(world);
    return world;
}

struct MechanismWorld {
    explicit MechanismWorld(const std::string& sections, bool mirror = false)
        : world(mechanism_manifest_world(sections, mirror)) {}

    World world;
    /// Every block event the ticks so far handed over, in order.
    std::vector<BlockEvent> events;

    ScriptId spawn_bare() {
        ScriptId id = *world::allocate_script_id(world);
        if (!world::spawn_with_id(world, id)) std::abort();
        return id;
    }
    /// A part of full size `size` centred at `at`; body 0 static, 1 kinematic, 2 dynamic.
    ScriptId part(Vec3 at, Vec3 size, std::uint16_t body = 0, schema::Quat turn = {},
                  bool collide = true) {
        ScriptId id = spawn_bare();
        world.store.insert(*world::entity_by_id(world, id), world::Transform{at, turn});
        world::Part p;
        p.size = size;
        p.body = body;
        p.collide = collide;
        world.store.insert(*world::entity_by_id(world, id), p);
        world::scene::build_parts(world, id);
        return id;
    }
    /// Ground whose top is at y = 0.
    ScriptId ground() { return part({0, -0.5f, 0}, {200, 1, 200}); }
    /// Writes a component by name through the world's edit entry point.
    void put(ScriptId id, std::string_view component, ValueList values) {
        const auto kind = world::component_by_name(world.registry, component);
        ASSERT_TRUE(kind) << component;
        auto done =
            world::apply_world_op(world, world::op::SetComponent{id, *kind, std::move(values)});
        ASSERT_TRUE(done) << done.error().to_string();
    }
    /// The entity's component by name; empty when it holds none.
    ValueList get(ScriptId id, std::string_view component) const {
        const auto kind = world::component_by_name(world.registry, component);
        if (!kind) return {};
        return world::get_component(world, id, *kind).value_or(ValueList{});
    }
    /// A joined player standing at (x, z) on the ground.
    ScriptId join(float x = 0, float z = 0) {
        auto joined = world::join_player_entity(world, "ann");
        if (!joined) std::abort();
        world::teleport_player(world, joined->second, {x, 0.91f, z});
        return joined->second;
    }
    /// The player's action list (bit k of its held actions is action k).
    void actions(ScriptId player, std::vector<std::string> ids) {
        world::set_player_actions(world, key_of(player), std::move(ids));
    }
    world::PlayerKey key_of(ScriptId player) const {
        return world::is_player(world, player).second;
    }
    /// The view that looks from the player's eye at `target`.
    ControlInput looking_at(ScriptId player, Vec3 target) const {
        const auto ray = world::player_aim_ray(world, player);
        const Vec3 eye = ray ? ray->origin : Vec3{};
        const float dx = target.x - eye.x, dy = target.y - eye.y, dz = target.z - eye.z;
        ControlInput in;
        in.yaw = std::atan2(-dx, -dz);
        in.pitch = std::atan2(dy, std::hypot(dx, dz));
        return in;
    }
    /// The player's input for the next tick.
    void input(ScriptId player, const ControlInput& in) {
        world::set_player_input(world, key_of(player), in);
    }
    /// Aims the player at the target from the next tick on.
    void aim(ScriptId player, Vec3 target) { input(player, looking_at(player, target)); }
    /// Aims at the target and presses interact in the next tick.
    void press(ScriptId player, Vec3 target) {
        ControlInput in = looking_at(player, target);
        in.interact = 1;
        input(player, in);
    }
    /// Runs world steps, collecting their events.
    void step(int ticks = 1) {
        for (int i = 0; i < ticks; ++i) {
            for (BlockEvent& e : world::step_world(world)) events.push_back(std::move(e));
        }
    }
    /// "block.Event" texts of the collected events of one block (all when empty), then cleared.
    std::vector<std::string> take_events(std::string_view block = {}) {
        std::vector<std::string> out;
        for (const BlockEvent& e : events) {
            if (block.empty() || world::testing::of_block(world, e, block))
                out.push_back(world::testing::event_text(world, e, "."));
        }
        events.clear();
        return out;
    }
    /// The payloads of the collected events of that block and name, in order.
    std::vector<ValueList> payloads(std::string_view block, std::string_view event) const {
        std::vector<ValueList> out;
        const world::EventHandle wanted = world::find_block_event(world.blocks, block, event);
        for (const BlockEvent& e : events) {
            if (wanted.matches(e)) out.push_back(e.payload);
        }
        return out;
    }
    Vec3 position(ScriptId id) const {
        const world::Transform* t =
            world.store.get<world::Transform>(*world::entity_by_id(world, id));
        return t ? t->position : Vec3{};
    }
};

/// A call of a block function by name with the given arguments.
inline BlockCallResult call(World& world, std::string_view block, std::string_view function,
                            ValueList arguments) {
    return world::call_block_function(world, block, function, arguments);
}

}  // namespace morva::blocks::testing
