// Any bytes as an image of a game folder: a shown PNG with its text, or a refusal text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "dravo/dravo-mcp/tools/images.h"

namespace {

// The game folder of this process, removed when the run ends so that runs leave nothing behind.
struct ScratchFolder {
    std::filesystem::path path;
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFolder scratch{[] {
        auto dir = std::filesystem::temp_directory_path() /
                   ("fuzz-image-view-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "images");
        return dir;
    }()};
    const std::filesystem::path& folder = scratch.path;
    std::ofstream(folder / "images" / "f.png", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    auto view = dravo::mcp_tools::render_image_view(folder, "images/f.png", std::pair{3u, 5u});
    if (const auto* refused = std::get_if<std::string>(&view); refused && refused->empty())
        std::abort();
    return 0;
}
