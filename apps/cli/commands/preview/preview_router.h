#pragma once
// The routes of the browser preview: the page at "/", the browser's script errors at
// "/diagnostic" and the browser client's files from the web folder.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "lib/base/error.h"
#include "lib/http/router.h"

namespace cli {

/// What the preview's handlers share, read-only once built.
struct PreviewSite {
    /// The page with the client script in it.
    std::string page;
    /// The folder that the client's files are read from.
    std::filesystem::path web_folder;
    /// Prints one line (given without its line end) on standard error.
    std::function<void(std::string_view)> print_error;
};

/// GET "/": the page, as "text/html; charset=utf-8".
http::Response serve_index(const PreviewSite& site);

/// POST "/diagnostic": 400 for a body that is not UTF-8, 403 without the header
/// "x-tovlen-preview", else the cleaned text printed and 204.
http::Response accept_diagnostic(const PreviewSite& site, const http::Request& request);

/// GET of any other path: the file of the web folder at `path` with its content type, or 404
/// when the path is refused or the file can't be read. Blocks on the disk.
http::Response serve_web_file(const PreviewSite& site, std::string_view path);

/// The route table of the preview.
base::Result<http::Router> preview_router(std::shared_ptr<const PreviewSite> site);

}  // namespace cli
