#pragma once
// The check of a game folder without a server: every problem the load and the checks find,
// sorted into errors and warnings. Nothing is written and nothing fails outright.

#include <filesystem>
#include <string>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/package.h"
#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/kits/genre_kit.h"

namespace cli {

using dravo::package::Issue;
using dravo::package::Issues;

/// What a check found, each list in the order the checks found it.
struct CheckReport {
    Issues errors;
    Issues warnings;
};

/// A game folder loaded for the check: the package, its block entries as the settings check
/// resolved them, the kits it uses, and the warnings of the load and then of the settings check.
struct PackageForCheck {
    dravo::package::Package package;
    std::vector<morva::blocks::BlockConfig> configs;
    std::vector<const morva::blocks::GenreKit*> kits;
    Issues warnings;
};

/// An issue from two texts.
Issue new_issue(std::string path, std::string message);

/// Loads the folder and resolves its blocks; a failed load or settings check becomes its list of
/// issues.
std::expected<PackageForCheck, Issues> load_for_check(const std::filesystem::path& folder);

/// Compiles the scripts one side loads (the server side also takes the shared modules, so that a
/// shared module's problem is told once); each failure is an issue at the script's path whose
/// message starts with "Compile: ".
Issues check_side_scripts(dravo::package::Side side,
                          const std::vector<dravo::package::Script>& scripts);

/// Checks the game folder `folder`.
CheckReport check_folder(const std::filesystem::path& folder);

/// One "error: {path}: {message}" line per error, then one "warning: …" line per warning.
std::string render_issues(const Issues& errors, const Issues& warnings);

}  // namespace cli
