#pragma once
// The hosted studio's part of the room's hosted state: the platform link (client and game
// slug), the draft, publish and connect jobs, the last accepted draft and the save clock.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "dravo/dravo-net/conn.h"
#include "dravo/dravo-net/messages/studio_answer.h"
#include "dravo/dravo-platform-api/api_error.h"
#include "dravo/dravo-platform-api/platform_client.h"
#include "dravo/dravo-platform-api/records.h"
#include "dravo/dravo-server/jobs/jobs.h"

namespace boost::asio {
class io_context;
}

namespace dravo::server {

/// The platform link of a hosted studio: the client (base address and session token) and the
/// game's slug, which names the draft, the checkpoint uploads and the versions.
struct HostedLink {
    platform_api::PlatformClient client;
    std::string game;
};

/// What a draft upload ends with.
using DraftOutcome = platform_api::ApiResult<void>;
/// What a publish ends with.
using PublishOutcome = platform_api::ApiResult<platform_api::Version>;

/// A hosted studio's state; present only on a server run as one.
struct HostedStudio {
    using Clock = std::chrono::steady_clock;

    /// The runtime the background jobs run on (the server's own).
    boost::asio::io_context* runtime = nullptr;

    /// A publish in flight: the editor who asked and the job.
    struct PublishJob {
        net::ConnId editor = 0;
        JobResult<PublishOutcome> result;
    };
    std::optional<PublishJob> publish;

    /// An own-AI connect request in flight: the editor who asked and the job.
    struct ConnectJob {
        net::ConnId editor = 0;
        JobResult<net::StudioAnswer> result;
    };
    std::optional<ConnectJob> connect;

    /// A draft upload in flight: the digest of the bundle and the job.
    struct DraftJob {
        std::string digest;
        JobResult<DraftOutcome> result;
    };
    std::optional<DraftJob> draft;

    /// Absent when the options lack the base address, the token or the game slug.
    std::optional<HostedLink> link;
    /// Digest of the last draft the platform accepted.
    std::optional<std::string> last_saved;
    Clock::duration save_period = std::chrono::seconds(60);
    Clock::time_point next_save{};
    /// The last studio activity (for the hosted idle stop).
    Clock::time_point studio_idle_since{};
    std::optional<Clock::duration> studio_idle_limit;
};

}  // namespace dravo::server
