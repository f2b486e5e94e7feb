/*
 * Finds which of a player's stored movement effects apply at a tick, and carries out one-off
 * pushes. active_effects_at copies the applying entries and merges those stacked by max;
 * effect_modifiers_at then recasts them as modifier records aimed at the player. push_player
 * instead changes the body and mover at once, and on a server world first files the push under the
 * tick from move_tick.
 */
#include "morva/morva-world/characters/move_effects_read.h"

#include <cmath>

#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/value_read.h"

namespace morva::world {

namespace {

// Distance of a factor from 1 by ratio, so halving and doubling weigh the same, about 0.693. The
// floor keeps the logarithm of 0 finite.
float log_weight(float v) { return std::fabs(std::log(std::max(v, 0.000001f))); }

float length2(Vec3 v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

// The stronger value wins field by field: a speed of 0.5 (weight 0.693) beats 1.5 (0.405), and
// lower friction beats higher. On a tie, and for teleport and blink, the earlier entry's value
// stays. The id, key and ticks of `r` are not touched.
void merge_into(MoveEffect& r, const MoveEffect& e) {
    for (auto field : {&MoveEffect::speed, &MoveEffect::jump, &MoveEffect::gravity}) {
        if (log_weight(e.*field) > log_weight(r.*field)) r.*field = e.*field;
    }
    if (!std::isnan(e.friction) && e.friction < r.friction) r.friction = e.friction;
    if (!std::isnan(e.bounce) && e.bounce > r.bounce) r.bounce = e.bounce;
    if (length2(e.force) > length2(r.force)) r.force = e.force;
    if (length2(e.flow) > length2(r.flow)) r.flow = e.flow;
    r.freeze = r.freeze || e.freeze;
    if (!r.to) r.to = e.to;
    if (!r.blink) r.blink = e.blink;
}

}  // namespace

// At tick 100 this gives 101 once moved_tick is 100, so a change made after the moves is not dated
// to a move already run.
std::uint32_t move_tick(const World& world) {
    if (world.effect_tick) return *world.effect_tick;
    return world.moved_tick == world.tick ? world.tick + 1 : world.tick;
}

bool effect_applies(const MoveEffect& effect, std::uint32_t tick) {
    return effect.start <= tick && (effect.until == 0 || tick < effect.until);
}

// The id, key, ticks and stack have no say. A teleport or blink counts by being present, even at
// zero.
bool effect_is_neutral(const MoveEffect& e) {
    return e.speed == 1.0f && e.jump == 1.0f && e.gravity == 1.0f && e.friction == 1.0f &&
           e.force == Vec3{} && e.flow == Vec3{} && e.bounce == 0.0f && !e.to && !e.blink &&
           !e.freeze;
}

std::optional<MoveEffects> move_effects_of(const World& world, ScriptId player) {
    if (!player_entry(world, player)) return std::nullopt;
    auto entity = entity_by_id(world, player);
    if (!entity) return std::nullopt;
    const MoveEffects* effects = world.store.get<MoveEffects>(*entity);
    if (!effects) return std::nullopt;
    return *effects;
}

std::vector<MoveEffect> active_effects_at(const World& world, ScriptId player, std::uint32_t tick) {
    std::vector<MoveEffect> out;
    auto effects = move_effects_of(world, player);
    if (!effects) return out;
    std::vector<std::size_t> max_records;  // positions in `out` of the max records by key
    for (const MoveEffect& e : effects->effects) {
        if (!effect_applies(e, tick)) continue;
        // Entries without a key never merge, and one stacked another way stays separate even under
        // the same key.
        if (e.stack == StackMode::max && !e.key.empty()) {
            auto it = std::find_if(max_records.begin(), max_records.end(),
                                   [&](std::size_t i) { return out[i].key == e.key; });
            if (it != max_records.end()) {
                merge_into(out[*it], e);
                continue;
            }
            max_records.push_back(out.size());
        }
        out.push_back(e);
    }
    return out;
}

std::vector<ModifierRecord> effect_modifiers_at(const World& world, ScriptId player,
                                                std::uint32_t tick) {
    std::vector<ModifierRecord> records;
    for (const MoveEffect& e : active_effects_at(world, player, tick)) {
        MoveEffect core = e;
        core.to.reset();
        core.blink.reset();
        core.freeze = false;
        // A teleport or blink alone yields no record, but a freeze alone yields one with neutral
        // values.
        if (effect_is_neutral(core) && !e.freeze) continue;
        ModifierRecord r;
        r.source = player;
        r.modifier.target = player;
        r.modifier.force = e.force;
        r.modifier.flow = e.flow;
        r.modifier.speed = e.speed;
        r.modifier.jump = e.jump;
        r.modifier.gravity = e.gravity;
        r.modifier.friction = e.friction;
        r.modifier.bounce = e.bounce;
        // modifiers_for_player reads an `every` of 0 as no cycle, so phase and duty have no say.
        r.modifier.every = 0.0f;
        r.modifier.duty = 0.5f;
        r.modifier.phase = 0.0f;
        records.push_back(r);
    }
    return records;
}

void push_player(World& world, ScriptId player, Vec3 push) {
    if (push == Vec3{} || !read::finite(push)) return;
    push = read::cap_length(push, 100.0f);
    auto entity = entity_by_id(world, player);
    if (!entity) return;
    if (!world.mirror) {
        std::uint32_t tick = move_tick(world);
        Pushes pushes;
        if (const Pushes* held = world.store.get<Pushes>(*entity)) pushes = *held;
        // Pushes of one move tick add up in one record: (0, 5, 0) and (3, 0, 0) leave (3, 5, 0).
        if (!pushes.pushes.empty() && pushes.pushes.back().tick == tick) {
            Vec3& v = pushes.pushes.back().velocity;
            v = Vec3{v.x + push.x, v.y + push.y, v.z + push.z};
        } else {
            pushes.pushes.push_back(Push{tick, push});
        }
        if (pushes.pushes.size() > 8) {
            pushes.pushes.erase(pushes.pushes.begin(), pushes.pushes.end() - 8);
        }
        world.store.insert(*entity, std::move(pushes));
    }
    const PlayerBody* held_body = world.store.get<PlayerBody>(*entity);
    const Mover* held_mover = world.store.get<Mover>(*entity);
    if (!held_body || !held_mover) return;
    PlayerBody body = *held_body;
    Mover mover = *held_mover;
    mover.push_velocity = Vec3{mover.push_velocity.x + push.x, mover.push_velocity.y + push.y,
                               mover.push_velocity.z + push.z};
    if (push.y != 0.0f) {
        // On the ground, or just off it and not rising, the push replaces the vertical speed; in
        // the air it adds to it. At a speed of −4, a push of 10 gives 10 in the first case and 6
        // in the second.
        if (body.grounded || (body.was_grounded && body.vertical_speed <= 0.0f)) {
            body.vertical_speed = push.y;
        } else {
            body.vertical_speed += push.y;
        }
        // An upward push clears the ground state, so a second one adds: two of 5 from the ground
        // give 5, then 10.
        if (push.y > 0.0f) {
            body.ground.reset();
            body.last_ground.reset();
            body.grounded = false;
            body.was_grounded = false;
        }
    }
    world.store.insert(*entity, body);
    world.store.insert(*entity, mover);
}

}  // namespace morva::world
