#include "dravo/dravo-server/mcp_thread/agent_start.h"

#include "dravo/dravo-server/jobs/jobs_spawn.h"
#include "dravo/dravo-server/mcp_thread/agent_playtest.h"
#include "dravo/dravo-server/mcp_thread/agent_run.h"

namespace dravo::server {

// Takes the client by value, so the coroutine's frame keeps it alive after the starting call has
// returned.
boost::asio::awaitable<GrantOutcome> grant_task(platform_api::PlatformClient client,
                                                agent::RouteKind kind) {
    auto asked =
        platform_api::request_ai_run(std::move(client), std::string(route_kind_text(kind)));
    auto answer = co_await std::move(asked);
    if (!answer) co_return std::unexpected(answer.error().body.message);
    co_return std::move(*answer);
}

AgentChat start_agent_chat(AgentSettings settings, const ServerOptions& options,
                           const BindAddress& mcp, AgentCheckCalls checks,
                           boost::asio::io_context& io) {
    AgentChat chat;
    chat.config = std::move(settings.config);
    chat.fresh = settings.fresh_folder;
    chat.mcp_url = agent::mcp_url(mcp.ip, mcp.port);
    if (options.mcp_path_token) chat.mcp_url += "/" + *options.mcp_path_token;
    if (!checks.check_package_scripts) {
        checks.check_package_scripts = [](const std::filesystem::path&, const luau::HeapLane*) {
            return std::vector<std::string>{"the game checks are not part of this server"};
        };
    }
    chat.check_calls = with_probe_playtest(std::move(checks));
    if (chat.config.platform) {
        const std::string& token = chat.config.platform->token;
        auto client = platform_api::new_platform_client(
            chat.config.platform->url, token.empty() ? std::nullopt : std::optional(token));
        chat.pending_grant = grant::Idle{};
        // Holds the runtime by reference, so `io` must outlive the chat; the client is copied for
        // each request.
        chat.start_grant = [client, &io](agent::RouteKind kind) {
            return spawn_job(io, grant_task(client, kind));
        };
    }
    return chat;
}

}  // namespace dravo::server
