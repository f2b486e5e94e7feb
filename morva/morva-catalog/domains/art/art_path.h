#pragma once
// Art paths: a free-form image name, as an editor types it when renaming an image of the game,
// turned into a safe package image path "images/...png" that no other image already has.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morva::catalog {

/// One cleaned path piece: a-z, 0-9, _ and - kept, every other run of characters one "-", no
/// "-" at either end, at most 64 characters; none when nothing is left.
std::optional<std::string> clean_art_part(std::string_view piece);

/// "images/", each folder and "/", then the file name and ".png".
std::string art_png_path(const std::vector<std::string>& folders, std::string_view file_name);

/// The art path for `name` (at most four folders; "image" when nothing usable is left), made
/// unique among `existing` with a counter ("-2", "-3", ...). Never fails.
std::string unique_art_path(std::string_view name, const std::vector<std::string>& existing);

}  // namespace morva::catalog
