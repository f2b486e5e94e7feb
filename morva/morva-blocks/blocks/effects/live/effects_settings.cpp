#include "morva/morva-blocks/blocks/effects/live/effects_settings.h"

#include "morva/morva-blocks/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {
namespace {

std::uint64_t count_at(std::span<const Value> settings, std::size_t at, std::uint64_t fallback) {
    const std::int64_t* v = at < settings.size() ? settings[at].as_int() : nullptr;
    if (!v) return fallback;
    return *v < 0 ? 0 : static_cast<std::uint64_t>(*v);
}

bool flag_at(std::span<const Value> settings, std::size_t at, bool fallback) {
    const bool* v = at < settings.size() ? settings[at].as_bool() : nullptr;
    return v ? *v : fallback;
}

}  // namespace

EffectsSettings read_effects_settings(const world::World& world) {
    const std::span<const Value> s = world::block_settings(world, "effects");
    EffectsSettings out;
    out.max_tweens = count_at(s, effects_setting::max_tweens, out.max_tweens);
    out.max_emitters = count_at(s, effects_setting::max_emitters, out.max_emitters);
    if (effects_setting::music_volume < s.size()) {
        if (const double* v = s[effects_setting::music_volume].as_float())
            out.music_volume = static_cast<float>(*v);
    }
    out.sounds = flag_at(s, effects_setting::sounds, out.sounds);
    out.auto_cues = flag_at(s, effects_setting::auto_cues, out.auto_cues);
    return out;
}

bool effects_auto_on(const world::World& world) { return read_effects_settings(world).auto_cues; }

bool effects_sounds_on(const world::World& world) { return read_effects_settings(world).sounds; }

const Value* optional_arg(std::span<const Value> arguments, std::size_t index) {
    const ValueList* items = index < arguments.size() ? arguments[index].as_list() : nullptr;
    return items && !items->empty() ? &items->front() : nullptr;
}

std::optional<double> optional_number(std::span<const Value> arguments, std::size_t index) {
    return number_of(optional_arg(arguments, index));
}

std::string effects_server_only(std::string_view function) {
    return "effects." + std::string(function) + " is server-only";
}

}  // namespace morva::blocks
