#pragma once
// Whether a connection request came from a web page served elsewhere than this machine.

#include <optional>
#include <string_view>

namespace dravo::net {

/// True when the request's Origin names anything but an http or https page on a loopback host
/// (localhost, 127.0.0.0/8, [::1]); opaque origins ("null", file pages) count as foreign. No
/// Origin at all (a program, not a browser page) is not foreign.
bool is_foreign_origin(std::optional<std::string_view> origin);

}  // namespace dravo::net
