#pragma once
// The bundle writer: a package in memory to bundle bytes, in the oldest format version that
// can hold it (1, headerless, when it needs nothing beyond the core record).

#include <cstdint>
#include <vector>

#include "dravo/dravo-package/bundle/bundle_records.h"
#include "dravo/dravo-package/package.h"

namespace dravo::package {

/// The version `write_bundle` writes for `package` (1 to 11).
std::uint8_t choose_bundle_version(const Package& package);

/// The records of `package` for `version`: pins, components, scripts, tables, sounds, maps
/// and sections in their canonical orders, parts past `version` left empty.
BundleRecord bundle_record(const Package& package, std::uint8_t version);

/// The bundle bytes of `package`; never fails.
std::vector<std::uint8_t> write_bundle(const Package& package);

/// The bytes that publishing, serving and checkpoints use: `write_bundle`'s.
std::vector<std::uint8_t> package_bundle_bytes(const Package& package);

}  // namespace dravo::package
