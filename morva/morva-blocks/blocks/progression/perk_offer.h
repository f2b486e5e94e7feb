#pragma once
// The perks offered to a player, as the progression block saves them under `prog.offer`: ids
// joined by ",".

#include <string>
#include <string_view>
#include <vector>

namespace morva::blocks {

/// The pieces of a `prog.offer` text that are plain ids ([a-z0-9_]{1,32}), in order; nothing is
/// trimmed, and every other piece is dropped.
std::vector<std::string> offer_ids(std::string_view text);

}  // namespace morva::blocks
