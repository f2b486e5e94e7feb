#pragma once
// The host a request names, and the Host rule of servers that listen on a loopback address:
// they answer only requests that name this machine by a loopback name. A web page elsewhere can
// point its own host name at 127.0.0.1 (DNS rebinding), but its requests then still name that
// host, so they are refused.
//
// Every server here reads the requested host through `request_host`, so that a request cannot
// name one host to one check and another to the next: a request with no Host field, with two,
// or with one that is no authority gets 400, and an absolute-form target ("GET http://h/ ...")
// names its own host, whatever the Host field says.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace http {

/// Why a request names no host; each is answered 400.
enum class HostFault {
    missing,    ///< no Host field
    repeated,   ///< more than one Host field
    encoding,   ///< a Host field with bytes outside visible ASCII
    malformed,  ///< a Host field or target authority that is no host with an optional port
};

/// A well-formed authority: `name` is the host as written (an IPv6 address keeps its
/// brackets, case is kept), `port` the port when one is given (decimal, at most 65535).
struct Authority {
    std::string_view name;
    std::optional<std::uint16_t> port;
};

/// Reads "name", "name:port", "[v6]" or "[v6]:port". An empty text is an empty name (a request
/// for no host). User info, an empty or out-of-range port and characters that no host holds
/// are malformed.
std::expected<Authority, HostFault> parse_authority(std::string_view text);

/// The authority text a request names: that of an absolute-form `target` (scheme "://"
/// authority ...), else its one Host field. `host_fields` are the values of every Host field
/// of the request in order.
std::expected<std::string_view, HostFault> request_host(
    std::span<const std::string_view> host_fields, std::string_view target);

/// The path and query of `target`: an absolute-form target without its scheme and authority
/// ("/" when nothing follows them), any other target as it stands.
std::string origin_form(std::string_view target);

/// True when `name` is "127.0.0.1", "localhost" (ASCII case ignored) or "[::1]".
bool is_loopback_name(std::string_view name);

/// The values of every Host field of a Beast request or header, in order.
template <class Fields>
std::vector<std::string_view> host_fields_of(const Fields& fields) {
    std::vector<std::string_view> values;
    auto [at, end] = fields.equal_range("Host");
    for (; at != end; ++at) values.emplace_back(at->value().data(), at->value().size());
    return values;
}

/// What a loopback listener on `port` answers a request that names the host it names (as
/// `request_host` reads it): 400 for a fault, 421 for a host that is no loopback name with
/// this port, none when the request is to be served.
std::optional<unsigned> loopback_refusal(std::span<const std::string_view> host_fields,
                                         std::string_view target, std::uint16_t port);

/// True when `host` (a Host header or an authority) is "127.0.0.1", "localhost" (ASCII case
/// ignored) or "[::1]", either alone or followed by ":" and `port` in decimal without leading
/// zeros.
bool names_loopback_host(std::string_view host, std::uint16_t port);

}  // namespace http
