#pragma once
// The endpoint's rules for the Host and Origin headers: it answers only requests that name this
// machine by a loopback name ("localhost", "127.0.0.1", "[::1]", any port), and refuses pages
// served from anywhere else (an Origin that is not a loopback http or https origin).

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace mcp {

/// A refusal at the HTTP level: the status and the body text.
struct HttpRefusal {
    unsigned status = 0;
    std::string body;
    bool operator==(const HttpRefusal&) const = default;
};

/// None when the request names a loopback host: `host_fields` are the values of its Host
/// fields in order and `target` its request target, read as `http::request_host` reads them
/// (an absolute-form target names its own host; none, two or a malformed Host get 400).
std::optional<HttpRefusal> check_host(std::span<const std::string_view> host_fields,
                                      std::string_view target);

/// None when there is no Origin header or it is a loopback origin.
std::optional<HttpRefusal> check_origin(std::optional<std::string_view> origin);

}  // namespace mcp
