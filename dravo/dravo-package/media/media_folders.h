#pragma once
// Readers of a game's media folders: `images/` (PNG pictures, folders at most four deep),
// `sounds/` (Ogg Vorbis files, no subfolders) and the data-section folders (only `maps/`, one
// `<id>.json` file each). Content problems become Issues and reading goes on; a folder that
// exists but cannot be listed, or a file that cannot be read, ends the read with `Io`.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/package.h"

namespace dravo::package {

/// The widest and tallest picture (pixels).
inline constexpr std::uint32_t max_image_side = 2048;
/// The deepest folder level below `images/` that may hold entries.
inline constexpr int max_image_depth = 4;
/// Sample rates a sound may have (Hz).
inline constexpr std::uint32_t min_sample_rate = 8000;
inline constexpr std::uint32_t max_sample_rate = 192000;
/// The largest file read into a package (bytes): a bundle is never larger.
inline constexpr std::uintmax_t max_media_file_bytes = 142606336;

/// One declared data-section folder and its per-file limit.
struct DataSection {
    std::string folder;
    /// Largest file (bytes).
    std::uintmax_t max_file_bytes = 0;
};

/// The declared data sections: only `maps`, at most 1048576 bytes per file.
std::vector<DataSection> data_sections();

/// Nothing when both sides are 1 to 2048, else "{}x{} pixels; at most {}x{}".
std::optional<std::string> check_image_size(std::uint32_t width, std::uint32_t height);

/// Nothing when the rate is 8000 to 192000 Hz, else "{} Hz; a sound's sample rate must be {}
/// to {} Hz".
std::optional<std::string> check_sample_rate(std::uint32_t rate);

/// The width and height of a PNG's header: at least 24 bytes, the signature, "IHDR" first.
std::optional<std::pair<std::uint32_t, std::uint32_t>> png_size(
    std::span<const std::uint8_t> bytes);

/// Opens the bytes as an Ogg Vorbis stream and reads its three headers; a failure gives "not an
/// Ogg Vorbis sound: {}" with the reader's error text, then the sample rate is checked.
std::optional<std::string> check_sound(std::span<const std::uint8_t> bytes);

/// The same as `check_sound`.
inline std::optional<std::string> check_sound_file(std::span<const std::uint8_t> bytes) {
    return check_sound(bytes);
}

/// Reads the folder `relative` (such as "images") of `game` at `depth` (0 at the top) into
/// `images` (unsorted) and its problems into `issues`.
std::expected<void, PackageError> read_images_folder(const std::filesystem::path& game,
                                                     const std::string& relative, int depth,
                                                     std::vector<PackageFile>& images,
                                                     Issues& issues);

/// Reads `sounds/` of `game`; the sounds sorted by path.
std::expected<std::vector<PackageFile>, PackageError> read_sounds_folder(
    const std::filesystem::path& game, Issues& issues);

/// Reads the declared data-section folders of `game`; folders with no good file are left out.
std::expected<std::map<std::string, std::vector<SectionFile>>, PackageError> read_data_sections(
    const std::filesystem::path& game, Issues& issues);

/// The same as `read_data_sections`: the map folders the kits declare.
inline std::expected<std::map<std::string, std::vector<SectionFile>>, PackageError>
read_map_folders(const std::filesystem::path& game, Issues& issues) {
    return read_data_sections(game, issues);
}

}  // namespace dravo::package
