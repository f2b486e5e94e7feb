#include "morva/morva-blocks/blocks/inventory/item_spec.h"

#include "morva/morva-blocks/settings/settings_rules.h"

namespace morva::blocks {

namespace {

constexpr std::int64_t most_count = 1000;

// A whole number of 1 to 1000 written in digits alone.
std::optional<std::int64_t> read_count(std::string_view text) {
    if (text.empty() || text.size() > 4) return std::nullopt;
    std::int64_t count = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        count = count * 10 + (c - '0');
    }
    if (count < 1 || count > most_count) return std::nullopt;
    return count;
}

}  // namespace

std::optional<ItemSpec> parse_item_spec(std::string_view text) {
    const std::size_t colon = text.find(':');
    const std::string_view id = text.substr(0, colon);
    if (!is_plain_id(id)) return std::nullopt;
    if (colon == std::string_view::npos) return ItemSpec{std::string(id), 1, 1};
    const std::string_view counts = text.substr(colon + 1);
    const std::size_t dash = counts.find('-');
    const auto min = read_count(counts.substr(0, dash));
    if (!min) return std::nullopt;
    if (dash == std::string_view::npos) return ItemSpec{std::string(id), *min, *min};
    const auto max = read_count(counts.substr(dash + 1));
    if (!max || *max < *min) return std::nullopt;
    return ItemSpec{std::string(id), *min, *max};
}

}  // namespace morva::blocks
