#pragma once
// The platform client: the platform's base address, the session token and the HTTP client that
// carries requests to it. Copies share the HTTP client's connections; no one changes the token
// of an existing client.

#include <optional>
#include <string>
#include <string_view>

#include "dravo/dravo-platform-api/http_client.h"

namespace dravo::platform_api {

/// Where platform requests go and the session token they carry.
class PlatformClient {
  public:
    PlatformClient(std::string base, std::optional<std::string> token, HttpClient http)
        : base_(std::move(base)), token_(std::move(token)), http_(std::move(http)) {}

    /// The base address without trailing "/"; request paths are appended to it.
    const std::string& base() const { return base_; }
    /// The session token, when signed in. A secret: never show it.
    const std::optional<std::string>& token() const { return token_; }
    /// The HTTP client the requests go through.
    const HttpClient& http() const { return http_; }

  private:
    std::string base_;
    std::optional<std::string> token_;
    HttpClient http_;
};

/// A client for `base` (every trailing "/" removed) with `token`, on a new HTTP client.
PlatformClient new_platform_client(std::string_view base, std::optional<std::string> token,
                                   HttpOptions options = {});

/// A client for `base` with `token` that shares `http` (and its connections).
PlatformClient new_platform_client(std::string_view base, std::optional<std::string> token,
                                   HttpClient http);

}  // namespace dravo::platform_api
