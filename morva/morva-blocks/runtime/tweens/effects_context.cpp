/*
 * Resolves what the effects code needs from a world into one context: settings, component and kind
 * handles, an event, a call, and a colour list built from the abilities table.
 */
#include "morva/morva-blocks/runtime/tweens/effects_context.h"

#include "morva/morva-blocks/settings/config_reads.h"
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
    // An ability row's id is its first column and its colour its thirteenth.
    constexpr std::size_t colour_at = 12;
    // The colours are copied now, so the list reflects the table as it stood when the context was
    // resolved.
    for (const ValueList& row : world::block_table(r.world(), "abilities", "abilities")) {
        AbilityColour a{std::string(text_of(item_at(row, 0))), std::nullopt};
        const Value* v = item_at(row, colour_at);
        const schema::Rgb* rgb = v ? v->as_color() : nullptr;
        // Black counts as no colour, and one channel above zero is enough to keep it. The row is
        // listed either way, with an empty colour if none was usable.
        if (rgb && (rgb->r > 0 || rgb->g > 0 || rgb->b > 0)) a.colour = *rgb;
        c.ability_colours.push_back(std::move(a));
    }
    return c;
}

}  // namespace morva::blocks
