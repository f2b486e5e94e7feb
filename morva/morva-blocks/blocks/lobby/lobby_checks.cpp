/*
 * Checks the lobby's settings against those of other blocks, once for the whole config. It first
 * changes the rounds block's settings, then matches the modes named by maps against the
 * `[[modes]]` rows, then the teams named by modes against the teams block. An unknown mode is a
 * problem, while team mismatches are warnings.
 */
#include "morva/morva-blocks/blocks/lobby/lobby_checks.h"

#include <fmt/format.h>

#include "morva/morva-blocks/blocks/lobby/lobby_records.h"
#include "morva/morva-blocks/blocks/rounds/rounds_settings.h"
#include "morva/morva-blocks/blocks/teams/teams_settings.h"
#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

using dravo::package::Issues;
using dravo::package::manifest_name;

void check_lobby_settings(std::span<BlockConfig> configs,
                          std::span<const dravo::package::BlockPin> pins, Issues& problems,
                          Issues& warnings) {
    const BlockConfig* lobby = find_config(configs, "lobby");
    if (!lobby) return;
    if (BlockConfig* rounds = config_to_change(configs, "rounds")) {
        // The warning looks at what the manifest wrote: just an explicit `auto_start = true` is
        // reported. An `auto_start` left to its default is switched off below without a word.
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
        // Settings are held by position, so a list too short to reach this one is left unchanged.
        if (rounds->settings.size() > auto_start)
            rounds->settings[auto_start] = Value::boolean(false);
    }

    std::vector<std::string> mode_ids;
    const std::vector<LobbyModeRow> modes = records_named<LobbyModeRow>(*lobby, "modes");
    for (const LobbyModeRow& mode : modes) mode_ids.push_back(mode.id);
    const std::vector<LobbyMapRow> maps = records_named<LobbyMapRow>(*lobby, "maps");
    for (std::size_t i = 0; i < maps.size(); ++i) {
        for (const std::string& mode : maps[i].modes) {
            // With `duel` as the one mode, a map offering `solo` is reported under
            // `maps[0].modes`, counting from 0.
            if (holds_text(mode_ids, mode)) continue;
            problems.push_back({fmt::format("{}: maps[{}].modes", manifest_name, i),
                                fmt::format("no [[modes]] row has the id \"{}\"", mode)});
        }
    }

    const BlockConfig* teams = find_config(configs, "teams");
    const std::vector<std::string> names =
        teams ? teams_settings_table().read(teams->settings).teams : std::vector<std::string>{};
    for (std::size_t j = 0; j < modes.size(); ++j) {
        const std::vector<std::string>& wanted = modes[j].teams;
        const std::string path = fmt::format("{}: modes[{}].teams", manifest_name, j);
        if (!teams) {
            // One warning covers the whole mode here, as there are no team names to compare; a
            // mode without teams passes silently.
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
