/*
 * Walks a game's picture folder recursively, reads its regular files and tests the PNG header and
 * size of each one it gets. All levels of the walk add to the same two lists, pictures and issues,
 * which the caller owns. A problem with one entry becomes an issue and the walk goes on, while a
 * listing or read failure is passed up through every level and ends it.
 */
#include <fmt/format.h>

#include "dravo/dravo-package/loader/folder_listing.h"
#include "dravo/dravo-package/media/media_folders.h"

namespace dravo::package {

namespace fs = std::filesystem;

namespace {

constexpr std::uint8_t png_signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// Each byte is widened to 32 bits before the shift, since a plain byte would promote to a signed
// int. The caller must make sure that at + 3 lies inside the span. Bytes 0, 0, 8, 0 give 2048.
std::uint32_t big_endian_u32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

}  // namespace

std::optional<std::string> check_image_size(std::uint32_t width, std::uint32_t height) {
    if (width >= 1 && width <= max_image_side && height >= 1 && height <= max_image_side) {
        return std::nullopt;
    }
    return fmt::format("{}x{} pixels; at most {}x{}", width, height, max_image_side,
                       max_image_side);
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> png_size(
    std::span<const std::uint8_t> bytes) {
    // The 24 bytes are the 8-byte signature, the first chunk's 4-byte length and 4-byte type, then
    // the width at 16 and the height at 20. This test comes first because the code below indexes
    // up to byte 23 unchecked.
    if (bytes.size() < 24) return std::nullopt;
    if (!std::equal(std::begin(png_signature), std::end(png_signature), bytes.begin())) {
        return std::nullopt;
    }
    if (bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R') {
        return std::nullopt;
    }
    return std::pair{big_endian_u32(bytes, 16), big_endian_u32(bytes, 20)};
}

std::expected<void, PackageError> read_images_folder(const fs::path& game,
                                                     const std::string& relative, int depth,
                                                     std::vector<PackageFile>& images,
                                                     Issues& issues) {
    const fs::path folder = game / relative;
    if (folder_missing(folder)) return {};
    auto entries = list_folder(game, folder);
    if (!entries) {
        return std::unexpected(PackageError::io(fmt::format("{}: {}", relative, entries.error())));
    }
    for (const FolderEntry& entry : *entries) {
        if (entry.name.starts_with(".")) continue;
        const std::string path = fmt::format("{}/{}", relative, entry.name);
        if (entry.kind == EntryKind::OutsideLink) {
            issues.push_back({path, outside_link_message});
            continue;
        }
        if (entry.kind == EntryKind::Folder) {
            // The top folder has depth 0, so with a limit of 4 images/a/b/c/d is still read and a
            // folder inside it is refused.
            if (depth >= max_image_depth) {
                issues.push_back({path, fmt::format("images/ may hold folders at most {} deep",
                                                    max_image_depth)});
                continue;
            }
            auto read = read_images_folder(game, path, depth + 1, images, issues);
            if (!read) return read;
            continue;
        }
        if (entry.kind != EntryKind::File) {
            // Pipes, sockets and devices are never read: reading one could block the load.
            issues.push_back({path, "not a PNG"});
            continue;
        }
        auto bytes = read_media_file(entry, path, max_media_file_bytes, issues);
        if (!bytes) return std::unexpected(std::move(bytes.error()));
        if (!*bytes) continue;
        PackageFile file{path, std::move(**bytes)};
        // A file with a bad header or size is reported and still added to the list, so the list
        // alone doesn't tell which pictures passed.
        if (auto size = png_size(file.bytes)) {
            if (auto problem = check_image_size(size->first, size->second)) {
                issues.push_back({path, std::move(*problem)});
            }
        } else {
            issues.push_back({path, "not a PNG"});
        }
        images.push_back(std::move(file));
    }
    return {};
}

}  // namespace dravo::package
