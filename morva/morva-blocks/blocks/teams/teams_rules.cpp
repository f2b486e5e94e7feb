#include <fmt/format.h>

#include "morva/morva-blocks/blocks/teams/teams_block.h"
#include "morva/morva-blocks/blocks/teams/teams_settings.h"

namespace morva::blocks {

void teams_settings_rules(ValueList& settings, std::string_view settings_path,
                          dravo::package::Issues& warnings) {
    const std::size_t at = *teams_settings_table().position("teams");
    ValueList* teams = at < settings.size() ? settings[at].as_list() : nullptr;
    if (!teams || !teams->empty()) return;
    settings[at] = default_team_names();
    warnings.push_back({fmt::format("{}.teams", settings_path),
                        "needs 1 to 8 team names; using the default [\"red\", \"blue\"]"});
}

}  // namespace morva::blocks
