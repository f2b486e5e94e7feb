/*
 * Settings are read through the effects context with built-in defaults as the fallback, and
 * optional arguments, which arrive as lists, are unwrapped here for the other handlers.
 */
#include "morva/morva-blocks/blocks/effects/live/effects_settings.h"

#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {
const EffectsSettings& read_effects_settings(const world::World& world) {
    // The function returns a reference, so the fallback must outlive the call; a local object
    // without `static` would leave callers with a dangling one.
    static const EffectsSettings defaults;
    const EffectsContext* c = effects_context(world);
    return c ? c->settings : defaults;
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
