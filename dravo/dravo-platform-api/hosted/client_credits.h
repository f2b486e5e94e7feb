#pragma once
// The grant of one AI run: POST /api/ai/runs with {"kind":…}, and the strict reader of the
// platform's `AiRunGrant` answer (an object, or an array of its values of which the last three
// may be left out).

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "dravo/dravo-platform-api/api_error.h"
#include "dravo/dravo-platform-api/records.h"
#include "dravo/dravo-platform-api/request.h"

namespace dravo::platform_api {

/// What the platform allows for one AI run.
struct AiRunGrant {
    /// The run may use the strong model.
    bool strong = false;
    std::int64_t runs_left = 0;
    /// The model proxy the agent program is to use.
    std::optional<AiProxy> proxy;
    std::string provider = "anthropic";
    std::string model;
    bool operator==(const AiRunGrant&) const = default;
};

/// Reads an `AiRunGrant`; unknown keys are skipped, repeated ones refused.
std::expected<AiRunGrant, DecodeError> deserialize_ai_run_grant(std::string_view json);

/// POST /api/ai/runs with {"kind":"{kind}"} ("edit", "new_game" or "fix").
ApiRequest run_grant_request(const PlatformClient& client, std::string_view kind);

/// Sends the grant request and reads the answer; an undecodable answer is the client's
/// "unreachable" error with the reader's message.
boost::asio::awaitable<ApiResult<AiRunGrant>> request_ai_run(PlatformClient client,
                                                             std::string kind);

}  // namespace dravo::platform_api
