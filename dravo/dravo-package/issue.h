#pragma once
// Issue: one problem that a load or a check found, at a path relative to the game folder
// (optionally followed by ": " and a place inside the file), or at a word such as "bundle".

#include <string>
#include <vector>

namespace dravo::package {

/// One problem: where it is and what is wrong.
struct Issue {
    std::string path;
    std::string message;

    /// The printed form, "{path}: {message}".
    std::string to_string() const;

    bool operator==(const Issue&) const = default;
};

/// A list of problems or warnings, in the order they were found.
using Issues = std::vector<Issue>;

}  // namespace dravo::package
