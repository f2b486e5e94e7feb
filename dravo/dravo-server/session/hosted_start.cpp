/*
 * Fetches a hosted game's stored world and attaches platform services to a room. The load sends
 * one GET and sorts the answer into a save, no save or an error, so a caller can tell a new game
 * from a failed read. `open_platform_services` fills `room.services` from the options and from the
 * room's world, which must therefore be in place before the call.
 */
#include "dravo/dravo-server/session/hosted_start.h"

#include "dravo/dravo-platform-api/calls.h"
#include "dravo/dravo-platform-api/charset.h"
#include "dravo/dravo-server/jobs/platform_send.h"
#include "dravo/dravo-server/room/room.h"

namespace dravo::server {

namespace api = platform_api;

boost::asio::awaitable<base::Result<std::optional<std::string>>> load_hosted_world_save(
    const game::HostedSaves& saves) {
    auto path = api::hosted_world_path(saves.game);
    if (!path) co_return base::fail(path.error().to_error());
    auto request = api::build_request(saves.client, api::Method::Get, *path);
    request.answer_limit(api::k_max_save_bytes);
    auto sending = send_platform_request(std::move(request), world_save_load_limit);
    auto answer = co_await std::move(sending);
    if (!answer) {
        const api::ApiError& error = answer.error();
        // Both the status and the body's code must match: a 404 with another code stays an error
        // and isn't taken for a game without a save.
        if (error.status == 404 && error.body.error == "no_world") {
            co_return std::optional<std::string>();
        }
        co_return base::fail(error.to_error());
    }
    if (answer->status == 204) co_return std::optional<std::string>();
    co_return std::optional<std::string>(
        api::decode_answer_text(answer->body, answer->content_type));
}

std::optional<game::HostedSaveLink> hosted_save_link(const ServerOptions& options) {
    if (!options.hosted) return std::nullopt;
    return game::HostedSaveLink{options.hosted->platform, options.hosted->platform_token,
                                options.hosted->game};
}

void open_platform_services(Room& room, const ServerOptions& options,
                            boost::asio::io_context& runtime) {
    PlatformServices& services = room.services;
    services.runtime = &runtime;
    if (commerce_on(room.host.world)) {
        services.commerce = start_commerce(options, room.clocks.monotonic());
    }
    services.billboard = start_billboards(options);
    // Replaced only while still local; when no handle comes back, the local leaderboards stay in
    // use.
    if (std::holds_alternative<LocalLeaderboards>(services.leaderboards)) {
        if (auto handle = open_leaderboard_service(options)) {
            services.leaderboards = HostedLeaderboards{std::move(*handle), {}, {}};
        }
    }
    set_trade_service(room, open_trade_service(options));
}

}  // namespace dravo::server
