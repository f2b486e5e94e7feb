/*
 * Finds layouts in the table of embedded files, where a file's path is the layout's id and its
 * bytes are the text. The returned views point at that data without copying it.
 */
#include "dravo/dravo-studio/layouts/stock_layouts.h"

#include <algorithm>
#include <span>

#include "lib/base/embedded_file.h"

namespace dravo::studio {

// Built by the build from layouts/data (cmake/embed.cmake).
std::span<const base::EmbeddedFile> stock_layout_files();

std::optional<std::string_view> stock_layout_text(std::string_view id) {
    for (const base::EmbeddedFile& file : stock_layout_files()) {
        if (file.path == id) return file.bytes;
    }
    return std::nullopt;
}

std::vector<std::string_view> stock_layout_ids() {
    std::vector<std::string_view> ids;
    for (const base::EmbeddedFile& file : stock_layout_files()) ids.push_back(file.path);
    // Makes the result independent of the table's order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace dravo::studio
