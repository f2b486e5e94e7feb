#pragma once
// The reason text of a WebSocket Close frame: two bytes of code and at most 123 bytes of reason
// fill the 125 bytes a control frame may carry.

#include <cstddef>
#include <string_view>

namespace dravo::net {

/// The most reason bytes a Close frame carries.
inline constexpr std::size_t max_close_reason = 123;

/// The longest prefix of `reason` of at most 123 bytes that ends on a UTF-8 character boundary.
std::string_view cut_close_reason(std::string_view reason);

}  // namespace dravo::net
