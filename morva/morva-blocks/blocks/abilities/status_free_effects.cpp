#include "morva/morva-blocks/blocks/abilities/status_free_effects.h"

#include <algorithm>

#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

std::vector<ValueList> status_free_effects(std::span<const ValueList> rows,
                                           std::span<const FieldDef> fields) {
    auto key = std::find_if(fields.begin(), fields.end(),
                            [](const FieldDef& f) { return f.name == "keys"; });
    std::vector<ValueList> kept;
    for (const ValueList& row : rows) {
        const Value* value = key == fields.end()
                                 ? nullptr
                                 : item_at(row, static_cast<std::size_t>(key - fields.begin()));
        const std::string* text = value ? value->as_str() : nullptr;
        if (text && text->starts_with("status:")) continue;
        kept.push_back(row);
    }
    return kept;
}

}  // namespace morva::blocks
