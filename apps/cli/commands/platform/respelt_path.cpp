#include "apps/cli/commands/platform/respelt_path.h"

#include <string>
#include <string_view>
#include <system_error>

#include "lib/base/text.h"

namespace cli {
namespace fs = std::filesystem;
namespace {

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

bool attributes_readable(const fs::path& path) {
    std::error_code error;
    (void)fs::status(path, error);
    return !error;
}

}  // namespace

fs::path resolve_respelt_path(const fs::path& path) {
    if (attributes_readable(path)) return path;
    std::string name = path.filename().string();
    if (name.empty() || !base::is_valid_utf8(name)) return path;
    replace_all(name, "TOVLEN", "TOVVLEN");
    replace_all(name, "Tovlen", "Tovvlen");
    replace_all(name, "tovlen", "tovvlen");
    fs::path respelt = path.parent_path() / name;
    if (respelt != path && attributes_readable(respelt)) return respelt;
    return path;
}

}  // namespace cli
