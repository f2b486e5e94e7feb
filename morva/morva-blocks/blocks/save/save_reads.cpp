#include "morva/morva-blocks/blocks/save/save_reads.h"

#include <algorithm>

namespace morva::blocks {

std::vector<std::pair<std::string, Value>> keys_with_prefix(const SaveKeys& keys,
                                                            std::string_view prefix) {
    std::vector<std::pair<std::string, Value>> pairs;
    for (auto it = keys.lower_bound(prefix); it != keys.end() && it->first.starts_with(prefix);
         ++it) {
        pairs.emplace_back(it->first, it->second);
    }
    return pairs;
}

NamedComponent named_fields_of(const SavedKind& kind, std::span<const Value> values) {
    NamedComponent named{std::string(kind.name), {}};
    const std::size_t count = std::min(kind.fields.size(), values.size());
    named.fields.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        named.fields.emplace_back(kind.fields[i].name, values[i]);
    return named;
}

SavedEntities saved_entities(std::span<const ScriptId> saved_ids, std::span<const SavedKind> kinds,
                             const SaveLookups& lookups) {
    std::vector<ScriptId> ids(saved_ids.begin(), saved_ids.end());
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    SavedEntities saved;
    for (const ScriptId id : ids) {
        if (lookups.is_joined_player(id)) continue;
        if (saved.entities.size() == max_saved_entities) {
            saved.left_out.push_back(id);
            continue;
        }
        SavedEntity entity;
        entity.id = id;
        entity.name = lookups.scene_name(id);
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            if (auto values = lookups.component(id, k)) {
                entity.components.push_back(named_fields_of(kinds[k], *values));
            }
        }
        saved.entities.push_back(std::move(entity));
    }
    return saved;
}

}  // namespace morva::blocks
