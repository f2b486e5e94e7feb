#pragma once
// Where the system keeps its files on this machine.

#include <filesystem>

#include "lib/base/error.h"

namespace sys {

/// The user's roaming application-data folder: `$XDG_CONFIG_HOME`, else `~/.config`.
base::Result<std::filesystem::path> app_data_dir();

/// The system's own folder inside it: `<app data>/tovlen`.
base::Result<std::filesystem::path> tovlen_data_dir();

/// The folder that holds the running executable.
base::Result<std::filesystem::path> executable_dir();

}  // namespace sys
