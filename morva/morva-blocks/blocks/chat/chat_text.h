#pragma once
// The cleaning every chat text gets before the chat block announces it.

#include <cstddef>
#include <string>
#include <string_view>

namespace morva::blocks {

/// The text without white space at either end, cut to at most `max_len` bytes at a character
/// boundary, then without the white space the cut left at its end.
std::string clean_chat_text(std::string_view text, std::size_t max_len);

}  // namespace morva::blocks
