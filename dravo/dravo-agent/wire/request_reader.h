#pragma once
// Reading an editor's agent request from its JSON text. The texts are the record reader's,
// each followed by " at line {} column {}": "missing field `text`", "duplicate field `text`",
// "unknown variant `x`, expected one of `say`, `new_game`, `approve`, `cancel`",
// "invalid type: {found}, expected {wanted}", "invalid value: integer `-1`, expected u32",
// "invalid length 1, expected struct variant Request::Say with 2 elements".

#include <expected>
#include <string>
#include <string_view>

#include "dravo/dravo-agent/agent_request.h"

namespace dravo::agent {

/// The request in `text`, which must be one JSON value.
std::expected<Request, std::string> parse_agent_request(std::string_view text);

}  // namespace dravo::agent
