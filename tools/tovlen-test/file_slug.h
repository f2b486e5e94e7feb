#pragma once
// File-name pieces made from free text, for run folders and screenshot files.

#include <cstdint>
#include <string>
#include <string_view>

namespace tovlen_test {

/// ASCII letters, digits and "-" stay; every other character (each non-ASCII character as a
/// whole) becomes one "_".
std::string file_slug(std::string_view text);

/// "{number:04}-{slug(client)}-{slug(label)}.png".
std::string shot_file_name(std::uint32_t number, std::string_view client, std::string_view label);

}  // namespace tovlen_test
