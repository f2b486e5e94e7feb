#pragma once
// Files built into the program: the starter games and the script API declarations. Text files
// are kept with LF in the source tree and built in with CR LF line ends.

#include <span>
#include <string_view>

namespace cli {

/// One built-in file.
struct EmbeddedFile {
    std::string_view group;  ///< the starter's name, or "types"
    std::string_view path;   ///< relative, "/" separators
    std::string_view bytes;  ///< written as stored
};

/// Every row of every starter, the rows of one starter together, in the order they are written.
std::span<const EmbeddedFile> starter_files();

/// The script API declaration files.
std::span<const EmbeddedFile> script_api_files();

}  // namespace cli
