#pragma once
// Files built into the program: the starter games and the script API declarations. Text files
// are kept with LF in the source tree and built in with CR LF line ends.

#include <span>

#include "lib/base/embedded_file.h"

namespace cli {

/// One built-in file: the group is the starter's name, "types" or "std".
using base::EmbeddedFile;

/// Every row of every starter, the rows of one starter together, in the order they are written.
std::span<const EmbeddedFile> starter_files();

/// The script API declaration files: the globals (group "types") and the library modules' types
/// (group "std").
std::span<const EmbeddedFile> script_api_files();

}  // namespace cli
