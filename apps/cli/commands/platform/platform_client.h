#pragma once
// The address and session token that requests to the platform's web API carry. The client that
// sends those requests is built on this record; the token is never shown.

#include <optional>
#include <string>
#include <string_view>

namespace cli {

/// Where platform requests go and the session token they carry as a bearer token.
class PlatformClient {
  public:
    /// Keeps `base_address` without its trailing "/" characters.
    PlatformClient(std::string_view base_address, std::optional<std::string> token);

    /// The base address every request path is appended to.
    const std::string& base_address() const { return base_address_; }
    /// The request address of `path` ("/api/me").
    std::string url(std::string_view path) const { return base_address_ + std::string(path); }
    /// Whether requests carry an authorization header.
    bool has_token() const { return token_.has_value(); }
    /// The "authorization" header's value, when a token is set.
    std::optional<std::string> authorization() const;

  private:
    std::string base_address_;
    std::optional<std::string> token_;
};

}  // namespace cli
