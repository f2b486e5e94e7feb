#include <fmt/format.h>

#include "morva/morva-blocks/blocks/teams/teams_block.h"

namespace morva::blocks {

void teams_settings_rules(ValueList& settings, std::string_view settings_path,
                          dravo::package::Issues& warnings) {
    ValueList* teams = settings.empty() ? nullptr : settings[0].as_list();
    if (!teams || !teams->empty()) return;
    settings[0] = default_team_names();
    warnings.push_back({fmt::format("{}.teams", settings_path),
                        "needs 1 to 8 team names; using the default [\"red\", \"blue\"]"});
}

}  // namespace morva::blocks
