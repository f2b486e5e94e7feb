/*
 * Tests the total size first and then the size without images, giving at most one issue; a size
 * exactly at a limit passes.
 */
#include "dravo/dravo-package/bundle/bundle_size.h"

#include <fmt/format.h>

namespace dravo::package {

Issue bundle_too_large(std::uint64_t total_bytes) {
    return Issue{"bundle", fmt::format("{} bytes; at most {}", total_bytes, max_bundle_bytes)};
}

std::optional<Issue> check_bundle_size(std::uint64_t total_bytes,
                                       const std::vector<PackageFile>& images) {
    if (total_bytes > max_bundle_bytes) return bundle_too_large(total_bytes);
    std::uint64_t image_bytes = 0;
    for (const PackageFile& image : images) image_bytes += image.bytes.size();
    // The sizes are unsigned, so images larger than the total would wrap to a huge rest; 0 is used
    // instead. 10 MiB with 3 MiB of images leaves 7 MiB, which passes.
    const std::uint64_t rest = total_bytes > image_bytes ? total_bytes - image_bytes : 0;
    if (rest > max_bundle_bytes_besides_images) {
        return Issue{"bundle", fmt::format("{} bytes besides its images; at most {}", rest,
                                           max_bundle_bytes_besides_images)};
    }
    return std::nullopt;
}

}  // namespace dravo::package
