#pragma once
// The requests of a hosted server's platform services all go to "/api/hosted/{game}/...": this
// starts one with the game id encoded as one path segment. A game id that cannot be one marks
// the request failed, so that nothing is sent.

#include <string_view>

#include "dravo/dravo-platform-api/request.h"

namespace dravo::platform_api {

/// `method` on "/api/hosted/{game}{rest}"; `rest` begins with "/" and is used as it is.
ApiRequest hosted_request(const PlatformClient& client, Method method, std::string_view game,
                          std::string_view rest);

/// The header that names one batch over all its attempts, so that the platform counts a batch
/// it already took only once.
inline constexpr std::string_view k_idempotency_header = "idempotency-key";

}  // namespace dravo::platform_api
