#pragma once
// The files of a run in the shared temporary folder: each made fresh (an old file or link of
// that name is removed first, the new one created exclusively, mode 0600, never through a
// link), and the agents' working folder, which must be a real folder of ours that no one else
// may write to.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace dravo::agent {

/// Writes `text` to a new file at `path`; fails with the system's text.
std::expected<void, std::string> write_private_file(const std::filesystem::path& path,
                                                    std::string_view text);

/// Makes `folder` (mode 0700) when missing and checks it: a folder, not a link, owned by this
/// user, writable by no one else. Fails with the system's text or "{folder} is not a private
/// folder of this user".
std::expected<void, std::string> prepare_private_folder(const std::filesystem::path& folder);

}  // namespace dravo::agent
