#pragma once
// Respelt paths: when a file or folder named with the product word is missing, the same name
// with the word spelt with a doubled letter ("tovvlen") is tried.

#include <filesystem>
#include <string>
#include <string_view>

namespace dravo::package {

/// Replaces every "TOVLEN" by "TOVVLEN", then "Tovlen" by "Tovvlen", then "tovlen" by "tovvlen".
std::string respell_product_name(std::string_view text);

/// `path` when it exists; else the path with its last component respelt when that exists; else
/// `path`. Never fails.
std::filesystem::path resolve_respelt_path(const std::filesystem::path& path);

}  // namespace dravo::package
