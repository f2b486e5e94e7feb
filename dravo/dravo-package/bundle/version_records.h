#pragma once
// The bundle header and the version records: the core record, then per version the parts it
// appends, always in the same byte order (a version's record is the previous version's record
// followed by its new parts; versions 4 and 5 share one layout).

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "dravo/dravo-package/bundle/bundle_records.h"
#include "lib/binser/reader.h"
#include "lib/binser/writer.h"

namespace dravo::package {

/// The highest bundle version this build reads and writes.
inline constexpr std::uint8_t max_bundle_version = 11;
/// The first byte of every bundle with a header.
inline constexpr std::uint8_t bundle_magic = 0xFF;

/// The four header bytes of versions 2 to 11: 0xFF, "TB" and the version.
std::array<std::uint8_t, 4> bundle_header(std::uint8_t version);
/// Appends the header of `version` to `out`.
void write_bundle_header(std::vector<std::uint8_t>& out, std::uint8_t version);

/// The core record: name, engine_api, tick_hz, max_players, blocks, voice, radius, entities,
/// scripts and the core nodes.
void write_core_record(binser::Writer& w, const BundleCoreDto& core);
BundleCoreDto read_core_record(binser::Reader& r);

/// Writes the record of `version` (1 is the core record alone; no header is written here).
void write_version_record(binser::Writer& w, const BundleRecord& record, std::uint8_t version);
/// Reads the record of `version` (1 to 11); the parts past it stay empty.
BundleRecord read_version_record(binser::Reader& r, std::uint8_t version);

}  // namespace dravo::package
