#pragma once
// The Layout check: the README's library lines against the build. Each library's line must
// name exactly the libraries it links (those marked "(under all)" may go unnamed), every
// library whose header it includes must be on its line, and everything a library links,
// includes or names must be listed before it (libraries on one line may use each other).

#include <map>
#include <string>
#include <vector>

#include "tools/layout-check/facts.h"
#include "tools/layout-check/readme.h"

namespace layout {

/// Where one library first includes a header of another.
struct Use {
    std::string file;    ///< The including file.
    std::string header;  ///< The included header.
};

/// For each library, the other libraries whose headers it includes, with the first include
/// found (files in their order, includes in text order).
using Uses = std::map<std::string, std::map<std::string, Use>>;

/// Adds each of `headers` to the files of the library it belongs to (see `find_uses`); headers
/// of no library are left out.
void assign_headers(std::vector<Library>& libraries, const std::vector<std::string>& headers);

/// Each library's includes of other libraries' headers. `texts` holds the files' contents by
/// path; a file missing from it has no includes. A header belongs to the library whose
/// folder holds it, else to the library of the nearest folder above it; headers of no library
/// (tests, generated files) are not uses.
Uses find_uses(const std::vector<Library>& libraries,
               const std::map<std::string, std::string>& texts);

/// Every disagreement between the README's Layout and the build, one sentence each naming the
/// library and the one it uses, in README order and then by library name; empty when they agree.
std::vector<std::string> check_layout(const std::vector<Library>& libraries, const Uses& uses,
                                      const std::vector<LayoutLine>& lines);

}  // namespace layout
