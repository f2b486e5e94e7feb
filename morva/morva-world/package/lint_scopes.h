#pragma once
// Name identities for the script lint: every declaration gets a fresh number, every use the
// number of its nearest declaration, and an undeclared (global) name one number that all its
// uses share.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morva::world::package {

/// One declared or first-used name of a scope.
struct LintName {
    std::string name;
    std::uint64_t id = 0;
    /// 1 for a method's implicit `self` and a `local function`'s name; 0 otherwise.
    std::uint8_t flag = 0;
};

/// The scopes open at one point of a script, outermost first.
struct LintScopes {
    /// The last number given out (the first is 1).
    std::uint64_t counter = 0;
    std::vector<std::vector<LintName>> scopes;
};

/// Declares a local in the innermost scope under a fresh number (with no scope open, the
/// number is used up and nothing is stored).
void declare_name(LintScopes& scopes, std::string_view name, std::uint8_t flag);

/// The number of `name` as used here: its innermost, latest declaration, else its entry as a
/// global, made in the outermost scope at its first use (with no scope open, a fresh number
/// each time).
std::uint64_t resolve_name(LintScopes& scopes, std::string_view name);

/// The innermost, latest entry of `name`, or null.
LintName* find_name(LintScopes& scopes, std::string_view name);

}  // namespace morva::world::package
