#pragma once
// The size limits of a bundle: at most 136 MiB in all, and at most 8 MiB besides the bytes of
// its image files.

#include <cstdint>
#include <optional>
#include <vector>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/package.h"

namespace dravo::package {

/// Largest bundle in all (bytes).
inline constexpr std::uint64_t max_bundle_bytes = 142'606'336;
/// Largest bundle less its image bytes (bytes).
inline constexpr std::uint64_t max_bundle_bytes_besides_images = 8'388'608;

/// The issue (path "bundle") of a bundle of `total_bytes` over a limit, else none.
std::optional<Issue> check_bundle_size(std::uint64_t total_bytes,
                                       const std::vector<PackageFile>& images);

/// The issue of a bundle over the limit in all.
Issue bundle_too_large(std::uint64_t total_bytes);

}  // namespace dravo::package
