/*
 * Follows field types down through lists and records to the places that hold entity ids, then asks
 * whether a value there names a given id, or builds a copy that names another. The type decides
 * where to look, and a value of another shape than its type is taken to name nothing.
 * find_reference stops at the first hit to report its path, while rewrite_references goes through
 * the whole document and replaces only the entities it changes.
 */
#include "morva/morva-studio/references.h"

#include <fmt/format.h>

namespace morva::studio {
namespace {

using dravo::package::DataEntry;
using dravo::package::DataList;
using dravo::package::DataMap;
using dravo::studio::DataValue;

// Null means that no such field is declared. The pointer refers into `fields`, so it lasts only
// while that vector stays unchanged.
const FieldDef* field_named(const std::vector<FieldDef>& fields, std::string_view name) {
    for (const FieldDef& field : fields) {
        if (field.name == name) return &field;
    }
    return nullptr;
}

// Calls `visit(entry, field type)` for every reference field of a component table.
template <class Table, class Visit>
void each_reference_field(Table& table, const std::vector<FieldDef>& fields, Visit visit) {
    for (auto& entry : table) {
        const FieldDef* field = field_named(fields, entry.key);
        if (field != nullptr && holds_entity(field->type)) {
            // A `visit` that returns true ends the walk, which is how find_reference stops at its
            // first hit.
            if (visit(entry, field->type)) return;
        }
    }
}

}  // namespace

bool holds_entity(const schema::FieldType& type) {
    if (type.kind() == schema::TypeKind::Entity) return true;
    if (const schema::ListType* list = type.as_list()) return holds_entity(list->element());
    if (const schema::RecordType* record = type.as_record()) {
        for (const FieldDef& field : record->fields) {
            if (holds_entity(field.type)) return true;
        }
    }
    return false;
}

bool mentions_id(const DataValue& value, const schema::FieldType& type, std::string_view id) {
    if (type.kind() == schema::TypeKind::Entity) {
        const std::string* text = value.as_string();
        // A null, a number or another value without text leaves the place naming nothing.
        return text != nullptr && *text == id;
    }
    if (const schema::ListType* list = type.as_list()) {
        const DataList* items = value.as_list();
        if (items == nullptr) return false;
        for (const DataValue& item : *items) {
            if (mentions_id(item, list->element(), id)) return true;
        }
        return false;
    }
    if (const schema::RecordType* record = type.as_record()) {
        const DataMap* entries = value.as_map();
        if (entries == nullptr) return false;
        for (const DataEntry& entry : *entries) {
            // A key the record does not declare has no type to follow, so it is passed over even
            // if its text equals the id.
            const FieldDef* field = field_named(record->fields, entry.key);
            if (field != nullptr && mentions_id(entry.value, field->type, id)) return true;
        }
    }
    return false;
}

DataValue replace_id(const DataValue& value, const schema::FieldType& type, std::string_view from,
                     std::string_view to) {
    if (type.kind() == schema::TypeKind::Entity) {
        const std::string* text = value.as_string();
        // Only a whole text is replaced: renaming "a" leaves "ab" as it is.
        return text != nullptr && *text == from ? DataValue(std::string(to)) : value;
    }
    if (const schema::ListType* list = type.as_list()) {
        const DataList* items = value.as_list();
        if (items == nullptr) return value;
        DataList out;
        out.reserve(items->size());
        for (const DataValue& item : *items)
            out.push_back(replace_id(item, list->element(), from, to));
        return DataValue(std::move(out));
    }
    if (const schema::RecordType* record = type.as_record()) {
        const DataMap* entries = value.as_map();
        if (entries == nullptr) return value;
        DataMap out;
        out.reserve(entries->size());
        for (const DataEntry& entry : *entries) {
            // An undeclared key keeps its value, so the copy has the same keys in the same order
            // as the original.
            const FieldDef* field = field_named(record->fields, entry.key);
            out.push_back(
                {entry.key, field ? replace_id(entry.value, field->type, from, to) : entry.value});
        }
        return DataValue(std::move(out));
    }
    return value;
}

std::optional<std::string> find_reference(const dravo::studio::StudioDoc& doc,
                                          const EditSchema& schema, std::string_view id) {
    for (const auto& entity : doc.entities) {
        for (const auto& component : entity->components) {
            const auto kind = schema.kinds.find(component.name);
            const DataMap* table = component.value.as_map();
            if (kind == schema.kinds.end() || table == nullptr) continue;
            std::optional<std::string> found;
            each_reference_field(
                *table, kind->second, [&](const DataEntry& entry, const schema::FieldType& type) {
                    if (!mentions_id(entry.value, type, id)) return false;
                    // The path ends at the table's entry, however deep the id sits: a hit inside
                    // nested lists under `targets` still gives "d.Link.targets".
                    found = fmt::format("{}.{}.{}", entity->id, component.name, entry.key);
                    return true;
                });
            if (found) return found;
        }
    }
    return std::nullopt;
}

void rewrite_references(dravo::studio::StudioDoc& doc, const EditSchema& schema,
                        std::string_view from, std::string_view to) {
    for (auto& shared : doc.entities) {
        // Stays empty until a reference to `from` turns up, so untouched entities are not replaced
        // and remain shared with other holders.
        std::optional<dravo::studio::StudioEntity> changed;
        for (std::size_t c = 0; c < shared->components.size(); ++c) {
            const auto& component = shared->components[c];
            const auto kind = schema.kinds.find(component.name);
            const DataMap* table = component.value.as_map();
            if (kind == schema.kinds.end() || table == nullptr) continue;
            for (std::size_t e = 0; e < table->size(); ++e) {
                const DataEntry& entry = (*table)[e];
                const FieldDef* field = field_named(kind->second, entry.key);
                if (field == nullptr || !holds_entity(field->type) ||
                    !mentions_id(entry.value, field->type, from)) {
                    continue;
                }
                // Copied at the first hit only; later hits write into the same copy. `table` and
                // `entry` still point into the old entity, and `c` and `e` find the same places in
                // the copy because no entry is added or removed.
                if (!changed) changed = *shared;
                (*changed->components[c].value.as_map())[e].value =
                    replace_id(entry.value, field->type, from, to);
            }
        }
        // Replaced only after both loops, since they read through `shared` until then and an
        // earlier swap could free the table being walked.
        if (changed)
            shared = dravo::studio::Shared<dravo::studio::StudioEntity>(std::move(*changed));
    }
}

}  // namespace morva::studio
