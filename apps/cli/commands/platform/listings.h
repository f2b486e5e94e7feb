#pragma once
// The listings file of `describe`: one `[[game]]` entry per game with its slug, tags and an
// optional description. Every entry is read and checked before any game changes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-platform-api/records.h"
#include "lib/base/error.h"

namespace cli {

/// One entry as written in the listings file.
struct Listing {
    std::string slug;
    std::vector<std::string> tags;
    std::optional<std::string> description;
};

/// The changes one game-update request carries; an absent field is sent as null.
using GameUpdate = dravo::platform_api::GameUpdate;

/// A checked entry: the game's slug and the update to send for it.
struct CheckedListing {
    std::string slug;
    GameUpdate update;
};

/// Reads and checks the listings file at `path`; all entries in file order, or the first error.
base::Result<std::vector<CheckedListing>> read_listings(const std::filesystem::path& path);

/// Normalizes one entry's tags and description; the error names the slug, the field and the
/// problem ("{slug}: its tags: TooMany").
base::Result<CheckedListing> check_listing(const Listing& listing);

/// Whether `slug` may name a game in a request path: 1 to 64 characters from a-z, 0-9, "-" and
/// "_", not starting with "-".
bool is_valid_slug(std::string_view slug);

}  // namespace cli
