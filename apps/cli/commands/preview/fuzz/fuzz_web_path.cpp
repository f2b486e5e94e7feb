// Feeds arbitrary request paths to the web-file check, as sent and percent-decoded: a path it
// accepts must name a file strictly inside the web folder, free of the characters it refuses,
// with a type only its place allows.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "apps/cli/commands/preview/web_files.h"
#include "lib/http/router.h"

namespace {

void check(std::string_view path) {
    const auto type = cli::web_file_type(path);
    if (!type) return;
    if (path.find_first_of(std::string_view(":\\\0", 3)) != std::string_view::npos) std::abort();
    const std::filesystem::path web("/srv/web");
    const std::filesystem::path target = (web / std::filesystem::path(path)).lexically_normal();
    const auto relative = target.lexically_relative(web);
    if (relative.empty() || relative.is_absolute() || *relative.begin() == ".." ||
        *relative.begin() == ".") {
        std::abort();
    }
    for (const auto& component : std::filesystem::path(path)) {
        if (component == ".." || component == "." || component == "/") std::abort();
    }
    if (*type != "text/javascript" && *type != "application/wasm" &&
        !path.starts_with("stock3d/")) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    check(raw);
    if (const auto decoded = http::percent_decode(raw)) check(*decoded);
    return 0;
}
