/*
 * Turns the positional argument lists of three script calls into edits of a player's movement
 * effects. Fields are read leniently: one that is missing or of another type becomes a default,
 * while a wrong player or a refused effect comes back as an error text. Apply pushes and adds,
 * whereas clear and remove both go through end_move_effects with a predicate, one on the key and
 * one on the id.
 */
#include "morva/morva-world/characters/movement_calls.h"

#include <fmt/format.h>

#include <cmath>

#include "morva/morva-schema/value_reads.h"
#include "morva/morva-world/characters/move_effects_edit.h"
#include "morva/morva-world/characters/move_effects_read.h"
#include "morva/morva-world/players/player_calls.h"
#include "morva/morva-world/registry/value_read.h"

namespace morva::world {

namespace {

const ValueList empty_list;

// The result refers into args or to the shared empty list, so it must not outlive args. An absent
// or mistyped record reads as an empty one, which gives each field its default.
const ValueList& record_at(const ValueList& args, std::size_t i) {
    const ValueList* list = i < args.size() ? args[i].as_list() : nullptr;
    return list ? *list : empty_list;
}

// An index past the end, another type, an empty or longer list and a vector with a non-finite
// component all read as absent.
std::optional<Vec3> vector_at(const ValueList& v, std::size_t i) {
    if (i >= v.size()) return std::nullopt;
    const Vec3* vec = v[i].as_vec3();
    // An optional field arrives as a list of at most one vector.
    if (const ValueList* list = v[i].as_list(); list && list->size() == 1)
        vec = (*list)[0].as_vec3();
    if (!vec || !read::finite(*vec)) return std::nullopt;
    return *vec;
}

}  // namespace

blocks::BlockCallResult movement_apply(World& world, ValueList args) {
    auto player = player_argument(world, args, "Movement.apply", true);
    if (!player) return std::unexpected(player.error());
    const ValueList& e = record_at(args, 1);
    MoveEffect effect;
    effect.speed = schema::number_f32_at(e, 0, 1);
    effect.jump = schema::number_f32_at(e, 1, 1);
    effect.gravity = schema::number_f32_at(e, 2, 1);
    effect.friction = schema::number_f32_at(e, 3, 1);
    effect.force = read::cap_length(vector_at(e, 4).value_or(Vec3{}), 100.0f);
    // The flow is level: (40, 5, 0) loses its vertical part and is capped to (30, 0, 0).
    effect.flow = read::level_capped(vector_at(e, 5).value_or(Vec3{}), 30.0f);
    effect.bounce = schema::number_f32_at(e, 6, 0);
    const bool* freeze = e.size() > 7 ? e[7].as_bool() : nullptr;
    effect.freeze = freeze && *freeze;
    Vec3 push = read::cap_length(vector_at(e, 8).value_or(Vec3{}), 100.0f);
    effect.to = vector_at(e, 9);

    const ValueList& o = record_at(args, 2);
    EffectOptions options;
    options.seconds = schema::number_f32_at(o, 0, 0);
    const schema::EnumIndex* stack = o.size() > 1 ? o[1].as_enum() : nullptr;
    // Other indexes keep the default stack mode, so no number outside the checked two reaches the
    // cast.
    if (stack && (stack->index == 1 || stack->index == 2)) {
        options.stack = static_cast<StackMode>(stack->index);
    }
    if (const std::string* key = o.size() > 2 ? o[2].as_str() : nullptr) options.key = *key;

    // The push is separate from the effect and comes first, so an effect refused below does not
    // take it back.
    push_player(world, *player, push);
    auto id = apply_move_effect(world, *player, effect, options);
    if (!id) return std::unexpected("Movement.apply: " + id.error());
    return Value::integer(*id);
}

blocks::BlockCallResult movement_clear(World& world, ValueList args) {
    auto player = player_argument(world, args, "Movement.clear", true);
    if (!player) return std::unexpected(player.error());
    const std::string* key = text_argument(args, 1);
    // An empty key text acts like a missing key and ends all of the player's effects.
    std::string wanted = key ? *key : std::string();
    end_move_effects(world, *player,
                     [&](const MoveEffect& e) { return wanted.empty() || e.key == wanted; });
    return std::nullopt;
}

blocks::BlockCallResult movement_remove(World& world, ValueList args) {
    if (world.mirror) return std::unexpected(std::string("Movement.remove is server-only"));
    const std::int64_t* id = args.empty() ? nullptr : args[0].as_int();
    // The range check comes before the narrowing cast: 4294967297 would otherwise wrap to 1 and
    // end a different effect.
    if (!id || *id <= 0 || *id > 4294967295) return Value::boolean(false);
    auto wanted = static_cast<std::uint32_t>(*id);
    // Holders are collected first, so that the edits run outside the loop over script_ids.
    std::vector<ScriptId> holders;
    for (const auto& [sid, entity] : world.script_ids) {
        if (world.store.has<MoveEffects>(entity)) holders.push_back(sid);
    }
    for (ScriptId holder : holders) {
        if (end_move_effects(world, holder, [&](const MoveEffect& e) { return e.id == wanted; })) {
            return Value::boolean(true);
        }
    }
    return Value::boolean(false);
}

}  // namespace morva::world
