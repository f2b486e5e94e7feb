#include "morva/morva-blocks/blocks/lobby/lobby_checks.h"

#include <fmt/format.h>

#include "morva/morva-blocks/blocks/rounds/rounds_settings.h"
#include "morva/morva-blocks/blocks/teams/teams_settings.h"
#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

using dravo::package::Issues;
using dravo::package::manifest_name;

namespace {

// Columns read here.
constexpr std::size_t map_modes = 4, mode_id = 0, mode_teams = 3;

}  // namespace

void check_lobby_settings(std::span<BlockConfig> configs,
                          std::span<const dravo::package::BlockPin> pins, Issues& problems,
                          Issues& warnings) {
    const BlockConfig* lobby = find_config(configs, "lobby");
    if (!lobby) return;
    if (BlockConfig* rounds = config_to_change(configs, "rounds")) {
        for (const auto& pin : pins) {
            if (pin.name != "rounds") continue;
            const auto* wanted = pin.settings.find("auto_start");
            if (pin.settings.as_map() && wanted && wanted->as_bool() && *wanted->as_bool()) {
                warnings.push_back(
                    {fmt::format("{}: blocks.rounds.settings.auto_start", manifest_name),
                     "the lobby starts rounds; auto_start is off"});
            }
            break;
        }
        const std::size_t auto_start = *rounds_settings_table().position("auto_start");
        if (rounds->settings.size() > auto_start)
            rounds->settings[auto_start] = Value::boolean(false);
    }

    std::vector<std::string> mode_ids;
    const std::span<const ValueList> modes = rows_at(*lobby, 1);
    for (const ValueList& mode : modes) {
        const Value* id = item_at(mode, mode_id);
        if (id && id->as_str()) mode_ids.push_back(*id->as_str());
    }
    const std::span<const ValueList> maps = rows_at(*lobby, 0);
    for (std::size_t i = 0; i < maps.size(); ++i) {
        if (maps[i].size() <= map_modes) continue;
        for (const std::string& mode : list_text_items(&maps[i][map_modes])) {
            if (holds_text(mode_ids, mode)) continue;
            problems.push_back({fmt::format("{}: maps[{}].modes", manifest_name, i),
                                fmt::format("no [[modes]] row has the id \"{}\"", mode)});
        }
    }

    const BlockConfig* teams = find_config(configs, "teams");
    const std::vector<std::string> names =
        teams ? teams_settings_table().read(teams->settings).teams : std::vector<std::string>{};
    for (std::size_t j = 0; j < modes.size(); ++j) {
        const std::vector<std::string> wanted = modes[j].size() > mode_teams
                                                    ? list_text_items(&modes[j][mode_teams])
                                                    : std::vector<std::string>{};
        const std::string path = fmt::format("{}: modes[{}].teams", manifest_name, j);
        if (!teams) {
            if (!wanted.empty()) warnings.push_back({path, "team modes need the teams block"});
            continue;
        }
        for (const std::string& team : wanted) {
            if (holds_text(names, team)) continue;
            warnings.push_back({path, fmt::format("the teams block has no team \"{}\"", team)});
        }
    }
}

}  // namespace morva::blocks
