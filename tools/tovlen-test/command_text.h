#pragma once
// The one-line text of a client command in the event log's "command" rows, such as
// WalkTo { target: Point([1.0, 0.0, -3.5]), within: 2.0, jump: false } or Press(Jump).

#include <string>
#include <string_view>

#include "dravo/dravo-testctl/messages.h"

namespace tovlen_test {

/// The command's text.
std::string command_text(const dravo::testctl::ClientCommand& command);

/// A 32-bit float as the command text writes it: shortest, with a digit after the point, in
/// exponent form below 0.0001 and from 1e16 on.
std::string float_text(float value);

/// A text in double quotes with backslash escapes.
std::string quoted_text(std::string_view text);

}  // namespace tovlen_test
