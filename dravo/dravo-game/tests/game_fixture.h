#pragma once
// Small in-memory packages for game host tests, and a deterministic build of them.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dravo/dravo-game/game_host.h"
#include "dravo/dravo-package/values/data_text.h"
#include "dravo/dravo-package/manifest.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/tick/tick.h"

namespace dravo::game::testing {

using dravo::package::DataList;
using dravo::package::DataMap;
using dravo::package::DataValue;
using dravo::package::Package;
using dravo::package::SceneComponent;
using dravo::package::SceneEntity;
using dravo::package::Script;
using dravo::package::Side;

inline DataValue list3(double x, double y, double z) {
    return DataValue(DataList{DataValue(x), DataValue(y), DataValue(z)});
}

/// A scene entity with a transform at (x, y, z) and the given further components.
inline SceneEntity entity_at(std::string id, double x, double y, double z,
                             std::vector<SceneComponent> more = {}) {
    SceneEntity entity{std::move(id), std::nullopt, {}};
    entity.components.push_back({"Transform", DataValue(DataMap{{"position", list3(x, y, z)}})});
    for (auto& c : more) entity.components.push_back(std::move(c));
    return entity;
}

/// A package of a floor part at 30 ticks a second for 16 players.
inline Package small_package() {
    Package package;
    package.manifest.name = "fixture";
    package.manifest.tick_hz = 30;
    package.manifest.max_players = 16;
    package.entities.push_back(
        entity_at("floor", 0, -1, 0, {{"Part", DataValue(DataMap{{"size", list3(40, 1, 40)}})}}));
    return package;
}

/// The small package with its manifest read from `text` (tovlen.toml's lines); a text that
/// does not read fails the test.
inline Package package_with_manifest(const std::string& text) {
    Package package = small_package();
    auto value = dravo::package::parse_toml_value("tovlen.toml", text);
    if (!value) {
        ADD_FAILURE() << value.error().to_string() << "\n" << text;
        std::abort();
    }
    auto manifest = dravo::package::read_manifest(*value);
    if (!manifest) {
        ADD_FAILURE() << manifest.error().front().to_string() << "\n" << text;
        std::abort();
    }
    package.manifest = std::move(*manifest);
    return package;
}

/// Adds `json` to the package's data-section folder `folder` as the file `id`; a text that
/// does not read fails the test.
inline void add_section_json(Package& package, const std::string& folder, const std::string& id,
                             const std::string& json) {
    auto value = dravo::package::parse_json_value(id, json);
    if (!value) {
        ADD_FAILURE() << value.error().to_string() << "\n" << json;
        std::abort();
    }
    package.sections[folder].push_back({id, std::move(*value)});
}

/// Build sources that fail neither library.
inline BuildSources quiet_sources() {
    BuildSources sources;
    sources.stock_images = [] {
        return std::expected<std::vector<dravo::package::StockImage>, std::string>{};
    };
    return sources;
}

/// A deterministic build that must succeed.
/// A failed build as a test shows it: its kind, then each issue and each script error on a line.
inline std::string describe_failure(const GameHostError& error) {
    std::string text = std::string(kind_name(error.kind)) + ":";
    for (const auto& issue : error.issues) text += "\n" + issue.to_string();
    for (const auto& failure : error.script_errors) {
        text += "\n" + failure.script + ": " + failure.message;
    }
    return text;
}

inline GameHost build_ok(Package package, const BuildSources& sources = quiet_sources()) {
    ScriptLimits limits;
    limits.deterministic = true;
    auto host = build_game_host(std::move(package), limits, 7, sources);
    if (!host) {
        ADD_FAILURE() << describe_failure(host.error());
        std::abort();
    }
    return std::move(*host);
}

/// Joins a guest and gives its player key.
inline PlayerKey join_player_for_test(GameHost& host, const std::string& name) {
    auto joined = morva::world::join_player_entity(host.world, name);
    if (!joined) ADD_FAILURE() << joined.error().to_string();
    return joined ? joined->first : 0;
}

/// One world tick of the host's world, without the scripts.
inline void host_tick_for_test(GameHost& host) { morva::world::step_world(host.world); }

}  // namespace dravo::game::testing
