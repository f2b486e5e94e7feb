#include "morva/morva-blocks/blocks/effects/reads/effects_context.h"

#include "morva/morva-blocks/blocks/abilities/ability_rows.h"
#include "morva/morva-blocks/runtime/transform_fields.h"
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
    if (const auto transform = transform_fields(r)) {
        c.transform = transform->kind;
        c.transform_position = transform->position;
        c.transform_rotation = transform->rotation;
    }
    c.player = r.kind("Player");
    c.npc = r.kind("Npc");
    c.tween_done = r.event("TweenDone");
    c.tween_call = r.call("effects", "tween");
    for (const ValueList& row : world::block_table(r.world(), "abilities", "abilities")) {
        const AbilityRow ability = read_ability_row(row);
        c.ability_colours.push_back(AbilityColour{ability.id, ability.colour});
    }
    return c;
}

}  // namespace morva::blocks
