/*
 * Builds the option presets and turns two option groups, the agent's and the TLS files', into
 * loaded values. The presets start from the defaults and change single fields. The loaders return
 * errors as results, and `load_agent_options` also writes to disk: it can fill the game folder, so
 * it belongs before any step that reads that folder.
 */
#include "dravo/dravo-server/session/options.h"

#include "dravo/dravo-agent/config/template_copy.h"
#include "lib/sys/files.h"

namespace dravo::server {

ServerOptions default_server_options() { return ServerOptions{}; }

ServerOptions dev_server_options(const std::filesystem::path& folder) {
    ServerOptions options = default_server_options();
    options.game_folder = folder;
    options.watch = true;
    options.voice = false;
    return options;
}

ServerOptions test_server_options(const std::filesystem::path& folder) {
    ServerOptions options = default_server_options();
    options.game_folder = folder;
    // Port 0 lets the system pick a free port, so test runs at the same time don't collide.
    options.hub_addr = BindAddress{"127.0.0.1", 0};
    options.voice = false;
    options.tell_warnings = false;
    return options;
}

bool hosted_services_on(const ServerOptions& options) {
    return options.hosted && options.hosted->platform && options.hosted->platform_token;
}

base::Result<std::optional<AgentSettings>> load_agent_options(const ServerOptions& options) {
    if (!options.agent_config) return std::optional<AgentSettings>{};
    // Checked before the configuration is read or the folder touched.
    if (!options.studio_token || !options.mcp_addr) {
        return base::fail("--agent needs --studio and --mcp");
    }
    auto config = agent::load_agent_config(*options.agent_config);
    if (!config) return base::fail(base::Error(std::move(config.error())));
    if (options.hosted && options.hosted->platform && options.agent_platform_token) {
        config->platform = agent::AgentPlatform{*options.hosted->platform,
                                                *options.agent_platform_token};
    }
    AgentSettings settings{std::move(*config), false};
    // Only a folder with no entry at all (or none at all) gets the starter; one that exists
    // but can't be read fails the copy before anything in it changes.
    std::error_code ec;
    const bool empty = !std::filesystem::exists(options.game_folder, ec) ||
                       std::filesystem::is_empty(options.game_folder, ec);
    // A missing folder leaves `ec` clear and skips `is_empty`. When `is_empty` itself fails it
    // returns false, so `ec` is what leads an unreadable folder into the copy.
    if (empty || ec) {
        auto copied = agent::copy_template_into(settings.config.starter, options.game_folder);
        if (!copied) return base::fail(base::Error(std::move(copied.error())));
        settings.fresh_folder = true;
    }
    return std::optional<AgentSettings>(std::move(settings));
}

base::Result<TlsPem> read_tls_files(const TlsFiles& files) {
    TlsPem pem;
    // Pairs each path with the field it fills; a certificate that can't be read returns before the
    // key is opened.
    for (const auto& [path, out] : {std::pair{&files.cert, &pem.cert}, {&files.key, &pem.key}}) {
        auto bytes = sys::read_file(*path);
        if (!bytes) {
            return base::fail(
                std::move(bytes.error())
                    .context("reading the WebSocket certificate or key " + path->string()));
        }
        *out = std::move(*bytes);
    }
    return pem;
}

}  // namespace dravo::server
