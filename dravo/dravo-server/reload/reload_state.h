#pragma once
// What the room keeps for the folder watch: the last scan, a load waiting for the folder to
// hold still, the package the last applied change produced and the problems printed last.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dravo/dravo-package/package.h"
#include "dravo/dravo-server/reload/file_stamps.h"

namespace dravo::server {

/// A folder that loaded: its package and the load's warnings.
struct LoadedFolder {
    package::Package package;
    package::Issues warnings;
};

/// A finished folder load: the loaded folder, or the problem lines of a failed load.
using FolderLoad = std::variant<LoadedFolder, std::vector<std::string>>;

/// The folder watch's state.
struct ReloadState {
    /// The files of the last scan.
    FileStamps stamps;
    /// The last load not applied yet; applied once a later poll sees the same files and load.
    std::optional<FolderLoad> pending;
    /// The package the last applied change produced (at first the one the room was built from).
    package::Package package;
    /// The problem lines printed last; a repeat of them prints nothing.
    std::optional<std::vector<std::string>> last_printed;
};

}  // namespace dravo::server
