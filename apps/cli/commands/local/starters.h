#pragma once
// `init`: a new game folder from one of the built-in starters, with the common files of every
// new game and its editor files.

#include <array>
#include <filesystem>
#include <string_view>

#include "apps/cli/output.h"
#include "lib/base/error.h"

namespace cli {

/// The starters, in table order.
inline constexpr std::array<std::string_view, 8> starter_names = {
    "blank",         "prophunt",   "obby",   "sandbox",
    "platformer-2d", "topdown-2d", "rpg-2d", "management-2d"};

/// Writes starter `starter` into `dir`, which must be missing or empty, and tells the user what
/// to do next through `out`.
base::Result<void> write_starter(const std::filesystem::path& dir, std::string_view starter,
                                 OutputWriter& out);

}  // namespace cli
