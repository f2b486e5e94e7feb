/*
 * Looks for a path under its given name first and under the respelt name second, changing only the
 * last component.
 */
#include "dravo/dravo-package/loader/respelt_path.h"

#include <system_error>

#include "lib/base/text.h"

namespace dravo::package {

namespace fs = std::filesystem;

namespace {

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement is not scanned again. `from`
    // must not be empty, or the loop would not end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
}

bool path_exists(const fs::path& path) {
    std::error_code error;
    // Links are followed, so a dangling link counts as missing, as does a path whose status cannot
    // be read.
    fs::file_status status = fs::status(path, error);
    return !error && status.type() != fs::file_type::not_found;
}

}  // namespace

std::string respell_product_name(std::string_view text) {
    std::string out(text);
    replace_all(out, "TOVLEN", "TOVVLEN");
    replace_all(out, "Tovlen", "Tovvlen");
    replace_all(out, "tovlen", "tovvlen");
    return out;
}

fs::path resolve_respelt_path(const fs::path& path) {
    if (path_exists(path)) return path;
    const std::string name = path.filename().string();
    if (name.empty() || !base::is_valid_utf8(name)) return path;
    fs::path respelt = path.parent_path() / respell_product_name(name);
    // A name without the product word comes out unchanged, which makes a second lookup needless.
    if (respelt != path && path_exists(respelt)) return respelt;
    return path;
}

}  // namespace dravo::package
