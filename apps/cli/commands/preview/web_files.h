#pragma once
// Which files of the web folder the preview serves: the path check, the content type chosen
// by the file's extension, and the check that a file reached through links is still inside.

#include <filesystem>
#include <optional>
#include <string_view>

namespace cli {

/// The folder of the browser client: `web` beside the executable in `executable_dir`.
std::filesystem::path web_folder_in(const std::filesystem::path& executable_dir);

/// The content type of the web file at `path` (relative to the web folder, percent-decoded),
/// or nothing when the path is refused: it holds ":", "\" or a NUL byte, it has a component
/// that is no plain name (a root, "." or ".."), or its extension is not served there ("js" and
/// "wasm" anywhere; "png", "p3m" and "toml" only under "stock3d/").
std::optional<std::string_view> web_file_type(std::string_view path);

/// True when `file`, its links followed, lies inside `folder` (links followed too); false when
/// a link leads out of it, or when either does not exist.
bool stays_in_folder(const std::filesystem::path& folder, const std::filesystem::path& file);

}  // namespace cli
