#pragma once
// Sound names: the package keeps sounds as "sounds/<name>.ogg", scripts and effects name them
// by <name> (1 to 32 bytes of a-z, 0-9 and "_").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/package.h"

namespace morva::world {

/// The sound name of a package path; none when the path is no sound path.
std::optional<std::string_view> sound_name(std::string_view path);

/// The names of the package's sound files, in the package's order, others skipped.
std::vector<std::string> list_sounds(const dravo::package::Package& package);

}  // namespace morva::world
