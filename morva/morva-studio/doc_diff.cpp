#include "morva/morva-studio/doc_diff.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <queue>
#include <string_view>
#include <unordered_map>

namespace morva::studio {
namespace {

namespace op = dravo::studio::op;
using dravo::package::DataEntry;
using dravo::package::DataList;
using dravo::package::DataMap;
using dravo::studio::BlockPin;
using dravo::studio::DataValue;
using dravo::studio::StudioDoc;
using dravo::studio::StudioEntity;
using dravo::studio::StudioOp;

// One change of a map: the key with its new value, or with none when the key went.
struct MapChange {
    std::string key;
    std::optional<DataValue> value;
};

const DataValue* entry_of(const DataMap& map, std::string_view key) {
    for (const DataEntry& entry : map) {
        if (entry.key == key) return &entry.value;
    }
    return nullptr;
}

std::vector<MapChange> map_changes(const DataValue& from, const DataValue& to) {
    static const DataMap empty;
    const DataMap& old_map = from.as_map() ? *from.as_map() : empty;
    const DataMap& new_map = to.as_map() ? *to.as_map() : empty;
    std::vector<MapChange> changes;
    for (const DataEntry& entry : new_map) {
        const DataValue* old_value = entry_of(old_map, entry.key);
        if (old_value == nullptr || !raw_equal(*old_value, entry.value)) {
            changes.push_back({entry.key, entry.value});
        }
    }
    for (const DataEntry& entry : old_map) {
        if (entry_of(new_map, entry.key) == nullptr) changes.push_back({entry.key, std::nullopt});
    }
    return changes;
}

using Entity = dravo::studio::Shared<StudioEntity>;

// The first entity of each id, so that a diff of large documents stays linear.
std::unordered_map<std::string_view, const Entity*> entities_by_id(const StudioDoc& doc) {
    std::unordered_map<std::string_view, const Entity*> out;
    out.reserve(doc.entities.size());
    for (const Entity& entity : doc.entities) out.emplace(entity->id, &entity);
    return out;
}

// Whether both documents list the same ids in the same order. Ids are unique in a document
// (edits and the folder loader refuse a repeated one), so each entity then pairs with the one
// at its position.
bool same_ids(const StudioDoc& a, const StudioDoc& b) {
    if (a.entities.size() != b.entities.size()) return false;
    for (std::size_t i = 0; i < a.entities.size(); ++i) {
        if (!a.entities[i].shares(b.entities[i]) && a.entities[i]->id != b.entities[i]->id) {
            return false;
        }
    }
    return true;
}

const Entity* entity_of(const std::unordered_map<std::string_view, const Entity*>& index,
                        std::string_view id) {
    const auto found = index.find(id);
    return found == index.end() ? nullptr : found->second;
}

const BlockPin* pin_of(const StudioDoc& doc, std::string_view name) {
    for (const BlockPin& pin : doc.blocks) {
        if (pin.name == name) return &pin;
    }
    return nullptr;
}

const DataValue* component_of(const StudioEntity& entity, std::string_view name) {
    for (const auto& component : entity.components) {
        if (component.name == name) return &component.value;
    }
    return nullptr;
}

bool rows_equal(const DataList& a, const DataList& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!raw_equal(a[i], b[i])) return false;
    }
    return true;
}

void entity_changes(const StudioEntity& from, const StudioEntity& to, std::vector<StudioOp>& ops) {
    if (from.folder != to.folder) ops.push_back(op::SetFolder{to.id, to.folder});
    for (const auto& component : to.components) {
        const DataValue* old_values = component_of(from, component.name);
        if (old_values == nullptr) {
            ops.push_back(op::AddComponent{to.id, component.name, component.value, std::nullopt});
            continue;
        }
        for (MapChange& change : map_changes(*old_values, component.value)) {
            ops.push_back(op::SetField{to.id, component.name, std::move(change.key),
                                       std::move(change.value)});
        }
    }
    for (const auto& component : from.components) {
        if (component_of(to, component.name) == nullptr) {
            ops.push_back(op::RemoveComponent{to.id, component.name});
        }
    }
}

// Every text inside a value, at any depth (map keys left out).
void collect_texts(const DataValue& value, std::vector<std::string_view>& out) {
    if (const std::string* text = value.as_string()) {
        out.push_back(*text);
    } else if (const DataList* items = value.as_list()) {
        for (const DataValue& item : *items) collect_texts(item, out);
    } else if (const DataMap* entries = value.as_map()) {
        for (const DataEntry& entry : *entries) collect_texts(entry.value, out);
    }
}

// The ids of the entities `from` has and `to` lacks, in `from`'s order, except that an entity
// goes only after every removed entity whose components name its id: a removal is refused
// while something still refers to the entity, so the referrers leave first. Entities that
// refer to one another in a circle keep their order.
std::vector<std::string> removal_order(
    const StudioDoc& from, const std::unordered_map<std::string_view, const Entity*>& kept) {
    std::vector<const StudioEntity*> removed;
    std::unordered_map<std::string_view, std::size_t> position;
    for (const Entity& entity : from.entities) {
        if (kept.contains(entity->id) || position.contains(entity->id)) continue;
        position.emplace(entity->id, removed.size());
        removed.push_back(&*entity);
    }
    // named_by[i]: the removed entities that entity i names; waiting[i]: how many name i.
    std::vector<std::vector<std::size_t>> named_by(removed.size());
    std::vector<std::size_t> waiting(removed.size(), 0);
    std::vector<std::string_view> texts;
    for (std::size_t i = 0; i < removed.size(); ++i) {
        texts.clear();
        for (const auto& component : removed[i]->components) collect_texts(component.value, texts);
        std::sort(texts.begin(), texts.end());
        texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
        for (const std::string_view text : texts) {
            const auto target = position.find(text);
            if (target == position.end() || target->second == i) continue;
            // Entity i must leave before the entity it names.
            named_by[i].push_back(target->second);
            ++waiting[target->second];
        }
    }
    // Ready entities leave in document order; a circle lets its first entity go as it is.
    std::vector<std::string> order;
    order.reserve(removed.size());
    std::vector<bool> done(removed.size(), false);
    std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> ready;
    for (std::size_t i = 0; i < removed.size(); ++i) {
        if (waiting[i] == 0) ready.push(i);
    }
    std::size_t next_unplaced = 0;
    while (order.size() < removed.size()) {
        std::size_t i = 0;
        if (!ready.empty()) {
            i = ready.top();
            ready.pop();
            if (done[i]) continue;
        } else {
            while (done[next_unplaced]) ++next_unplaced;
            i = next_unplaced;
        }
        done[i] = true;
        order.push_back(removed[i]->id);
        for (const std::size_t target : named_by[i]) {
            if (--waiting[target] == 0 && !done[target]) ready.push(target);
        }
    }
    return order;
}

// Whether `block` needs `other` by the schema.
bool needs(const EditSchema& schema, std::string_view block, std::string_view other) {
    const auto found = schema.blocks.find(block);
    if (found == schema.blocks.end()) return false;
    return std::find(found->second.needs.begin(), found->second.needs.end(), other) !=
           found->second.needs.end();
}

// `names` in the order they can be unpinned: each block before the blocks of `names` it
// needs; otherwise in the given order, and a circle of needs lets its first block go as it is.
std::vector<std::string> unpin_order(std::vector<std::string> names, const EditSchema& schema) {
    std::vector<std::string> order;
    order.reserve(names.size());
    while (!names.empty()) {
        std::size_t next = 0;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const bool needed = std::any_of(names.begin(), names.end(), [&](const auto& other) {
                return other != names[i] && needs(schema, other, names[i]);
            });
            if (!needed) {
                next = i;
                break;
            }
        }
        order.push_back(std::move(names[next]));
        names.erase(names.begin() + static_cast<std::ptrdiff_t>(next));
    }
    return order;
}

}  // namespace

bool raw_equal(const DataValue& a, const DataValue& b) {
    if (a.kind() != b.kind()) return false;
    if (const double* x = a.as_number()) {
        const double y = *b.as_number();
        return *x == y || (std::isnan(*x) && std::isnan(y));
    }
    if (const DataList* items = a.as_list()) return rows_equal(*items, *b.as_list());
    if (const DataMap* entries = a.as_map()) {
        const DataMap& other = *b.as_map();
        if (entries->size() != other.size()) return false;
        for (std::size_t i = 0; i < entries->size(); ++i) {
            if ((*entries)[i].key != other[i].key ||
                !raw_equal((*entries)[i].value, other[i].value)) {
                return false;
            }
        }
        return true;
    }
    return a == b;
}

std::vector<StudioOp> diff_docs(const StudioDoc& from, const StudioDoc& to,
                                const EditSchema& schema) {
    std::vector<StudioOp> ops;
    // 1. Pins: first the unpins of pins whose major version changed, then in the new order
    // each pin's setting changes or its new pin. A new pin that needs a re-pinned block thus
    // never stands in the way of that block's unpin.
    std::vector<std::string> repinned;
    for (const BlockPin& pin : to.blocks) {
        const BlockPin* old_pin = pin_of(from, pin.name);
        if (old_pin != nullptr && old_pin->version != pin.version) repinned.push_back(pin.name);
    }
    for (std::string& name : unpin_order(std::move(repinned), schema)) {
        ops.push_back(op::UnpinBlock{std::move(name)});
    }
    for (const BlockPin& pin : to.blocks) {
        const BlockPin* old_pin = pin_of(from, pin.name);
        if (old_pin != nullptr && old_pin->version == pin.version) {
            for (MapChange& change : map_changes(old_pin->settings, pin.settings)) {
                ops.push_back(
                    op::SetBlockSetting{pin.name, std::move(change.key), std::move(change.value)});
            }
            continue;
        }
        ops.push_back(op::PinBlock{pin, std::nullopt});
    }
    // The old entity of each new one. When both lists hold the same ids in the same order (a
    // hand edit that only changes values), position gives it without an index.
    const bool aligned = same_ids(from, to);
    std::vector<const Entity*> old_of(to.entities.size(), nullptr);
    std::unordered_map<std::string_view, const Entity*> new_entities;
    if (aligned) {
        for (std::size_t i = 0; i < to.entities.size(); ++i) old_of[i] = &from.entities[i];
    } else {
        const auto old_entities = entities_by_id(from);
        for (std::size_t i = 0; i < to.entities.size(); ++i) {
            old_of[i] = entity_of(old_entities, to.entities[i]->id);
        }
        new_entities = entities_by_id(to);
    }
    // 2. Added entities.
    for (std::size_t i = 0; i < to.entities.size(); ++i) {
        if (old_of[i] == nullptr) ops.push_back(op::AddEntity{*to.entities[i], std::nullopt});
    }
    // 3. Changed entities; an entity both documents share is unchanged.
    for (std::size_t i = 0; i < to.entities.size(); ++i) {
        if (old_of[i] != nullptr && !old_of[i]->shares(to.entities[i])) {
            entity_changes(**old_of[i], *to.entities[i], ops);
        }
    }
    // 4. Tables.
    op::SetTables tables;
    for (const auto& [name, rows] : to.tables) {
        const auto old_rows = from.tables.find(name);
        if (old_rows == from.tables.end() ||
            (!old_rows->second.shares(rows) && !rows_equal(*old_rows->second, *rows))) {
            tables.tables.emplace(name, *rows);
        }
    }
    for (const auto& [name, rows] : from.tables) {
        if (!to.tables.contains(name)) tables.tables.emplace(name, std::nullopt);
    }
    if (!tables.tables.empty()) ops.push_back(std::move(tables));
    // 5. Removed entities.
    if (!aligned) {
        for (std::string& id : removal_order(from, new_entities))
            ops.push_back(op::RemoveEntity{std::move(id)});
    }
    // 6. Removed pins, each before the removed blocks it needs.
    std::vector<std::string> removed_pins;
    for (const BlockPin& pin : from.blocks) {
        if (pin_of(to, pin.name) == nullptr) removed_pins.push_back(pin.name);
    }
    for (std::string& name : unpin_order(std::move(removed_pins), schema)) {
        ops.push_back(op::UnpinBlock{std::move(name)});
    }
    // 7. Scripts.
    for (const auto& [path, source] : to.scripts) {
        const auto old_source = from.scripts.find(path);
        if (old_source == from.scripts.end() || old_source->second != source) {
            ops.push_back(op::SetScript{path, source});
        }
    }
    for (const auto& [path, source] : from.scripts) {
        if (!to.scripts.contains(path)) ops.push_back(op::SetScript{path, std::nullopt});
    }
    // 8. The name.
    if (from.name != to.name) ops.push_back(op::SetManifest{"name", DataValue(to.name)});
    return ops;
}

}  // namespace morva::studio
