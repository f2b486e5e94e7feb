#pragma once
// Whether a file of the game folder already says what the writer would write, so that saving
// an unchanged package touches no file (its bytes, modification time and line ends stay).

#include <filesystem>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/values/data_value.h"
#include "dravo/dravo-package/package.h"

namespace dravo::package {

/// The file holds exactly `bytes`.
bool file_holds(const std::filesystem::path& path, std::string_view bytes);

/// The script file reads as `source` the way the loader reads it (byte-order mark dropped,
/// "\r\n" taken as "\n").
bool script_file_holds(const std::filesystem::path& path, std::string_view source);

/// The JSON file reads (byte-order mark dropped) as `value`.
bool json_file_holds(const std::filesystem::path& path, const DataValue& value);

/// `scene.json` in `folder` reads as `entities`.
bool scene_file_holds(const std::filesystem::path& folder,
                      const std::vector<SceneEntity>& entities);

}  // namespace dravo::package
