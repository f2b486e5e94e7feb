#pragma once
// A file built into the program at build time (cmake/embed.cmake makes the tables).

#include <string_view>

namespace base {

/// One built-in file.
struct EmbeddedFile {
    std::string_view group;  ///< what the file belongs to (a starter's name, a library's part)
    std::string_view path;   ///< relative, "/" separators
    std::string_view bytes;  ///< the file's bytes as built in
};

}  // namespace base
