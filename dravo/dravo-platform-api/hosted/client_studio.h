#pragma once
// The connect token of an editor's own AI: POST /api/studio/sessions/current/connect-token
// asks for one (the platform answers a `ConnectToken`), DELETE of the same path revokes it.
// The token is a credential of the platform's making; it is relayed, never kept.

#include <boost/asio/awaitable.hpp>
#include <expected>
#include <string>
#include <string_view>

#include "dravo/dravo-platform-api/api_error.h"
#include "dravo/dravo-platform-api/platform_client.h"

namespace dravo::platform_api {

/// Where the editor's AI connects and with what.
struct ConnectToken {
    std::string url;
    std::string token;  ///< a secret: never shown or logged
    bool operator==(const ConnectToken&) const = default;
};

/// Reads a `ConnectToken` (an object, or an array of the two texts).
std::expected<ConnectToken, DecodeError> deserialize_connect_token(std::string_view json);

/// Asks for a connect token; an undecodable answer is the client's "unreachable" error with the
/// reader's message.
boost::asio::awaitable<ApiResult<ConnectToken>> request_connect_token(PlatformClient client);

/// Revokes the connect token; the answer's body is not read.
boost::asio::awaitable<ApiResult<void>> revoke_connect_token(PlatformClient client);

}  // namespace dravo::platform_api
