#include "dravo/dravo-server/session/options.h"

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
    options.hub_addr = BindAddress{"127.0.0.1", 0};
    options.voice = false;
    return options;
}

bool hosted_services_on(const ServerOptions& options) {
    return options.hosted && options.hosted->platform && options.hosted->platform_token;
}

base::Result<std::optional<AgentSettings>> load_agent_options(const ServerOptions& options) {
    if (!options.agent_config) return std::optional<AgentSettings>{};
    if (!options.studio_token || !options.mcp_addr) {
        return base::fail("--agent needs --studio and --mcp");
    }
    return base::fail("--agent: the AI agent runner is not part of this build");
}

base::Result<TlsPem> read_tls_files(const TlsFiles& files) {
    TlsPem pem;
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
