#pragma once
// Item texts of rewards and recipes: "torch", "torch:3" or "torch:2-4".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morva::blocks {

/// An item id with the least and the most count it stands for.
struct ItemSpec {
    std::string id;
    std::int64_t min = 1;
    std::int64_t max = 1;
};

/// Reads an item id alone (one item), an id, ":" and a count, or an id, ":", a least count,
/// "-" and a most count; ids are [a-z0-9_]{1,32}, counts whole numbers with
/// 1 <= least <= most <= 1000. None for any other text.
std::optional<ItemSpec> parse_item_spec(std::string_view text);

}  // namespace morva::blocks
