#include "morva/morva-blocks/blocks/tutorial/tutorial_actions.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <vector>

#include "morva/morva-blocks/blocks/tutorial/tutorial_steps.h"
#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

using dravo::package::Issues;
using dravo::package::manifest_name;

Issues tutorial_action_errors(std::span<const BlockConfig> configs,
                              std::span<const std::string> game_actions) {
    Issues issues;
    const BlockConfig* tutorial = find_config(configs, "tutorial");
    if (tutorial == nullptr) return issues;
    std::vector<std::string> known(game_actions.begin(), game_actions.end());
    for (const char* id : tutorial_builtin_actions) known.emplace_back(id);
    const std::string listed = fmt::format("{}", fmt::join(known, ", "));
    const auto is_known = [&](const std::string& id) {
        return std::find(known.begin(), known.end(), id) != known.end();
    };
    std::vector<std::string> tutorials;
    for (const TutorialRow& row : tutorial_rows(*tutorial)) tutorials.push_back(row.id);
    const std::vector<TutorialStepRow> step_rows = tutorial_step_rows(*tutorial);
    for (std::size_t i = 0; i < step_rows.size(); ++i) {
        const std::string& owner = step_rows[i].tutorial;
        if (std::find(tutorials.begin(), tutorials.end(), owner) == tutorials.end()) continue;
        const auto step = read_tutorial_step(step_rows[i]);
        if (!step) continue;
        const std::string path = fmt::format("{}: tutorial_steps[{}]", manifest_name, i);
        const auto check = [&](bool is_action, const std::string& id, const char* field) {
            if (is_action && !is_known(id)) {
                issues.push_back(
                    {path + field,
                     fmt::format("\"{}\" is no action of this game; it has {}", id, listed)});
            }
        };
        check(step->point.kind == PointKind::action, step->point.name, ".point");
        check(step->until.kind == UntilKind::action, step->until.name, ".until");
    }
    return issues;
}

}  // namespace morva::blocks
