#pragma once
// The library lines of the README's Layout section. A list item at any depth is a library line
// when its head is one or more backticked folders (joined by ", " or " and "), each with an
// optional [`target`], followed by the libraries they use in parentheses:
//
//   - `morva/morva-world/scene` [`world_scene`] (world, world_package, sprite) — the world's ...
//
// A folder without a target in brackets names the library after its last part without a
// "morva-" or "dravo-" prefix (`lib/sys` is `sys`, `morva/morva-names` is `names`). The uses
// "(under all)" mark the libraries every other one may use without naming them. Items whose
// head is not followed by a bracket or a parenthesis (subfolders, tests, the executable) are
// prose and are skipped.

#include <string>
#include <string_view>
#include <vector>

#include "lib/base/error.h"

namespace layout {

/// One library line of the Layout.
struct LayoutLine {
    int line = 0;                        ///< Its line number in the README, from 1.
    std::vector<std::string> libraries;  ///< The libraries it is about, in its order.
    std::vector<std::string> uses;       ///< The libraries it says they use, in its order.
    bool under_all = false;              ///< "(under all)": every library may use these.
};

/// The library lines of the "## Layout" section of `readme`, in their order. Fails naming the
/// line when the section is missing, a head's parenthesis never closes or a use is not a
/// library name (lower-case letters, digits and underscores).
base::Result<std::vector<LayoutLine>> read_layout(std::string_view readme);

/// The library a folder names when the line gives no target: its last part without a
/// "morva-" or "dravo-" prefix.
std::string default_library_name(std::string_view folder);

}  // namespace layout
