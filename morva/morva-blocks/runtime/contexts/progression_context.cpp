/*
 * Fills the progression context from the block's settings, its `[[perks]]` rows and its own
 * components and events.
 */
#include "morva/morva-blocks/runtime/contexts/progression_context.h"

#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

ProgressionContext resolve_progression_context(world::ContextResolver& r) {
    ProgressionContext c;
    c.settings = progression_settings(r.config().settings);
    for (const ValueList& row : world::block_table(r.world(), r.block(), "perks")) {
        // Rows without a text in the first column are skipped, so positions in `perk_ids` can
        // differ from row numbers: if the second of three rows is skipped, the third row's id sits
        // at index 1.
        if (!row.empty() && row[0].as_str()) c.perk_ids.push_back(*row[0].as_str());
    }
    c.progress = r.component("Progress");
    c.stats = r.component("Stats");
    c.leveled_up = r.event("LeveledUp");
    c.unlocked = r.event("Unlocked");
    c.perk_picked = r.event("PerkPicked");
    c.changed = r.event("Changed");
    return c;
}

}  // namespace morva::blocks
