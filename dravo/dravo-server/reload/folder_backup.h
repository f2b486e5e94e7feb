#pragma once
// The package files of a game folder held in memory (the manifest, the scene and every file
// under the script, image, sound and map folders), so that a folder write that fails half-way
// can be undone.

#include <expected>
#include <filesystem>
#include <map>
#include <string>

namespace dravo::server {

/// The package files of one folder, by path, with their bytes.
struct FolderBackup {
    std::filesystem::path folder;
    std::map<std::filesystem::path, std::string> files;
};

/// Reads every package file of the folder (links are left out); the failure names the file.
std::expected<FolderBackup, std::string> back_up_game_files(const std::filesystem::path& folder);

/// Writes back every backed-up file whose bytes differ and removes the package files the
/// backup does not hold; gives the first failure, after trying every file.
std::expected<void, std::string> restore_game_files(const FolderBackup& backup);

}  // namespace dravo::server
