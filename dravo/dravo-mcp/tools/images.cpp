/*
 * Lists the PNG files of a game folder and renders one of them for viewing. The listing walks
 * `images/`, then reads just the head of each file for its sizes. The view runs a fixed chain:
 * path check, link check, bounded read, decode, scale, optional grid, encode; the first step that
 * fails supplies the answer text. One scale factor is shared by scaling and grid drawing, so the
 * lines fall on the frame borders of the enlarged or reduced picture.
 */
#include "dravo/dravo-mcp/tools/images.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "dravo/dravo-mcp/tools/png_codec.h"
#include "dravo/dravo-package/media/media_folders.h"
#include "dravo/dravo-package/sprite_animation.h"
#include "lib/sys/files.h"
#include "morva/morva-sprite/grid.h"

namespace dravo::mcp_tools {

namespace fs = std::filesystem;

namespace {

// Images larger than this are refused unread.
constexpr std::uint64_t image_read_limit = 64ull << 20;

// True when no part of `relative` below `folder` is a link.
bool no_links(const fs::path& folder, const fs::path& relative) {
    // `folder` itself is not examined, only the parts added to it. A part that does not exist
    // counts as no link, so a missing file passes here and fails when it is opened.
    fs::path at = folder;
    for (const fs::path& part : relative) {
        at /= part;
        std::error_code error;
        if (fs::is_symlink(fs::symlink_status(at, error))) return false;
    }
    return true;
}

// The first bytes of a regular file that is no link, and its length; none when unreadable.
std::optional<std::pair<std::string, std::uint64_t>> read_head(const fs::path& file, std::size_t count) {
    // O_NONBLOCK keeps the open from hanging on a named pipe, which the fstat below then rejects.
    // O_NOFOLLOW covers the last path part only; no_links covers those before it.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string head(count, '\0');
    const ssize_t got = ::read(fd, head.data(), count);
    ::close(fd);
    if (got < 0) return std::nullopt;
    // A file shorter than `count` yields just the bytes it has.
    head.resize(static_cast<std::size_t>(got));
    return std::pair{std::move(head), static_cast<std::uint64_t>(info.st_size)};
}

// Converts to an integer with the ends clamped, since casting an out-of-range float is undefined.
// The negated test also sends NaN to 0. As a float, 4294967295 rounds up to 2^32, so each value
// that passes both tests fits.
std::uint32_t saturate(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 4294967295.0f) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(value);
}

// Picks the scale from the longer side. Small images grow by a whole factor so that each source
// pixel becomes an even square: 48 gives 256 / 48 = 5, hence 240. Sides from 129 to 1024 stay as
// they are, and larger ones shrink to 1024, so 2048 gives 0.5.
float view_factor(std::uint32_t width, std::uint32_t height) {
    const std::uint32_t longer = std::max(width, height);
    if (longer == 0) return 1.0f;
    if (longer <= 128) return static_cast<float>(256 / longer);
    if (longer <= 1024) return 1.0f;
    return 1024.0f / static_cast<float>(longer);
}

// Nearest-neighbour scaling: each target pixel copies one source pixel and no colours are blended,
// which keeps pixel edges sharp.
RgbaImage scaled(const RgbaImage& source, float s) {
    if (s == 1.0f) return source;
    RgbaImage out;
    // A thin image keeps at least one pixel: 4096x1 at 0.25 would otherwise round to a height of
    // 0.
    out.width = std::max<std::uint32_t>(1, saturate(std::round(static_cast<float>(source.width) * s)));
    out.height = std::max<std::uint32_t>(1, saturate(std::round(static_cast<float>(source.height) * s)));
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    std::uint8_t* to = out.pixels.data();
    for (std::uint32_t y = 0; y < out.height; ++y) {
        // Maps back to the source row: at s = 5, target row 7 gives 1.4 and so row 1. The min
        // guards against rounding past the last row.
        const std::uint32_t sy = std::min(saturate(static_cast<float>(y) / s), source.height - 1);
        const std::uint8_t* row = source.pixels.data() + static_cast<std::size_t>(sy) * source.width * 4;
        for (std::uint32_t x = 0; x < out.width; ++x, to += 4) {
            const std::uint32_t sx = std::min(saturate(static_cast<float>(x) / s), source.width - 1);
            std::copy_n(row + static_cast<std::size_t>(sx) * 4, 4, to);
        }
    }
    return out;
}

// Draws one-pixel lines over the first column and row of each frame but the first. Both frame
// sides must be above zero, or the position would stay at 0 and the loops would not end.
void draw_grid(RgbaImage& image, float s, std::uint32_t frame_width, std::uint32_t frame_height) {
    static constexpr std::uint8_t magenta[4] = {255, 0, 255, 255};
    const auto paint = [&](std::uint32_t x, std::uint32_t y) {
        std::copy_n(magenta, 4, image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 4);
    };
    for (std::uint64_t k = 1;; ++k) {
        // Scaling the whole product, not adding up a rounded step, keeps rounding errors from
        // piling up. Frames of 16 at s = 5 put lines at 80, 160 and so on. `k` is 64-bit, so the
        // product does not wrap at 32 bits.
        const std::uint32_t x = saturate(s * static_cast<float>(k * frame_width));
        if (x >= image.width) break;
        for (std::uint32_t y = 0; y < image.height; ++y) paint(x, y);
    }
    for (std::uint64_t k = 1;; ++k) {
        const std::uint32_t y = saturate(s * static_cast<float>(k * frame_height));
        if (y >= image.height) break;
        for (std::uint32_t x = 0; x < image.width; ++x) paint(x, y);
    }
}

}  // namespace

// Recurses depth first and appends in directory order, so callers sort. An unreadable folder adds
// nothing, and paths already gathered stay in `out`.
void collect_png_paths(const fs::path& folder, const std::string& prefix, std::vector<std::string>& out) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) return;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) return;
        const fs::directory_entry& entry = *it;
        std::error_code kind_error;
        // The status of the entry itself, not of a link's target: a linked folder is not entered,
        // which also rules out link loops.
        const fs::file_status status = entry.symlink_status(kind_error);
        if (kind_error) continue;
        const std::string name = entry.path().filename().string();
        if (fs::is_directory(status)) {
            collect_png_paths(entry.path(), prefix + name + "/", out);
        } else if (name.ends_with(".png")) {
            out.push_back(prefix + name);
        }
    }
}

// A missing or linked `images` folder gives an empty array.
mcp::Json image_listing(const fs::path& game_folder) {
    std::vector<std::string> paths;
    if (no_links(game_folder, "images")) collect_png_paths(game_folder / "images", "images/", paths);
    std::stable_sort(paths.begin(), paths.end());
    mcp::Json out = mcp::Json::array();
    for (const std::string& path : paths) {
        // These zeros stay in the listing when a file is a link or cannot be read. If only the PNG
        // header is unusable, `bytes` is still filled in.
        std::uint64_t bytes = 0;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        if (no_links(game_folder, path)) {
            if (auto head = read_head(game_folder / path, 64)) {
                bytes = head->second;
                const auto* data = reinterpret_cast<const std::uint8_t*>(head->first.data());
                if (auto size = package::png_size({data, head->first.size()})) {
                    width = size->first;
                    height = size->second;
                }
            }
        }
        out.push_back(mcp::Json{{"bytes", bytes}, {"height", height}, {"path", path}, {"width", width}});
    }
    return out;
}

std::variant<std::pair<std::vector<std::uint8_t>, std::string>, std::string> render_image_view(
    const fs::path& game_folder, const std::string& path,
    std::optional<std::pair<std::uint32_t, std::uint32_t>> frame) {
    if (!package::is_image_path(path)) return path + " is not an image path: images/<name>.png";
    // Used for links as well as for failed reads, so the answer does not tell them apart.
    const std::string missing = "no image " + path;
    if (!no_links(game_folder, path)) return missing;
    auto file = sys::read_file(game_folder / path, image_read_limit);
    if (!file) return missing;
    const auto* data = reinterpret_cast<const std::uint8_t*>(file->data());
    // The size check runs inside the decoder, between the header and the pixel data.
    auto decoded = decode_png({data, file->size()}, package::check_image_size);
    if (auto* refused = std::get_if<std::string>(&decoded)) return *refused;
    const RgbaImage& source = std::get<RgbaImage>(decoded);
    const float s = view_factor(source.width, source.height);
    RgbaImage shown = scaled(source, s);
    std::string text = fmt::format("{}: {}x{} pixels", path, source.width, source.height);
    if (s != 1.0f) text += fmt::format(", shown at {}x", s);
    // A zero side skips the whole block, which protects the divisions below and draw_grid's loops.
    if (frame && frame->first > 0 && frame->second > 0) {
        const auto [fw, fh] = *frame;
        const morva::sprite::PixelSize image{source.width, source.height};
        const morva::sprite::PixelSize cell{fw, fh};
        // Counts use source pixels, not shown ones: a 96x64 sheet with 32x32 frames reads as 3
        // columns x 2 rows, although it is shown at 2x with lines at x = 64 and 128.
        text += fmt::format(
            "; frames of {}x{}: {} columns x {} rows, {} frames, numbered from 0 left to right, top to bottom",
            fw, fh, source.width / fw, source.height / fh, morva::sprite::frame_count(image, cell));
        if (morva::sprite::has_leftover_pixels(image, cell)) {
            text += "; pixels are left over at the right or bottom, so this frame size is likely wrong";
        }
        draw_grid(shown, s, fw, fh);
    }
    auto encoded = encode_png(shown);
    if (auto* failed = std::get_if<std::string>(&encoded)) return *failed;
    return std::pair{std::move(std::get<std::vector<std::uint8_t>>(encoded)), std::move(text)};
}

}  // namespace dravo::mcp_tools
