#pragma once
// The resolved settings of one block in every starter game that uses it (its kits' companion
// blocks included), as the game host resolves them: whole value lists for the settings readers'
// agreement cases (`settings_agreement.h`).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/loader/loader.h"
#include "morva/morva-blocks/live/behaviours.h"

namespace morva::blocks::testing {

inline std::vector<schema::ValueList> starter_settings(std::string_view block) {
    const std::filesystem::path root =
        std::filesystem::path(TOVLEN_SOURCE_DIR) / "apps/cli/commands/local/starters";
    std::vector<std::filesystem::path> folders;
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        if (entry.is_directory()) folders.push_back(entry.path());
    }
    std::sort(folders.begin(), folders.end());
    EXPECT_FALSE(folders.empty()) << "no starters under " << root;
    std::vector<schema::ValueList> settings;
    for (const std::filesystem::path& folder : folders) {
        auto loaded = dravo::package::load_package_folder(folder);
        if (!loaded) {
            ADD_FAILURE() << folder << ": " << loaded.error().to_string();
            continue;
        }
        const auto kits = package_live_kits(loaded->package);
        const auto& manifest = loaded->package.manifest;
        auto resolved = resolve_game_blocks(manifest.blocks, manifest.tables, kits);
        if (!resolved) {
            ADD_FAILURE() << folder << ": " << resolved.error().front().to_string();
            continue;
        }
        for (const BlockConfig& config : resolved->configs) {
            if (config.descriptor.name == block) settings.push_back(config.settings);
        }
    }
    return settings;
}

}  // namespace morva::blocks::testing
