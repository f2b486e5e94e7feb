/*
 * The handlers take their arguments by position and turn a script call into an entry in the
 * world's effect log or an edit of a component. Bursts, beams, sounds and shakes are logged in
 * either kind of world. Music and volume are logged on a mirror; elsewhere they go through
 * `write_or_spawn`, which writes to the given player, else to the holder found for everyone, else
 * to a new entity. An empty recipient list addresses everyone, and a refusal comes back as error
 * text for the script.
 */
#include "morva/morva-blocks/blocks/effects/live/effects_calls.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/effects/effects_records.h"
#include "morva/morva-blocks/blocks/effects/live/effects_settings.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-effects/effect_check.h"
#include "morva/morva-effects/effect_tables.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {
namespace {

namespace fx = dravo::net::effect;

// The script ids of the list's entity values, in order; empty (everyone) when none remain.
std::vector<ScriptId> addressees(std::span<const Value> arguments, std::size_t index) {
    std::vector<ScriptId> out;
    const ValueList* items = index < arguments.size() ? arguments[index].as_list() : nullptr;
    if (!items) return out;
    for (const Value& v : *items) {
        if (auto id = entity_of(&v)) out.push_back(*id);
    }
    return out;
}

// An absent colour and a value of another kind both give none, so callers cannot tell the two
// apart.
std::optional<schema::Rgb> optional_colour(std::span<const Value> arguments, std::size_t index) {
    const Value* v = optional_arg(arguments, index);
    if (const schema::Rgb* c = v ? v->as_color() : nullptr) return *c;
    return std::nullopt;
}

// The fallback stands in for a missing or non-numeric value; a given number is passed on as it is,
// narrowed to float, with no range applied here.
float optional_float(std::span<const Value> arguments, std::size_t index, float fallback) {
    const auto n = optional_number(arguments, index);
    return n ? static_cast<float>(*n) : fallback;
}

bool is_package_sound(const world::World& world, std::string_view name) {
    return std::find(world.sounds.begin(), world.sounds.end(), name) != world.sounds.end();
}

// The first holder of the context's kind, by ascending id, whose record's `everyone` is true.
template <typename R>
std::optional<ScriptId> everyone_holder(const world::World& world,
                                        world::KindIndex EffectsContext::*kind, bool R::*everyone) {
    // The member pointers let one search serve both the levels and the music records. Walking the
    // ids in ascending order makes the choice repeatable should several entities carry the flag.
    const EffectsContext* c = effects_context(world);
    if (!c) return std::nullopt;
    for (const auto& [id, entity] : world::holders_ascending(world, c->*kind)) {
        const ValueList* values = world::component_values(world, id, c->*kind);
        if (values && field_of(*values, everyone)) return id;
    }
    return std::nullopt;
}

// Writes the component to the target, or spawns a holder of it alone without a target.
BlockCallResult write_or_spawn(world::World& world, std::optional<ScriptId> target,
                               world::KindIndex kind, ValueList values) {
    // Callers set the record's `everyone` flag when no player is given. That flag is how a later
    // call finds the entity spawned here and writes to it again instead of spawning another.
    world::WorldOp op = target ? world::WorldOp(world::op::SetComponent{*target, kind, values})
                               : world::WorldOp(world::op::Spawn{{{kind, values}}});
    auto done = world::apply_world_op(world, std::move(op));
    if (!done) return std::unexpected(done.error().message());
    return std::nullopt;
}

}  // namespace

std::optional<ScriptId> levels_everyone_holder(const world::World& world) {
    return everyone_holder(world, &EffectsContext::effect_levels, &EffectLevelsRecord::everyone);
}

std::optional<ScriptId> music_everyone_holder(const world::World& world) {
    return everyone_holder(world, &EffectsContext::music, &MusicRecord::everyone);
}

BlockCallResult play_call(world::World& world, std::span<const Value> arguments) {
    const std::string name(text_of(item_at(arguments, 0)));
    // The name is resolved before anything is logged, so an unknown preset leaves the log
    // untouched and the script gets the list of valid names.
    const auto preset = effects::preset_by_name(name);
    if (!preset) {
        return std::unexpected("unknown effect \"" + name + "\"; one of " +
                               effects::preset_names_text());
    }
    fx::Particles burst{*preset, vec3_of(item_at(arguments, 1)), optional_colour(arguments, 2),
                        optional_float(arguments, 3, 1.0f)};
    world::log_effect(world, addressees(arguments, 4), burst);
    return std::nullopt;
}

BlockCallResult beam_call(world::World& world, std::span<const Value> arguments) {
    fx::Line beam{vec3_of(item_at(arguments, 0)), vec3_of(item_at(arguments, 1)),
                  optional_colour(arguments, 2), optional_float(arguments, 3, 0.4f),
                  optional_float(arguments, 4, 0.12f)};
    // What gets logged is the value the check hands back, not the `beam` built above, so anything
    // the check changes reaches the recipients.
    auto checked = effects::check_effect(beam);
    if (!checked) return std::unexpected(checked.error());
    world::log_effect(world, addressees(arguments, 5), std::move(*checked));
    return std::nullopt;
}

BlockCallResult sound_call(world::World& world, std::span<const Value> arguments) {
    const std::string name(text_of(item_at(arguments, 0)));
    fx::SoundRef sound;
    // Stock names are tried first, so a package sound that shares a stock name cannot be reached
    // through this call.
    if (auto stock = effects::stock_sound_by_name(name)) {
        sound = fx::Stock{*stock};
    } else if (is_package_sound(world, name)) {
        sound = fx::Named{name};
    } else {
        return std::unexpected("unknown sound \"" + name + "\": not a stock sound (" +
                               effects::stock_sound_names_text() + ") or a package sound sounds/" +
                               name + ".ogg");
    }
    // The setting is tested after the name: a misspelled sound is an error even in a game with
    // sounds off, while a known one then succeeds and logs nothing.
    if (!effects_sounds_on(world)) return std::nullopt;
    std::optional<schema::Vec3> position;
    if (const Value* p = optional_arg(arguments, 1); p && p->as_vec3()) position = *p->as_vec3();
    std::vector<ScriptId> to;
    // Without a player the list stays empty, which sends the sound to everyone.
    if (auto player = entity_of(item_at(arguments, 2))) to.push_back(*player);
    world::log_effect(world, std::move(to),
                      fx::Sound{std::move(sound), position, optional_float(arguments, 3, 1.0f)});
    return std::nullopt;
}

BlockCallResult music_call(world::World& world, std::span<const Value> arguments) {
    const std::string cue(text_of(item_at(arguments, 0)));
    // An empty cue skips the lookup, because it names no track: a mirror logs it as a `Music`
    // effect without a cue, and the server stores it in the component as it is.
    if (!cue.empty() && !is_package_sound(world, cue)) {
        return std::unexpected("no music \"" + cue + "\": add sounds/" + cue +
                               ".ogg to the game (there is no stock music)");
    }
    if (world.mirror) {
        world::log_effect(world, {},
                          fx::Music{cue.empty() ? std::nullopt : std::optional<std::string>(cue)});
        return std::nullopt;
    }
    const auto kind = world::kind_of(world, &EffectsContext::music);
    if (!kind) return std::unexpected(std::string("no Music component"));
    const auto player = entity_of(item_at(arguments, 1));
    // A given player gets a record of their own with `everyone` false; the shared holder is looked
    // up just when no player is named.
    const std::optional<ScriptId> target = player ? player : music_everyone_holder(world);
    return write_or_spawn(world, target, *kind,
                          record_values(MusicRecord{cue, !player.has_value()}));
}

BlockCallResult shake_call(world::World& world, std::span<const Value> arguments) {
    std::vector<ScriptId> to;
    // A mirror does not read the player argument and leaves the list empty. On the server a
    // missing player is an error, since an empty list there would shake everyone's view.
    if (!world.mirror) {
        const auto player = entity_of(item_at(arguments, 0));
        if (!player) return std::unexpected(std::string("argument 1: expected a player"));
        to.push_back(*player);
    }
    world::log_effect(
        world, std::move(to),
        fx::Shake{optional_float(arguments, 1, 0.5f), optional_float(arguments, 2, 0.3f)});
    return std::nullopt;
}

BlockCallResult volume_call(world::World& world, std::span<const Value> arguments) {
    // A channel that cannot be read falls to music, as does index 0; any other index means
    // effects.
    const auto channel = enum_of(item_at(arguments, 0));
    // The `kind` enum: music, then effects.
    const bool effects_channel = channel && *channel != 0;
    const auto given = number_of(item_at(arguments, 1));
    // A missing level means full volume, and others are held to 0 to 1, so 1.7 is stored as 1.
    const double level = given ? std::clamp(*given, 0.0, 1.0) : 1.0;
    if (world.mirror) {
        world::log_effect(world, {},
                          fx::Level{static_cast<std::uint8_t>(effects_channel ? 1 : 0),
                                    static_cast<float>(level)});
        return std::nullopt;
    }
    const auto kind = world::kind_of(world, &EffectsContext::effect_levels);
    if (!kind) return std::unexpected(std::string("no EffectLevels component"));
    const auto player = entity_of(item_at(arguments, 2));
    const std::optional<ScriptId> target = player ? player : levels_everyone_holder(world);
    EffectLevelsRecord levels;
    if (target) {
        // The whole record is written back below, so the held one is read first to keep the other
        // channel. With music at 0.4, setting effects to 0.2 writes 0.4 and 0.2; without this read
        // music would return to its default.
        if (auto held = world::record<EffectLevelsRecord>(world, *target, *kind)) levels = *held;
    }
    (effects_channel ? levels.effects : levels.music) = level;
    levels.everyone = !player.has_value();
    return write_or_spawn(world, target, *kind, record_values(levels));
}

BlockCallResult stop_call(world::World& world, std::span<const Value> arguments) {
    if (world.mirror) return std::unexpected(effects_server_only("stop"));
    const auto part = entity_of(item_at(arguments, 0));
    if (!part) return std::unexpected(std::string("argument 1: expected a part"));
    const auto kind = world::kind_of(world, &EffectsContext::tween);
    // A world without the tween kind has nothing to stop, which is answered with false and not
    // with an error.
    if (!kind) return Value::boolean(false);
    // This has to be read before the removal, since the result tells the script whether the part
    // was tweening.
    const bool held = world::has_component(world, *part, *kind);
    auto done = world::apply_world_op(world, world::op::RemoveComponent{*part, *kind});
    if (!done) return std::unexpected(done.error().message());
    return Value::boolean(held);
}

BlockCallResult auto_call(world::World& world, std::span<const Value>) {
    return Value::boolean(effects_auto_on(world));
}

}  // namespace morva::blocks
