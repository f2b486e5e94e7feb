/*
 * Walks the steps of the world's quest definitions and adds a warning for a step whose target,
 * trimmed of white space, matches no entity's name in the world.
 */
#include "morva/morva-blocks/blocks/quests/reads/quests_scene_check.h"

#include <fmt/format.h>

#include "lib/base/text.h"
#include "morva/morva-blocks/blocks/quests/quest_defs.h"
#include "morva/morva-blocks/blocks/quests/reads/quests_context.h"
#include "morva/morva-world/entities/entities.h"

namespace morva::blocks {

using dravo::package::manifest_name;

void check_quests_scene(const world::World& world, const BlockConfig&, SceneFindings& out) {
    for (const QuestDef& quest : world_quests(world)) {
        for (std::size_t n = 0; n < quest.steps.size(); ++n) {
            const std::string_view target = base::trim_white_space(quest.steps[n].target);
            // A blank target names nothing to look up, so such a step passes.
            if (target.empty() || world::entity_by_name(world, target)) continue;
            // Steps count from 1 in the text: index 0 reads as "step 1".
            out.warnings.push_back(
                {fmt::format("{}: quest \"{}\" step {}", manifest_name, quest.id, n + 1),
                 fmt::format("target \"{}\" is no scene entity's id", target)});
        }
    }
}

}  // namespace morva::blocks
