/*
 * Builds requests under the hosted path of one game, with the game id encoded as a path segment.
 */
#include "dravo/dravo-platform-api/hosted/hosted_paths.h"

#include <fmt/format.h>

#include "dravo/dravo-platform-api/path_encoding.h"

namespace dravo::platform_api {

ApiRequest hosted_request(const PlatformClient& client, Method method, std::string_view game,
                          std::string_view rest) {
    auto segment = encode_path_value(game);
    if (!segment) {
        // The "-" only fills the path; callers may still add a body and headers to the failed
        // request.
        auto request = build_request(client, method, fmt::format("/api/hosted/-{}", rest));
        request.mark_failed(segment.error());
        return request;
    }
    return build_request(client, method, fmt::format("/api/hosted/{}{}", *segment, rest));
}

}  // namespace dravo::platform_api
