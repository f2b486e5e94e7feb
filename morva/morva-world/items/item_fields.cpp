/*
 * Two linear scans over an item's `extra` entries: one yields a single model text, the other a
 * filtered copy in the original order. Keys are compared exactly and the item is left unchanged.
 */
#include "morva/morva-world/items/item_fields.h"

#include <array>
#include <string_view>

namespace morva::world {

std::optional<std::string> item_model(const dravo::package::ItemDef& item) {
    for (const auto& entry : item.extra) {
        if (entry.key != "model") continue;
        const std::string* text = entry.value.as_string();
        // The first "model" entry decides alone: an unusable one ends the search, even if a later
        // entry holds good text.
        if (text == nullptr || text->empty()) return std::nullopt;
        return *text;
    }
    return std::nullopt;
}

dravo::package::DataMap item_client_fields(const dravo::package::ItemDef& item) {
    static constexpr std::array<std::string_view, 4> client_keys = {"move", "model", "trail",
                                                                    "consume"};
    dravo::package::DataMap fields;
    for (const auto& entry : item.extra) {
        for (const std::string_view key : client_keys) {
            if (entry.key == key) {
                fields.push_back(entry);
                break;
            }
        }
    }
    return fields;
}

}  // namespace morva::world
