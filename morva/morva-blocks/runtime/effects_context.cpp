/*
 * Gathers, in one pass over the resolver, the settings, kinds and handles that the effects code
 * later reads without looking them up by name.
 */
#include "morva/morva-blocks/runtime/effects_context.h"

#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

EffectsContext resolve_effects_context(world::ContextResolver& r) {
    EffectsContext c;
    c.settings = r.settings(effects_settings_table());
    c.tween = r.component("Tween");
    c.emitter = r.component("Emitter");
    c.music = r.component("Music");
    c.effect_levels = r.component("EffectLevels");
    c.gesture = r.component("Gesture");
    c.telegraph = r.component("Telegraph");
    c.transform = r.kind("Transform");
    c.player = r.kind("Player");
    c.npc = r.kind("Npc");
    c.tween_done = r.event("TweenDone");
    c.tween_call = r.call("effects", "tween");
    const auto abilities = world::block_table(r.world(), "abilities", "abilities");
    // The rows are copied into the context, so it owns them and does not depend on the span
    // staying valid.
    c.ability_rows.assign(abilities.begin(), abilities.end());
    return c;
}

}  // namespace morva::blocks
