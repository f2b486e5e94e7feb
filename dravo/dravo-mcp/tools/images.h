#pragma once
// The image tools' work on the game folder's `images/`: the listing (paths, pixel sizes from
// the PNG headers, byte sizes) and the view of one image (decoded, scaled so its pixels are easy
// to see, a sprite sheet's frame grid drawn over it, encoded as a PNG again). Links are never
// followed.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "lib/mcp/protocol.h"

namespace dravo::mcp_tools {

/// Adds the paths of the PNG files below `folder`, each `prefix` and its path there.
void collect_png_paths(const std::filesystem::path& folder, const std::string& prefix,
                       std::vector<std::string>& out);

/// The listing of `list_images` as a JSON array, sorted by path.
mcp::Json image_listing(const std::filesystem::path& game_folder);

/// The PNG bytes of the shown image and its description, or the reason it cannot be shown.
std::variant<std::pair<std::vector<std::uint8_t>, std::string>, std::string> render_image_view(
    const std::filesystem::path& game_folder, const std::string& path,
    std::optional<std::pair<std::uint32_t, std::uint32_t>> frame);

}  // namespace dravo::mcp_tools
