/*
 * Splits a saved offer text at its commas and keeps the plain ids.
 */
#include "morva/morva-blocks/blocks/progression/perk_offer.h"

#include <algorithm>

#include "morva/morva-blocks/settings/settings_rules.h"

namespace morva::blocks {

std::vector<std::string> offer_ids(std::string_view text) {
    std::vector<std::string> ids;
    std::size_t start = 0;
    // The bound includes the end, so a last piece is read even when empty: "a,,b" gives a and b.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view piece = text.substr(start, comma - start);
        if (is_plain_id(piece)) ids.emplace_back(piece);
        start = comma + 1;
    }
    return ids;
}

}  // namespace morva::blocks
