#pragma once
// Folders and files named after the product may exist under an older spelling of the product
// word; this finds the one that exists.

#include <filesystem>

namespace cli {

/// `path` when it exists; else, when its last component respelt ("tovlen" → "tovvlen", in each
/// letter case) exists, that path; else `path` unchanged. Never fails.
std::filesystem::path resolve_respelt_path(const std::filesystem::path& path);

}  // namespace cli
