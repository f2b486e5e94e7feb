#pragma once
// The settings of one game server run, their defaults and the presets of the `dev` and `test`
// commands, and the small constructors that turn option groups into running pieces.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dravo/dravo-agent/config/agent_config.h"
#include "dravo/dravo-net/server.h"
#include "dravo/dravo-net/ws/ws_tls.h"
#include "lib/base/error.h"

namespace dravo::server {

using net::BindAddress;
using net::TlsPem;

/// One checkpoint the platform already stores for the game.
struct PlatformCheckpoint {
    std::string id;
    /// Where the bundle can be downloaded.
    std::string url;
    std::string text;
    /// 0 earlier, 1 version.
    std::uint32_t kind = 0;
    std::uint32_t number = 0;
    /// Seconds since the UNIX epoch.
    std::uint64_t at = 0;
};

/// The hosted-studio part of the host options.
struct HostedStudioOptions {
    /// The game's slug on the platform.
    std::optional<std::string> game;
    /// Period of the draft saves (s); 60 when absent.
    std::optional<std::uint64_t> save_period_secs;
    /// The studio stops after this long without editors or studio activity (s).
    std::optional<std::int64_t> idle_limit_secs;
};

/// The host options: present as a whole or absent.
struct HostOptions {
    /// Stop after this many seconds without a joined player.
    std::optional<std::uint64_t> idle_stop_secs;
    /// The game's id on the platform.
    std::string game;
    /// This server's id, as join tickets name it.
    std::string server_id;
    /// Hexadecimal ed25519 public key that signs join tickets.
    std::string ticket_key;
    /// The platform's base address, for hosted saves, the platform services and the studio.
    std::optional<std::string> platform;
    /// The host's token that platform requests carry. A secret: never shown.
    std::optional<std::string> platform_token;
    /// Present on a server run as a hosted studio.
    std::optional<HostedStudioOptions> studio;
    /// The host controls the server through standard input and output.
    bool host_control = false;
};

/// Paths of the WebSocket certificate and key PEM files.
struct TlsFiles {
    std::filesystem::path cert;
    std::filesystem::path key;
};

/// Every setting of one server run.
struct ServerOptions {
    std::optional<std::uint64_t> seed;
    std::optional<HostOptions> hosted;
    /// The checkpoints the platform stores for the game.
    std::optional<std::vector<PlatformCheckpoint>> platform_checkpoints;
    std::filesystem::path game_folder = ".";
    std::vector<std::string> room_names;
    std::optional<std::string> studio_token;
    std::optional<std::string> mcp_path_token;
    std::optional<std::string> agent_platform_token;
    std::optional<std::filesystem::path> agent_config;
    std::optional<std::string> new_game_text;
    std::optional<TlsFiles> tls_files;
    std::optional<std::filesystem::path> word_list_folder;
    std::optional<std::filesystem::path> save_folder;
    BindAddress ws_addr;
    BindAddress wt_addr;
    std::optional<BindAddress> hub_addr;
    std::optional<BindAddress> mcp_addr;
    std::uint32_t fill_bots = 0;
    bool watch = false;
    bool voice = true;
    bool host_bot = false;
    bool guest_account = false;
    /// Whether the server tells the warnings of the folder's load and the world's build; a
    /// `test` run's check has told them already.
    bool tell_warnings = true;
};

/// The defaults: listeners on 127.0.0.1 with ports the system picks, voice on, all else off.
ServerOptions default_server_options();

/// The `dev` preset: the defaults with `folder`, watching on and voice off.
ServerOptions dev_server_options(const std::filesystem::path& folder);

/// The `test` preset: the defaults with `folder`, a hub on 127.0.0.1 port 0, voice off and the
/// warnings left to the run's check.
ServerOptions test_server_options(const std::filesystem::path& folder);

/// Whether the options switch on the platform's hosted services: a hosted server that names
/// both the platform's address and the host's token.
bool hosted_services_on(const ServerOptions& options);

/// The configured AI agent runner.
struct AgentSettings {
    agent::AgentConfig config;
    /// The game folder was missing or empty and the starter was copied into it.
    bool fresh_folder = false;
};

/// No agent without `agent_config`; "--agent needs --studio and --mcp" without a studio or
/// MCP address; else the configuration (its failure passed on), its platform access replaced
/// by the hosted link's address and the agent's platform token when both are set, and the
/// starter copied into a game folder that is missing or empty (then fresh).
base::Result<std::optional<AgentSettings>> load_agent_options(const ServerOptions& options);

/// Reads the certificate file, then the key file, whole; a failure names the path after
/// "reading the WebSocket certificate or key ".
base::Result<TlsPem> read_tls_files(const TlsFiles& files);

}  // namespace dravo::server
