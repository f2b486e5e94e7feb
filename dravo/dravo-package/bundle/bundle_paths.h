#pragma once
// Names that a bundle carries and that later become file or folder names inside a game folder
// (script paths, image and sound paths, data folders and their file ids). A bundle comes from
// the network, so each must stay inside the game folder before anything is written from it.

#include <optional>
#include <string_view>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/package.h"

namespace dravo::package {

/// Whether `name` is one plain entry name: not empty, not "." or "..", no "/", "\" or NUL.
bool is_plain_entry_name(std::string_view name);

/// The first name of `package` that could lead outside the game folder, as an issue at that
/// name's path; none when every name is plain.
std::optional<Issue> find_unsafe_bundle_path(const Package& package);

}  // namespace dravo::package
