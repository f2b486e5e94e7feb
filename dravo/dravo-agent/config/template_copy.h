#pragma once
// Copying a template folder into a game folder, so that the game folder holds exactly the
// template's files: game files the template lacks are deleted, then every template file is
// copied over. Links are never followed or copied: a link inside the template fails the copy
// before anything changes.
//
// Texts: "{root}: {system text}" (a template folder can't be read), "{relative}: a link, not
// copied", "{relative}: {system text}" (a deletion or copy failed), "{folder}: {system text}"
// (a folder could not be made).

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace dravo::agent {

/// Every file below `root`, relative to it, folder by folder (the latest folder found first).
std::expected<std::vector<std::filesystem::path>, std::string> list_files_relative(
    const std::filesystem::path& root);

/// Makes `game_folder` hold exactly the files of `template_folder`. Only a game folder that does
/// not exist counts as empty; one that can't be listed (a link in it, a folder that can't be
/// read) fails the copy before any deletion.
std::expected<void, std::string> copy_template_into(const std::filesystem::path& template_folder,
                                                    const std::filesystem::path& game_folder);

}  // namespace dravo::agent
