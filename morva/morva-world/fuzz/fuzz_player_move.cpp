// Steps a player through a small course with arbitrary inputs and player controller settings,
// and arbitrary pushes, effects, modifiers and teleports, each given to the world where it takes
// them (the settings values through the block's context, `push_player`, `add_move_effect`, the
// MoveModifier kind's values, `teleport_player`), which hold them to what a move can take:
// nothing crashes, and the player's Transform and PlayerBody stay finite.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "morva/morva-blocks/core_blocks.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-physics/physics_world.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/move.h"
#include "morva/morva-world/characters/move_effects_edit.h"
#include "morva/morva-world/characters/move_effects_read.h"
#include "morva/morva-world/characters/move_settings.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/registry/engine_values.h"

namespace {

using namespace morva::world;

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool more() const { return at < size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    float number() {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits = (bits << 8) | byte();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader r{data, size};
    std::vector<BlockConfig> configs;
    for (auto& d : morva::blocks::bound_core_blocks()) {
        configs.push_back(block_config_defaults(std::move(d)));
    }
    auto made = new_world({}, std::move(configs), morva::physics::new_physics_world());
    if (!made) std::abort();
    World& w = *made;
    for (BlockConfig& b : w.blocks) {
        if (b.descriptor.name != "player_controller") continue;
        for (std::size_t i = 0; i < b.settings.size() && i < 14; ++i) {
            if (b.settings[i].as_float() && r.byte() % 2) {
                b.settings[i] = Value::number(r.number());
            }
        }
        ValueList moves;
        for (std::uint16_t bit = 0; bit < 8; ++bit) {
            if (r.byte() % 2) moves.push_back(Value::enumeration(bit));
        }
        b.settings[2] = Value::list(std::move(moves));
    }
    // The moves read the settings through the block contexts, found anew for the fuzzed values.
    if (!resolve_block_contexts(w)) std::abort();
    w.physics->add_fixed_body(morva::physics::BoxShape{{20, 0.5f, 20}}, {0, -0.5f, 0}, {});
    auto joined = join_player_entity(w, "fuzz");
    if (!joined) std::abort();
    ScriptId p = joined->second;
    player_record_of(w, p)->action_ids = {"sprint", "crouch"};
    auto entity = *entity_by_id(w, p);
    auto modifier_kind = component_by_name(w.registry, "MoveModifier");
    if (!modifier_kind) std::abort();
    for (int tick = 0; tick < 64 && r.more(); ++tick) {
        ControlInput in;
        in.stick = {r.number(), r.number()};
        in.yaw = r.number();
        std::uint8_t flags = r.byte();
        in.jump = flags & 1;
        in.jump_held = (flags >> 1) & 1;
        in.held_actions = (flags >> 2) & 3;
        switch ((flags >> 4) % 8) {
            case 0:
                push_player(w, p, {r.number(), r.number(), r.number()});
                break;
            case 1: {
                MoveEffect e;
                e.speed = r.number();
                e.gravity = r.number();
                e.force = {r.number(), r.number(), r.number()};
                e.blink = Vec3{r.number(), r.number(), r.number()};
                // Refused once 16 effects last until removed, as for a script.
                (void)add_move_effect(w, p, e, move_tick(w), EffectOptions{});
                break;
            }
            case 2: {
                MoveModifier m;
                m.target = p;
                m.flow = {r.number(), 0, r.number()};
                m.friction = r.number();
                m.every = r.number();
                set_component(w, p, *modifier_kind, move_modifier_values(m));
                break;
            }
            case 3:
                teleport_player(w, p, {r.number(), r.number(), r.number()});
                break;
            default:
                break;
        }
        step_player_move(w, p, in);
        w.moved_tick = w.tick;
        w.physics->step_physics(1.0f / float(w.tick_hz));
        ++w.tick;
        const Transform* t = w.store.get<Transform>(entity);
        const PlayerBody* body = w.store.get<PlayerBody>(entity);
        if (!t || !body) std::abort();
        if (!finite(t->position) || !std::isfinite(t->rotation.w) || !finite(body->position) ||
            !std::isfinite(body->vertical_speed)) {
            std::abort();
        }
    }
    return 0;
}
