#pragma once
// Cutting a piece or key text into its words at runs of Unicode white space.

#include <string_view>
#include <vector>

namespace dravo::stock3d {

/// The words of `text`, leading and trailing white space ignored. Bytes that are no valid
/// UTF-8 belong to words.
std::vector<std::string_view> split_words(std::string_view text);

}  // namespace dravo::stock3d
