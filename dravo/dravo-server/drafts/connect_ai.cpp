/*
 * Asks the platform for a connect token, or revokes it, without holding up the room. What can't
 * work is refused at once; the rest becomes a job in `studio->connect`. The tick's
 * `take_connect_result` later empties that slot and sends the job's answer to the editor who
 * asked.
 */
#include "dravo/dravo-server/drafts/connect_ai.h"

#include "dravo/dravo-platform-api/hosted/client_studio.h"
#include "dravo/dravo-server/drafts/drafts.h"
#include "dravo/dravo-server/jobs/jobs_spawn.h"
#include "dravo/dravo-server/studio/events.h"

namespace dravo::server {

namespace answer = net::studio_answer;

boost::asio::awaitable<net::StudioAnswer> connect_token_task(platform_api::PlatformClient client,
                                                             bool disconnect) {
    if (disconnect) {
        auto revoking = platform_api::revoke_connect_token(std::move(client));
        auto revoked = co_await std::move(revoking);
        if (!revoked) co_return answer::ConnectFailed{revoked.error().body.message};
        co_return answer::Console{{"studio: your AI is disconnected"}};
    }
    auto asking = platform_api::request_connect_token(std::move(client));
    auto token = co_await std::move(asking);
    if (!token) co_return answer::ConnectFailed{token.error().body.message};
    co_return answer::ConnectAi{token->url, token->token};
}

void request_connect_ai(Room& room, net::ConnId editor, bool disconnect) {
    HostedStudio* studio = room.studio ? hosted_studio(room) : nullptr;
    if (studio == nullptr) {
        return send_studio_answer(
            room, editor, answer::ConnectFailed{"only a hosted studio connects your own AI"});
    }
    if (!studio->link || studio->runtime == nullptr) {
        return send_studio_answer(room, editor,
                                  answer::ConnectFailed{"this studio can't connect your own AI"});
    }
    if (studio->connect) {
        return send_studio_answer(room, editor,
                                  answer::ConnectFailed{"already asking; try again in a moment"});
    }
    // The filled slot is what turns away a second request, connect or disconnect alike, until the
    // tick takes the result. The task holds the client by value because it runs on after this call
    // returns.
    studio->connect = HostedStudio::ConnectJob{
        editor, spawn_job(*studio->runtime, connect_token_task(studio->link->client, disconnect))};
}

}  // namespace dravo::server
