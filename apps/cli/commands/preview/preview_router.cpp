/*
 * Builds the preview's route table, whose handlers share one read-only site. The page is answered
 * from memory, a diagnostic is checked, cleaned and handed to the site's printer, and a web file
 * is read from disk for each request. A web path has to pass the type check, the link check and
 * the size-limited read in that order, and failing one of them gives 404.
 */
#include "apps/cli/commands/preview/preview_router.h"

#include "apps/cli/commands/preview/diagnostic.h"
#include "apps/cli/commands/preview/web_files.h"
#include "lib/base/text.h"
#include "lib/sys/files.h"

namespace cli {

namespace {

// The browser client's largest file (bytes): its WebAssembly module.
constexpr std::uint64_t max_web_file = 256ull << 20;

}  // namespace

http::Response serve_index(const PreviewSite& site) {
    return http::Response::with_body("text/html; charset=utf-8", site.page);
}

http::Response accept_diagnostic(const PreviewSite& site, const http::Request& request) {
    // The body is checked before the header, so a request that fails both gets 400, not 403.
    if (!base::is_valid_utf8(request.body)) return http::Response::empty(http::status::bad_request);
    if (!request.header("x-tovlen-preview")) return http::Response::empty(http::status::forbidden);
    if (site.print_error) site.print_error(clean_diagnostic(request.body));
    return http::Response::empty(http::status::no_content);
}

http::Response serve_web_file(const PreviewSite& site, std::string_view path) {
    const auto type = web_file_type(path);
    if (!type) return http::Response::empty(http::status::not_found);
    // The type check has to come first: joining an absolute path would drop the web folder, and
    // that check refuses a leading "/" and a ":".
    const std::filesystem::path file = site.web_folder / std::filesystem::path(path);
    // A link in the web folder may point anywhere: what lies outside it is never served.
    if (!stays_in_folder(site.web_folder, file)) {
        return http::Response::empty(http::status::not_found);
    }
    auto bytes = sys::read_file(file, max_web_file);
    if (!bytes) return http::Response::empty(http::status::not_found);
    return http::Response::with_body(std::string(*type), std::move(*bytes));
}

base::Result<http::Router> preview_router(std::shared_ptr<const PreviewSite> site) {
    http::Router router;
    // The lambda holds its own copy of the pointer, so the site lives as long as the route does.
    auto added = router.add("GET", "/", [site](const http::Request&, const http::Params&) {
        return serve_index(*site);
    });
    // A route is added only while the ones before it succeeded, so the error returned below is the
    // first one.
    if (added) {
        added = router.add("POST", "/diagnostic",
                           [site](const http::Request& request, const http::Params&) {
                               return accept_diagnostic(*site, request);
                           });
    }
    if (added) {
        added = router.add(
            "GET", "/{*file}",
            [site](const http::Request&, const http::Params& params) {
                return serve_web_file(*site, params.get("file"));
            },
            http::Work::Blocking);
    }
    if (!added) return base::fail(std::move(added.error()));
    return router;
}

}  // namespace cli
