#pragma once
// The saver's script files: a document script key names "{side}/{name}.luau" in the game
// folder, and nothing else. A script is written through the temporary file
// ".{key with every / as -}.tmp" in the game folder itself, then renamed onto its target; it
// is never written or deleted through a link (a side folder that is a link refuses the write).

#include <filesystem>
#include <string>
#include <string_view>

#include "lib/base/error.h"

namespace dravo::studio {

/// The temporary file of a script key: ".server-ui-hud.luau.tmp" for "server/ui-hud.luau".
std::filesystem::path script_temp_path(const std::filesystem::path& folder, std::string_view key);

/// Writes one script; fails with "{key}: {system text}".
base::Result<void> write_script_file(const std::filesystem::path& folder, std::string_view key,
                                     std::string_view source);

/// Deletes one script (a file already gone counts as deleted); fails with "{key}: {text}".
base::Result<void> delete_script_file(const std::filesystem::path& folder, std::string_view key);

}  // namespace dravo::studio
