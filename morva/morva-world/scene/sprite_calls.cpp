#include "morva/morva-world/scene/sprite_calls.h"

#include <fmt/format.h>

#include <cmath>

#include "lib/base/text.h"
#include "morva/morva-sprite/sprite.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/scene/stock_resources.h"

namespace morva::world::scene {

namespace {

constexpr std::string_view block = "sprites";
constexpr std::size_t problem_limit = 16;
constexpr std::size_t problem_bytes = 240;

struct SpriteArg {
    ScriptId id = 0;
    KindIndex kind = 0;
    ValueList fields;
};

std::expected<SpriteArg, std::string> sprite_argument(const World& world, const ValueList& args,
                                                      std::string_view fn) {
    const schema::EntityRef* ref = args.empty() ? nullptr : args[0].as_entity();
    if (!ref || !ref->id || !entity_exists(world, *ref->id)) {
        return std::unexpected(fmt::format("{}.{}: expected an entity", block, fn));
    }
    auto kind = world.registry.known.sprite;
    auto fields = kind ? get_component(world, *ref->id, *kind) : std::nullopt;
    if (!fields) {
        return std::unexpected(fmt::format("{}.{}: entity {} has no Sprite", block, fn, *ref->id));
    }
    return SpriteArg{*ref->id, *kind, std::move(*fields)};
}

std::optional<std::string> client_guard(const World& world, ScriptId id, std::string_view fn) {
    if (!world.mirror || id >= mirror_id_base) return std::nullopt;
    return fmt::format(
        "{}.{}: entity {} is the server's; a client script changes only sprites it spawned", block,
        fn, id);
}

std::string animation_names(const sprite::ParsedSprite& s) {
    if (s.animations.empty()) return "it has none";
    std::string out;
    for (const auto& a : s.animations) {
        if (!out.empty()) out += ", ";
        out += a.name;
    }
    return out;
}

}  // namespace

double world_time(const World& world) {
    return static_cast<double>(world.tick) /
           static_cast<double>(world.tick_hz == 0 ? 1 : world.tick_hz);
}

blocks::BlockCallResult sprites_play(World& world, ValueList args) {
    auto arg = sprite_argument(world, args, "play");
    if (!arg) return std::unexpected(arg.error());
    if (auto refused = client_guard(world, arg->id, "play")) return std::unexpected(*refused);
    const std::string* name = args.size() > 1 ? args[1].as_str() : nullptr;
    if (!name) return std::unexpected(fmt::format("{}.play: expected an animation's name", block));
    const bool* once_arg = args.size() > 2 ? args[2].as_bool() : nullptr;
    bool once = once_arg && *once_arg;
    const double* speed_arg = args.size() > 3 ? args[3].as_float() : nullptr;
    float speed = speed_arg && std::isfinite(*speed_arg) ? static_cast<float>(*speed_arg) : 1.0f;
    if (!std::isfinite(speed)) speed = 1.0f;

    sprite::ParsedSprite s = sprite::parse_sprite(arg->fields, sprite_sheets(world));
    const auto* animation = sprite::find_animation(s, *name);
    if (!animation) {
        return std::unexpected(
            fmt::format("{}.play: \"{}\" isn't one of the sprite's animations ({})", block, *name,
                        animation_names(s)));
    }
    bool has_end = !animation->looping || once;
    double duration = sprite::play_duration(*animation, speed);
    std::string candidate = sprite::sprite_play_state(s) ? s.resume : s.playing;
    s.resume = once ? candidate : std::string();
    s.playing = *name;
    s.once = once;
    s.speed = speed;
    s.started = world_time(world);
    sprite::write_play_fields(arg->fields, s);
    set_component(world, arg->id, arg->kind, std::move(arg->fields));
    auto entity = entity_by_id(world, arg->id);
    if (!world.mirror && has_end) {
        world.store.insert(*entity, Pending{*name, s.started, s.started + duration});
    } else {
        world.store.remove<Pending>(*entity);
    }
    return std::nullopt;
}

void sprites_finish(World& world) {
    auto kind = world.registry.known.sprite;
    if (!kind) return;
    const double now = world_time(world) + 1e-9;
    std::vector<ScriptId> due;
    for (const auto& [id, entity] : world.script_ids) {
        const Pending* p = world.store.get<Pending>(entity);
        if (p && !(p->end > now)) due.push_back(id);
    }
    for (ScriptId id : due) {
        auto entity = entity_by_id(world, id);
        if (!entity) continue;
        auto pending = world.store.take<Pending>(*entity);
        if (!pending) continue;
        auto fields = get_component(world, id, *kind);
        if (!fields) continue;
        sprite::ParsedSprite s = sprite::parse_sprite(*fields, sprite_sheets(world));
        // Both sides at the sprite's own precision: a start rounded on its way into the sprite
        // must still match, or a once play would never end.
        if (s.playing != pending->name ||
            static_cast<float>(s.started) != static_cast<float>(pending->started)) {
            continue;
        }
        if (auto after = sprite::sprite_play_state(s)) {
            sprite::write_play_fields(*fields, *after);
            set_component(world, id, *kind, std::move(*fields));
        }
        emit_block_event(world, world.known_events.sprite_finished,
                         {Value::entity(id), Value::string(pending->name)});
    }
}

blocks::BlockCallResult sprites_flip(World& world, ValueList args) {
    auto arg = sprite_argument(world, args, "flip");
    if (!arg) return std::unexpected(arg.error());
    if (auto refused = client_guard(world, arg->id, "flip")) return std::unexpected(*refused);
    auto flag = [&](std::size_t i) {
        const bool* b = args.size() > i ? args[i].as_bool() : nullptr;
        return b && *b;
    };
    arg->fields[*sprite::sprite_field_index("flip_x")] = Value::boolean(flag(1));
    arg->fields[*sprite::sprite_field_index("flip_y")] = Value::boolean(flag(2));
    set_component(world, arg->id, arg->kind, std::move(arg->fields));
    return std::nullopt;
}

blocks::BlockCallResult sprites_check(World& world, ValueList args) {
    auto arg = sprite_argument(world, args, "check");
    if (!arg) return std::unexpected(arg.error());
    std::vector<std::string> problems = sprite::sprite_problems(arg->fields);
    sprite::ParsedSprite s = sprite::parse_sprite(arg->fields, sprite_sheets(world));
    if (auto ref = dravo::package::parse_stock_ref(s.image)) {
        bool found = false;
        for (const auto& sheet : sprite_sheets(world)) {
            found = found || (sheet.set == ref->first && sheet.name == ref->second);
        }
        if (!found) {
            problems.push_back(fmt::format("image \"{}\" isn't in the stock library", s.image));
        } else if (s.own_animations == 0) {
            for (auto [field, name] :
                 {std::pair<const char*, const std::string*>{"playing", &s.playing},
                  {"resume", &s.resume}}) {
                if (!name->empty() && !sprite::find_animation(s, *name)) {
                    problems.push_back(fmt::format(
                        "{} \"{}\" isn't one of the stock sprite's animations", field, *name));
                }
            }
        }
    }
    ValueList out;
    for (std::size_t i = 0; i < problems.size() && i < problem_limit; ++i) {
        out.push_back(
            Value::string(std::string(base::cut_at_byte_limit(problems[i], problem_bytes))));
    }
    return Value::list(std::move(out));
}

}  // namespace morva::world::scene
