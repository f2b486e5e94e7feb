#include "morva/morva-blocks/blocks/tutorial/reads/tutorial_scene_check.h"

#include <fmt/format.h>

#include <algorithm>

#include "morva/morva-blocks/blocks/tutorial/reads/tutorial_context.h"
#include "morva/morva-blocks/blocks/tutorial/tutorial_steps.h"
#include "morva/morva-world/entities/entities.h"

namespace morva::blocks {

using dravo::package::manifest_name;

namespace {

bool is_item(const world::World& world, std::string_view id) {
    return std::ranges::any_of(world.items, [&](const auto& item) { return item.id == id; });
}

bool names_entity(const world::World& world, std::string_view name) {
    return world::entity_by_name(world, name).has_value();
}

}  // namespace

void check_tutorial_scene(const world::World& world, const BlockConfig& tutorial,
                          SceneFindings& out) {
    const TutorialContext* c = tutorial_context(world);
    std::optional<world::KindIndex> zone;
    if (c) zone = c->zone;
    const std::vector<TutorialStepRow> step_rows = tutorial_step_rows(tutorial);
    for (const Tutorial& t : read_tutorials(tutorial_rows(tutorial), step_rows)) {
        // The row index of each parsed step: the k-th row naming the tutorial that parses.
        std::vector<std::size_t> rows;
        for (std::size_t i = 0; i < step_rows.size(); ++i) {
            if (step_rows[i].tutorial == t.id && read_tutorial_step(step_rows[i]))
                rows.push_back(i);
        }
        for (std::size_t k = 0; k < t.steps.size() && k < rows.size(); ++k) {
            const TutorialStep& step = t.steps[k];
            const std::string path = fmt::format("{}: tutorial_steps[{}]", manifest_name, rows[k]);
            if (step.point.kind == PointKind::item && !is_item(world, step.point.name)) {
                out.errors.push_back(
                    {path + ".point", fmt::format("\"{}\" is no [[items]] id", step.point.name)});
            } else if (step.point.kind == PointKind::entity &&
                       !names_entity(world, step.point.name)) {
                out.errors.push_back({path + ".point", fmt::format("\"{}\" is no scene entity's id",
                                                                   step.point.name)});
            }
            if (step.until.kind == UntilKind::zone) {
                const auto entity = world::entity_by_name(world, step.until.name);
                if (!entity) {
                    out.errors.push_back(
                        {path + ".until",
                         fmt::format("\"{}\" is no scene entity's id", step.until.name)});
                } else if (!zone || !world::has_component(world, *entity, *zone)) {
                    out.errors.push_back(
                        {path + ".until",
                         fmt::format("\"{}\" has no Zone component", step.until.name)});
                }
            } else if (step.until.kind == UntilKind::equip && !is_item(world, step.until.name)) {
                out.errors.push_back(
                    {path + ".until", fmt::format("\"{}\" is no [[items]] id", step.until.name)});
            }
        }
    }
}

}  // namespace morva::blocks
