/*
 * Runs a local game server and, unless headless, an HTTP server that hands the browser a page
 * pointing at it. The port is bound and the page read first, then the game server starts, because
 * its address has to be known before the page's script can be built. Control then stays in a loop
 * that refreshes the editor files until the game server's reloads end.
 */
#include "apps/cli/commands/preview/serve_preview.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <system_error>

#include "apps/cli/commands/local/editor_files.h"
#include "apps/cli/commands/preview/page.h"
#include "apps/cli/commands/preview/preview_router.h"
#include "apps/cli/commands/preview/web_files.h"
#include "dravo/dravo-server/session/local_server.h"
#include "lib/base/text.h"
#include "lib/http/server.h"
#include "lib/sys/files.h"
#include "lib/sys/paths.h"

namespace cli {
namespace fs = std::filesystem;

namespace {

// The line end joins the text in one buffer so that a single write carries the whole line, and the
// flush makes it appear at once.
void print_error_line(std::string_view text) {
    std::string line(text);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

base::Result<std::string> read_page(const fs::path& web_folder) {
    auto page = sys::read_file(web_folder / "index.html");
    // The encoding is checked only on a successful read. A failed read falls through to the next
    // test, which puts the file's path on the error.
    if (page && !base::is_valid_utf8(*page)) {
        return base::fail("{}: stream did not contain valid UTF-8",
                          (web_folder / "index.html").string());
    }
    if (!page) {
        return base::fail(std::move(page.error()).context((web_folder / "index.html").string()));
    }
    return page;
}

// Refreshes the editor files after every reload of the server until it stops.
base::Result<void> watch_until_stopped(const fs::path& folder, dravo::server::LocalServer& server,
                                       OutputWriter& out) {
    // This first refresh brings the editor files up to date without waiting for a script to
    // change.
    refresh_editor_files_or_warn(folder);
    if (auto written = out.line("Watching " + folder.string() + ". Press Ctrl+C to stop.");
        !written) {
        return written;
    }
    for (;;) {
        // The end is looked for only when the wait of up to 250 ms brought no reload, so a reload
        // that was taken is handled before the loop can leave.
        if (server.ready.reloads.take_for(std::chrono::milliseconds(250))) {
            refresh_editor_files_or_warn(folder);
        } else if (server.ready.reloads.finished()) {
            dravo::server::join_ended_server(server);
            return {};
        }
    }
}

}  // namespace

// In headless mode the listener, the web folder and the page stay empty; they are used only in the
// branch for the browser preview.
base::Result<void> serve_preview(const fs::path& folder, std::uint16_t port, bool headless,
                                 OutputWriter& out, boost::asio::io_context& io) {
    std::optional<http::TcpListener> listener;
    fs::path web_folder;
    std::string page;
    if (!headless) {
        // Binding comes before the start of the game server, so a taken port or an unreadable page
        // is reported without a server having been started.
        auto bound = http::TcpListener::bind(io, "127.0.0.1", port);
        if (!bound && bound.error() == std::errc::address_in_use) {
            return base::fail("port {} is in use. Omit --port to pick a free one.", port);
        }
        if (!bound) return base::fail("can't open port {}: {}", port, bound.error().message());
        listener.emplace(std::move(*bound));
        auto exe_dir = sys::executable_dir();
        if (!exe_dir) return base::fail(std::move(exe_dir.error()));
        web_folder = web_folder_in(*exe_dir);
        auto read = read_page(web_folder);
        if (!read) {
            return base::fail(std::move(read.error())
                                  .context("keep the web folder beside tovlen-cli. Extract the "
                                           "full download and try again"));
        }
        page = std::move(*read);
    }

    auto server = dravo::server::start_local_server(dravo::server::dev_server_options(folder));
    if (!server) return base::fail(std::move(server.error()));
    const std::string game_address = "ws://" + dravo::server::address_text(server->ready.ws_addr);

    if (headless) {
        if (auto written = out.line("Game server: " + game_address); !written) return written;
    } else {
        // The address is asked of the listener, not built from `port`, because port 0 lets the
        // system choose. It has to be read before the listener is moved into the HTTP server
        // below.
        auto local = listener->local_address();
        if (!local) return base::fail(std::move(local.error()));
        const std::string preview_address = "http://" + *local;
        auto site = std::make_shared<PreviewSite>(PreviewSite{
            .page = inject_client_script(page, client_script(game_address)),
            .web_folder = web_folder,
            .print_error = print_error_line,
        });
        auto router = preview_router(std::move(site));
        if (!router) return base::fail(std::move(router.error()));
        http::spawn_server(std::move(*listener), std::move(*router), http::ServerLimits{},
                           [](const base::Error& error) {
                               print_error_line("Browser preview stopped: " + error.to_string());
                           });
        if (auto written = out.line("Play at " + preview_address + "/"); !written) return written;
    }
    return watch_until_stopped(folder, *server, out);
}

}  // namespace cli
