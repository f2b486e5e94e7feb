#include "morva/morva-blocks/blocks/maps/maps_folder_check.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "morva/morva-tilemap/query.h"
#include "morva/morva-tilemap/read.h"

namespace morva::blocks {
namespace {

using dravo::package::DataValue;

constexpr std::size_t max_maps = 64;

std::int32_t truncated_tile(double value) {
    if (std::isnan(value)) return 0;
    const double t = std::trunc(value);
    if (t <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (t >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(t);
}

/// The start the manifest's rpg settings give: `start_map` with `start_tile` ((0, 0) unless a
/// list of two numbers); none without a text `start_map`.
std::optional<tilemap::MapStart> manifest_start(const dravo::package::Manifest& manifest) {
    for (const dravo::package::BlockPin& pin : manifest.blocks) {
        if (pin.name != "rpg") continue;
        if (!pin.settings.as_map()) return std::nullopt;
        const DataValue* map = pin.settings.find("start_map");
        if (!map || !map->as_string()) return std::nullopt;
        tilemap::MapStart start{*map->as_string(), 0, 0};
        const DataValue* tile = pin.settings.find("start_tile");
        const dravo::package::DataList* pair = tile ? tile->as_list() : nullptr;
        if (pair && pair->size() == 2 && (*pair)[0].as_number() && (*pair)[1].as_number()) {
            start.x = truncated_tile(*(*pair)[0].as_number());
            start.y = truncated_tile(*(*pair)[1].as_number());
        }
        return start;
    }
    return std::nullopt;
}

}  // namespace

std::span<const dravo::package::SectionFile> package_maps(const dravo::package::Package& package) {
    const auto found = package.sections.find("maps");
    if (found == package.sections.end()) return {};
    return found->second;
}

dravo::package::Issue maps_need_top_down() {
    return {"maps", "maps draw only in a top-down game (view = \"2d-top\"); they are not loaded"};
}

void check_maps_folder(const dravo::package::Package& package, dravo::package::Issues& problems,
                       dravo::package::Issues& warnings) {
    const auto files = package_maps(package);
    if (files.empty()) return;
    if (files.size() > max_maps) {
        problems.push_back(
            {"maps", fmt::format("{} maps; a game has at most {}", files.size(), max_maps)});
    }
    std::set<std::string, std::less<>> seen;
    std::vector<tilemap::TileMap> kept;
    for (const dravo::package::SectionFile& file : files) {
        const std::string path = fmt::format("{}/{}.json", "maps", file.id);
        if (!tilemap::is_map_id(file.id)) {
            problems.push_back({path, "a map's file name must match [a-z0-9_-]{1,32}.json"});
            continue;
        }
        if (!seen.insert(file.id).second) {
            problems.push_back({path, "two maps have this id"});
            continue;
        }
        auto read = tilemap::parse_map_file(file.id, file.value);
        if (!read) {
            for (auto& issue : read.error()) problems.push_back(std::move(issue));
            continue;
        }
        for (auto& issue : read->warnings) warnings.push_back(std::move(issue));
        kept.push_back(std::move(read->map));
    }
    if (package.manifest.view != dravo::package::ViewKind::two_d_top) {
        warnings.push_back(maps_need_top_down());
    }
    for (auto& issue : tilemap::check_map_doors(kept, manifest_start(package.manifest))) {
        warnings.push_back(std::move(issue));
    }
}

}  // namespace morva::blocks
