/*
 * Decides from the Host and Origin headers whether a request may be served, giving a refusal or
 * none. Both checks reduce their header to an authority and accept it only if its name is a
 * loopback name; the port plays no part. A Host that cannot be read gets 400, a readable one that
 * is not loopback 403.
 */
#include "lib/mcp/host_rules.h"

#include "lib/http/host_rule.h"

namespace mcp {

std::optional<HttpRefusal> check_host(std::span<const std::string_view> host_fields,
                                      std::string_view target) {
    const auto host = http::request_host(host_fields, target);
    if (!host) {
        switch (host.error()) {
            case http::HostFault::missing:
                return HttpRefusal{400, "Bad Request: missing Host header"};
            case http::HostFault::encoding:
                return HttpRefusal{400, "Bad Request: Invalid Host header encoding"};
            case http::HostFault::repeated:
            case http::HostFault::malformed:
                return HttpRefusal{400, "Bad Request: Invalid Host header"};
        }
    }
    const auto authority = http::parse_authority(*host);
    if (!authority || !http::is_loopback_name(authority->name)) {
        return HttpRefusal{403, "Forbidden: Host header is not allowed"};
    }
    return std::nullopt;
}

std::optional<HttpRefusal> check_origin(std::optional<std::string_view> origin) {
    if (!origin) return std::nullopt;
    const HttpRefusal refused{403, "Forbidden: Origin header is not allowed"};
    std::string_view rest = *origin;
    if (rest.starts_with("http://")) {
        rest.remove_prefix(7);
    } else if (rest.starts_with("https://")) {
        rest.remove_prefix(8);
    } else {
        return refused;
    }
    const auto authority = http::parse_authority(rest);
    if (!authority || !http::is_loopback_name(authority->name)) return refused;
    return std::nullopt;
}

}  // namespace mcp
