#pragma once
// Word splitting and ASCII case folding for the chat command parsers.

#include <string>
#include <string_view>
#include <vector>

namespace morva::moderation {

/// `text` with A-Z turned into a-z; other bytes unchanged.
std::string ascii_lower(std::string_view text);

/// The words of `text`, split at Unicode white space (at ASCII blanks when `text` is not valid
/// UTF-8); empty words are skipped.
std::vector<std::string_view> split_words(std::string_view text);

}  // namespace morva::moderation
