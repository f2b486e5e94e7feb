#pragma once
// Writing package files into a game folder: text files through a temporary file beside the
// target, media files directly, and the checks that keep every written path inside the folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "dravo/dravo-package/values/data_value.h"
#include "lib/base/error.h"

namespace dravo::package {

/// Writes `bytes` to ".{name}.tmp" in `folder`, then renames it onto `name`. Fails with
/// "{name}: {system text}"; a failed rename removes the temporary file. `name` must be a plain
/// file name, else "{name}: not a plain file name".
base::Result<void> write_file_atomically(const std::filesystem::path& folder, std::string_view name,
                                         std::string_view bytes);

/// Writes `maps/{id}.json` of the game folder with the map file text, creating `maps` when
/// needed; without a map, removes that file (a missing file is no error). Folder and removal
/// failures read "maps/{id}.json: {system text}".
base::Result<void> write_map_file(const std::filesystem::path& game_folder, std::string_view id,
                                  const std::optional<DataValue>& map);

/// Whether `name` can be a file name inside a folder: not empty, not "." or "..", and without
/// "/", "\" or NUL.
bool is_plain_file_name(std::string_view name);

/// Whether `path` ("images/props/box.png") stays inside the folder it is relative to: plain
/// names separated by single "/", none empty, "." or "..".
bool is_inside_relative_path(std::string_view path);

/// The system's text of a failed file operation (the innermost cause of `error`).
std::string system_text(const base::Error& error);

}  // namespace dravo::package
