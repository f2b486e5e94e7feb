#pragma once
// A script error sent by the browser, made safe to print on a terminal.

#include <string>
#include <string_view>

namespace cli {

/// Valid UTF-8 `text` without its control characters: U+0000 to U+001F but the line feed, and
/// U+007F to U+009F (so no tab, carriage return or escape sequence reaches the terminal).
std::string clean_diagnostic(std::string_view text);

}  // namespace cli
