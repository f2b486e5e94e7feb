/*
 * Turns each model id in the block's configured `models` list that the stock library cannot
 * resolve into one warning, appended to the caller's findings in list order.
 */
#include "morva/morva-blocks/blocks/npcs/reads/npcs_scene_check.h"

#include <fmt/format.h>

#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/npcs/npcs_settings.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/scene/stock_resources.h"

namespace morva::blocks {

using dravo::package::manifest_name;

void check_npcs_scene(const world::World& world, const BlockConfig& npcs, SceneFindings& out) {
    const auto& library = world::scene::stock_library(world);
    // With an empty library every listed id would look unknown, so the check ends before it can
    // warn.
    if (library.models.empty()) return;
    const Value listed = Value::list(npcs_settings_table().read(npcs.settings).models);
    const std::vector<std::string> models = list_texts(&listed);
    for (std::size_t i = 0; i < models.size(); ++i) {
        // An empty text names no model and is skipped but still counts as a position: for "" then
        // an unknown "x", the one warning names models[1].
        if (models[i].empty() || world::scene::stock_model_by_id(library, models[i])) continue;
        out.warnings.push_back(
            {fmt::format("{}: blocks.npcs.settings.models[{}]", manifest_name, i),
             fmt::format("no stock model \"{}\"; this kind is drawn as its Zib. Find a creature "
                         "in                  api_reference(\"stock-3d-catalogue\") (tags "
                         "animal, creature, companion)",
                         models[i])});
    }
}

}  // namespace morva::blocks
