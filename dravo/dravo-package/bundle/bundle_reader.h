#pragma once
// The bundle reader: bundle bytes of any version (1 to 11) back into a package, checked as
// strictly as a game folder is, or the reason it cannot be read. Bundles come from the network:
// every length, count, tag, node reference, name and path is checked before it is used.

#include <cstdint>
#include <expected>
#include <functional>
#include <span>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/package.h"

namespace dravo::package {

/// Checks of a decoded package that belong to layers above the package format.
struct ReadBundleOptions {
    /// The package validation; its issues refuse the bundle. Unset: no such check.
    std::function<Issues(const Package&)> validate_package;
};

/// The package in `bytes`, or why it cannot be read: a message (`Bundle`) for undecodable or
/// non-canonical bytes, a list of issues (`Problems`) for sizes, nodes, files and validation.
std::expected<Package, PackageError> read_bundle(std::span<const std::uint8_t> bytes,
                                                 const ReadBundleOptions& options = {});

/// The issues of the images that are not PNG pictures of an allowed size, in package order.
Issues check_bundle_images(const std::vector<PackageFile>& images);

}  // namespace dravo::package
