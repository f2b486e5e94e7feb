#pragma once
// The game folder loader: reads `tovlen.toml`, `scene.json`, the scripts of `server/`,
// `client/` and `shared/`, and the `images/`, `sounds/` and `maps/` folders into a Package,
// collecting every problem with its path so that a creator sees all of them at once. It only
// reads; it never writes into the folder.

#include <expected>
#include <filesystem>
#include <functional>
#include <string>

#include "dravo/dravo-package/manifest.h"
#include "dravo/dravo-package/package.h"

namespace dravo::package {

/// The package validation of the layers above the package format: the warnings of a package
/// that passes, or the issues that refuse it.
using ValidatePackage = std::function<std::expected<Issues, Issues>(const Package&)>;

/// What the layers above the package format plug into the folder loader.
struct LoadFolderOptions {
    ManifestChecks checks;
    /// Run on the read package before its bundle check; unset: no validation.
    ValidatePackage validate_package;
};

/// Reads the game folder (absolute or relative to the working directory). A file that cannot
/// be read ends the load with `Io`; content problems end it with `Problems`, all of them, the
/// validation's issues after the loader's own. The validation's warnings come first among the
/// loaded package's warnings.
std::expected<LoadedPackage, PackageError> load_package_folder(
    const std::filesystem::path& folder, const LoadFolderOptions& options = {});

/// The manifest's file name: "tovlen.toml", or its respelt name when only that file exists.
std::string manifest_file_name(const std::filesystem::path& folder);

/// The whole UTF-8 text of `relative` in `folder`; any failure gives `Io` "{relative}: {text}".
/// Only a regular file inside the folder (no link out of it) of at most the bundle's size
/// besides its images is read.
std::expected<std::string, PackageError> read_package_text(const std::filesystem::path& folder,
                                                           const std::string& relative);

}  // namespace dravo::package
