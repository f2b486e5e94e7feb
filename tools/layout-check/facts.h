#pragma once
// What the build knows of the tree's libraries, as `tovlen_write_layout_facts`
// (cmake/Tovlen.cmake) writes it at configure time: each library's folders (its own and the
// subfolders it compiles), its source files and its direct links to other libraries of the tree.

#include <string>
#include <string_view>
#include <vector>

#include "lib/base/error.h"

namespace layout {

/// One library target of the build; every path is relative to the project root.
struct Library {
    std::string name;
    std::vector<std::string> folders;  ///< The folders the library compiles, its own first.
    std::vector<std::string> files;    ///< Its sources, then the headers found in its folders.
    std::vector<std::string> links;    ///< Its direct links to other libraries, in CMake's order.
};

/// Reads the facts text: "library <name>" lines, each followed by "folder <name> <path>",
/// "source <name> <path>" and "link <name> <library>" lines of a library named before. Fails
/// with "line {n}: ..." on any other line, an unknown library or a library named twice.
base::Result<std::vector<Library>> read_facts(std::string_view text);

}  // namespace layout
