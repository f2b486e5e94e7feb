/*
 * Turns timed changes to a player's movement into entries of the `MoveEffects` component on its
 * entity. A server-decided effect passes through apply_move_effect for its start tick,
 * add_move_effect for its id and edit_move_effects for the new list; a press skips the first step,
 * and on a mirror world the second too. Adding and ending both work on a copy and store it through
 * write_effects. An `until` of 0 means no end, so each end tick computed here must be above 0.
 */
#include "morva/morva-world/characters/move_effects_edit.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "lib/base/function_ref.h"
#include "lib/base/text.h"
#include "morva/morva-world/registry/engine_values.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/characters/move_effects_read.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/value_read.h"

namespace morva::world {

namespace {

constexpr std::uint32_t u32_max = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t key_chars = 32;

// Zero, negative and NaN seconds all fail the first test and give 0, the mark for no end. At 60
// ticks a second, 0.5 s from tick 100 gives 130.
std::uint32_t until_tick(std::uint32_t start, double seconds, std::uint32_t tick_hz) {
    if (!(seconds > 0.0)) return 0;
    double n = std::round(seconds * static_cast<double>(tick_hz == 0 ? 1 : tick_hz));
    n = std::clamp(n, 0.0, static_cast<double>(u32_max));
    // At least one tick, even where 0.005 s at 60 Hz rounds to 0: an end equal to the start would
    // never apply, and from start 0 it would read as lasting.
    std::uint64_t ticks = std::max<std::uint64_t>(static_cast<std::uint64_t>(n), 1);
    std::uint64_t end = std::uint64_t(start) + ticks;
    return end > u32_max ? u32_max : static_cast<std::uint32_t>(end);
}

// Writes the list back only on a change; an empty list removes the component.
void write_effects(World& world, ecs::Entity entity, const MoveEffects* held, MoveEffects list) {
    if (!held) {
        if (!list.effects.empty()) world.store.insert(entity, std::move(list));
        return;
    }
    if (list.effects.empty()) {
        world.store.remove<MoveEffects>(entity);
    } else if (!move_effects_equal(held->effects, list.effects)) {
        world.store.insert(entity, std::move(list));
    }
}

// Keeps at most 16 entries by dropping the oldest timed ones; false when only entries that
// last until removed would be left to drop.
bool cap_entries(std::vector<MoveEffect>& list) {
    while (list.size() > effect_limit) {
        // The search stops short of the last entry, the one just added, so an addition never drops
        // itself. Entries are appended in order, so the first timed one found was added longest
        // ago.
        auto timed = std::find_if(list.begin(), list.end() - 1,
                                  [](const MoveEffect& e) { return e.until != 0; });
        if (timed == list.end() - 1) return false;
        list.erase(timed);
    }
    return true;
}

// Drops the height and scales to length 1: (3, 5, 4) gives (0.6, 0, 0.8). An aim straight up or
// down gives zero, so dash and blink then add nothing.
Vec3 level_direction(Vec3 aim) {
    float length = std::sqrt(aim.x * aim.x + aim.z * aim.z);
    float inverse = 1.0f / length;
    if (!(inverse > 0.0f) || !std::isfinite(inverse)) return Vec3{};
    return Vec3{aim.x * inverse, 0.0f, aim.z * inverse};
}

Vec3 at_most_100(Vec3 v) { return read::cap_length(v, 100.0f); }

// The push and effect of a declared move along the aim; the effect is present when it
// teleports, blinks or changes anything.
struct PressParts {
    Vec3 push;
    MoveEffect effect;
    bool has_effect = false;
    EffectOptions options;
};

// The dash joins the level part of the push: a push of (0, 5, 0) with a dash of 10 along (0.6, 0,
// 0.8) makes (6, 5, 8).
PressParts press_parts(const blocks::DeclaredMove& m, Vec3 aim) {
    PressParts p;
    Vec3 dir = level_direction(aim);
    p.push = at_most_100(Vec3{m.push.x + m.dash * dir.x, m.push.y, m.push.z + m.dash * dir.z});
    Vec3 blink{dir.x * m.blink, dir.y * m.blink, dir.z * m.blink};
    MoveEffect& e = p.effect;
    e.to = m.to;
    // Left unset when zero, since effect_is_neutral counts a blink that is present as a change.
    if (!(blink.x == 0.0f && blink.y == 0.0f && blink.z == 0.0f)) e.blink = blink;
    e.speed = m.speed;
    e.jump = m.jump;
    e.gravity = m.gravity;
    e.friction = m.friction;
    e.force = m.force;
    e.flow = m.flow;
    e.bounce = m.bounce;
    e.freeze = m.freeze;
    p.has_effect = !effect_is_neutral(e);
    p.options = EffectOptions{m.seconds, static_cast<StackMode>(m.stack), m.key};
    return p;
}

}  // namespace

// At 60 Hz and tick 100, an acknowledged tick of 90 gives min(12, 100 − 90 − 2) = 8, 97 gives 0
// and 50 gives the cap of 12.
std::uint32_t start_delay(const World& world, ScriptId player) {
    auto input = control_input_of(world, player);
    if (!input || input->acked_tick == 0) return 0;
    std::uint64_t acked = input->acked_tick;
    std::uint64_t now = world.tick;
    if (std::min<std::uint64_t>(acked + 3, u32_max) >= now) return 0;
    double cap = std::round(0.2 * static_cast<double>(world.tick_hz == 0 ? 1 : world.tick_hz));
    std::uint64_t limit = static_cast<std::uint64_t>(std::clamp(cap, 0.0, double(u32_max)));
    // Past the check above, the world tick is at least acked + 4, so the subtraction cannot wrap
    // and gives 2 or more.
    return static_cast<std::uint32_t>(std::min(limit, now - acked - 2));
}

bool edit_move_effects(World& world, ScriptId player, std::uint32_t id, std::uint32_t start,
                       const MoveEffect& effect, const EffectOptions& options) {
    std::uint32_t until = until_tick(start, options.seconds, world.tick_hz);
    // Cut before the comparisons below, because stored keys are cut too and a longer one would
    // match none of them.
    std::string key(base::cut_at_char_limit(options.key, key_chars));
    bool deferred = !world.mirror && start > move_tick(world);
    if (!player_entry(world, player)) return true;
    auto entity = entity_by_id(world, player);
    if (!entity) return true;
    const MoveEffects* held = world.store.get<MoveEffects>(*entity);
    MoveEffects list;
    if (held) list = *held;
    auto& entries = list.effects;
    // When the start lies ahead, entries of this key that begin earlier must work until then. For
    // a start of 108, one from 50 to 200 now ends at 108, one starting at 110 goes and one ending
    // at 100 stays. `until` is exclusive, so old and new do not overlap. With no wait, all entries
    // of the key go.
    if (options.stack == StackMode::replace && !key.empty() && !entries.empty()) {
        std::erase_if(entries, [&](const MoveEffect& e) {
            return e.key == key && (!deferred || e.start >= start);
        });
        for (MoveEffect& e : entries) {
            if (e.key == key && (e.until == 0 || e.until > start)) e.until = start;
        }
    }
    // Held to the ranges the kind's values are read into, whoever built the record.
    MoveEffect entry = bounded_move_effect(effect);
    entry.id = id;
    entry.key = std::move(key);
    entry.start = start;
    entry.until = until;
    entry.stack = options.stack;
    entries.push_back(std::move(entry));
    // Nothing has been stored yet, so a refusal also discards the ends and removals made in the
    // copy above.
    if (!cap_entries(entries)) return false;
    write_effects(world, *entity, held, std::move(list));
    return true;
}

std::expected<std::uint32_t, std::string> add_move_effect(World& world, ScriptId player,
                                                          const MoveEffect& effect,
                                                          std::uint32_t start,
                                                          const EffectOptions& options) {
    if (world.mirror || !player_entry(world, player) || !entity_by_id(world, player)) return 0;
    const NextId* held = world.store.resource<NextId>();
    std::uint32_t last = held ? held->last : 0;
    std::uint32_t id = last == u32_max ? 1 : last + 1;
    if (!edit_move_effects(world, player, id, start, effect, options)) {
        return std::unexpected(
            fmt::format("player {} already has {} movement effects that last until removed", player,
                        effect_limit));
    }
    // Recorded only once the entry is in, so a refused effect uses up no id.
    world.store.insert_resource(NextId{id});
    return id;
}

std::expected<std::uint32_t, std::string> apply_move_effect(World& world, ScriptId player,
                                                            const MoveEffect& effect,
                                                            const EffectOptions& options) {
    std::uint32_t now = move_tick(world);
    if (effect.to) {
        MoveEffect rest = effect;
        rest.to.reset();
        rest.blink.reset();
        if (effect_is_neutral(rest)) return add_move_effect(world, player, effect, now, options);
        MoveEffect teleport;
        teleport.to = effect.to;
        // Default options give the teleport entry no key and no end; the caller's go to the rest.
        // If the teleport is refused the rest is not tried, but if the rest is refused the
        // teleport stays.
        if (auto added = add_move_effect(world, player, teleport, now, EffectOptions{}); !added) {
            return added;
        }
        std::uint64_t start = std::uint64_t(now) + start_delay(world, player);
        return add_move_effect(world, player, rest,
                               static_cast<std::uint32_t>(std::min<std::uint64_t>(start, u32_max)),
                               options);
    }
    std::uint64_t start = std::uint64_t(now) + start_delay(world, player);
    return add_move_effect(world, player, effect,
                           static_cast<std::uint32_t>(std::min<std::uint64_t>(start, u32_max)),
                           options);
}

bool end_move_effects(World& world, ScriptId player,
                      base::FunctionRef<bool(const MoveEffect&)> matches) {
    auto entity = entity_by_id(world, player);
    const MoveEffects* held = entity ? world.store.get<MoveEffects>(*entity) : nullptr;
    if (!held) return false;
    std::uint32_t delay = start_delay(world, player);
    std::uint64_t end64 = std::uint64_t(move_tick(world)) + delay;
    std::uint32_t end = static_cast<std::uint32_t>(std::min<std::uint64_t>(end64, u32_max));
    MoveEffects list = *held;
    if (delay == 0) {
        std::erase_if(list.effects, matches);
    } else {
        std::erase_if(list.effects,
                      [&](const MoveEffect& e) { return matches(e) && e.start >= end; });
        // With the move tick at 100 and a delay of 8, an entry begun at 90 now ends at 108. One
        // already ending by then is left alone and counts as no change. `matches` can run twice on
        // an entry, so it must answer the same both times.
        for (MoveEffect& e : list.effects) {
            if (matches(e) && (e.until == 0 || e.until > end)) e.until = end;
        }
    }
    // Compared first, because the write may replace or remove the component `held` points to.
    bool changed = !move_effects_equal(held->effects, list.effects);
    write_effects(world, *entity, held, std::move(list));
    return changed;
}

void apply_press_move(World& world, ScriptId player, const blocks::DeclaredMove& move, Vec3 aim,
                      std::uint32_t press_tick) {
    PressParts p = press_parts(move, aim);
    if (!world.mirror) {
        push_player(world, player, p.push);
        if (p.has_effect) {
            // The presser's client predicts its own press: no start delay. A refusal (16 lasting
            // effects) leaves the press without its effect.
            (void)add_move_effect(world, player, p.effect, move_tick(world), p.options);
        }
        return;
    }
    if (world.local_player != player) return;
    push_player(world, player, at_most_100(p.push));
    if (p.has_effect) {
        std::uint32_t start = press_tick == u32_max ? u32_max : press_tick + 1;
        edit_move_effects(world, player, 0, start, p.effect, p.options);
    }
}

void apply_server_move(World& world, ScriptId player, const blocks::DeclaredMove& move, Vec3 aim) {
    if (world.mirror) return;
    PressParts p = press_parts(move, aim);
    push_player(world, player, p.push);
    // Mirror worlds skip this move, so no client predicts it and the effect goes through the start
    // delay. A refusal leaves the push in place.
    if (p.has_effect) (void)apply_move_effect(world, player, p.effect, p.options);
}

}  // namespace morva::world
