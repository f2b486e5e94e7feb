// The entity kinds of `apply_op`: add_entity, remove_entity, set_field, add_component,
// remove_component, rename and set_folder.

#include <fmt/format.h>

#include "morva/morva-rotation/rotation.h"
#include "morva/morva-studio/edit_kinds.h"
#include "morva/morva-studio/raw_values.h"
#include "morva/morva-studio/references.h"

namespace morva::studio::detail {
namespace {

using dravo::package::DataEntry;
using dravo::package::DataList;
using dravo::package::DataMap;
using dravo::package::SceneComponent;
using dravo::studio::Shared;
using dravo::studio::StudioEntity;

// Turns a missing entity into a refusal at its id. The position given is good until an entity is
// inserted or erased.
std::expected<std::size_t, Issue> find(const StudioDoc& doc, const std::string& id) {
    if (auto found = dravo::studio::find_entity(doc, id)) return *found;
    return refuse(id, fmt::format("no entity \"{}\"", id));
}

std::optional<std::size_t> component_position(const StudioEntity& entity, std::string_view name) {
    for (std::size_t i = 0; i < entity.components.size(); ++i) {
        if (entity.components[i].name == name) return i;
    }
    return std::nullopt;
}

std::string component_path(const std::string& id, const std::string& component) {
    return fmt::format("{}.{}", id, component);
}

// The position of the entity's component, or the refusal that the entity has none.
std::expected<std::size_t, Issue> held_component(const StudioEntity& entity,
                                                 const std::string& component) {
    if (auto found = component_position(entity, component)) return *found;
    return refuse(component_path(entity.id, component),
                  fmt::format("\"{}\" has no {}", entity.id, component));
}

// The heading rewrite: a yaw given for a Transform that holds a "rotation" entry becomes a
// rotation edit of pitch, yaw and roll, so that the stored rotation keeps its pitch and roll.
std::optional<op::SetField> heading_rewrite(const StudioDoc& doc, const op::SetField& edit) {
    // An edit that clears the yaw has no value and is not rewritten; it goes on as a plain field
    // edit, as does a yaw that is not a number.
    if (edit.component != "Transform" || edit.field != "yaw" || !edit.value) return std::nullopt;
    const double* yaw = edit.value->as_number();
    if (yaw == nullptr) return std::nullopt;
    const auto index = dravo::studio::find_entity(doc, edit.id);
    if (!index) return std::nullopt;
    const StudioEntity& entity = *doc.entities[*index];
    const auto component = component_position(entity, "Transform");
    if (!component) return std::nullopt;
    const DataMap* table = entity.components[*component].value.as_map();
    if (table == nullptr || table->empty()) return std::nullopt;
    // Without a stored rotation there is no pitch or roll to keep, so the yaw stays an ordinary
    // field.
    const DataValue* rotation = entity.components[*component].value.find("rotation");
    if (rotation == nullptr) return std::nullopt;
    // This value stands when the stored rotation does not coerce, so an unreadable rotation does
    // not refuse the edit but is replaced.
    rotation::Quat current{0, 0, 0, 1};
    const schema::NoLookupResolver none;
    auto coerced = schema::coerce_dynamic(*rotation, schema::FieldType::rotation(), "", none);
    if (coerced && coerced->value.as_rotation()) current = *coerced->value.as_rotation();
    const rotation::Euler angles =
        rotation::rotation_to_euler(rotation::rotation_with_yaw(current, static_cast<float>(*yaw)));
    // The whole "rotation" entry is replaced, so all three angles must be written, each read back
    // from the turned rotation.
    DataMap value{{"pitch", widen_f32(angles.pitch)},
                  {"yaw", widen_f32(angles.yaw)},
                  {"roll", widen_f32(angles.roll)}};
    return op::SetField{edit.id, "Transform", "rotation", DataValue(std::move(value))};
}

}  // namespace

KindOutcome apply_kind(StudioDoc& doc, const op::AddEntity& edit, const EditSchema& schema) {
    const std::string& id = edit.entity.id;
    if (auto bad = check_entity_id(id)) return std::unexpected(std::move(*bad));
    if (dravo::studio::find_entity(doc, id))
        return refuse(id, fmt::format("id \"{}\" is taken", id));
    // The entity goes in first, so that its own id resolves while its components convert.
    const std::size_t at = insert_position(edit.at, doc.entities.size());
    doc.entities.insert(doc.entities.begin() + static_cast<std::ptrdiff_t>(at),
                        Shared<StudioEntity>(StudioEntity{id, edit.entity.folder, {}}));
    auto components =
        convert_components(edit.entity.components, schema, id, DocEntityResolver(doc));
    // A refusal here returns with the placeholder still in `doc`, so the caller must pass a copy
    // it can drop.
    if (!components) return std::unexpected(std::move(components.error()));
    StudioEntity stored{id, edit.entity.folder, std::move(*components)};
    doc.entities[at] = Shared<StudioEntity>(stored);
    // The recorded edit holds the converted components and the position really used: with three
    // entities and no position given, or 7 given, it records 3.
    return KindResult{op::AddEntity{std::move(stored), at}, op::RemoveEntity{id}};
}

KindOutcome apply_kind(StudioDoc& doc, const op::RemoveEntity& edit, const EditSchema& schema) {
    auto index = find(doc, edit.id);
    if (!index) return std::unexpected(std::move(index.error()));
    // The reference check comes before any change. The refusal is placed at the referrer, not at
    // the entity to be removed, so that it points to what has to change first.
    if (auto referrer = find_reference(doc, schema, edit.id)) {
        return refuse(*referrer, fmt::format("refers to \"{}\"", edit.id));
    }
    // Copied out before the erase, since the inverse needs the full entity and its old position to
    // put it back.
    StudioEntity removed = *doc.entities[*index];
    doc.entities.erase(doc.entities.begin() + static_cast<std::ptrdiff_t>(*index));
    return KindResult{op::RemoveEntity{edit.id}, op::AddEntity{std::move(removed), *index}};
}

KindOutcome apply_kind(StudioDoc& doc, const op::SetField& given, const EditSchema& schema) {
    const std::optional<op::SetField> rewritten = heading_rewrite(doc, given);
    // From here on the rewritten edit counts. A yaw set on a Transform with a rotation is thus
    // checked, recorded and undone as a "rotation" edit, and its inverse brings back the whole
    // former rotation. `edit` may refer into `rewritten`, which must live as long.
    const op::SetField& edit = rewritten ? *rewritten : given;
    const std::string path = fmt::format("{}.{}.{}", edit.id, edit.component, edit.field);
    // The schema and the value are checked before the entity is looked up, so an unknown component
    // is reported even when the id does not exist either.
    const auto kind = schema.kinds.find(edit.component);
    if (kind == schema.kinds.end()) {
        return refuse(path, fmt::format("unknown component \"{}\"", edit.component));
    }
    const FieldDef* field = nullptr;
    for (const FieldDef& def : kind->second) {
        if (def.name == edit.field) {
            field = &def;
            break;
        }
    }
    if (field == nullptr) return refuse(path, fmt::format("unknown field \"{}\"", edit.field));
    std::optional<DataValue> value;
    // No value means that the field is to be cleared: `value` stays empty and the entry is erased
    // below without a new one.
    if (edit.value) {
        auto converted = convert_field_value(*edit.value, *field, path, DocEntityResolver(doc));
        if (!converted) return std::unexpected(std::move(converted.error()));
        value = std::move(*converted);
    }
    auto index = find(doc, edit.id);
    if (!index) return std::unexpected(std::move(index.error()));
    // The change is made on a copy, which then goes into the document under a new Shared. Another
    // document that shares the old entity keeps it as it was, and `diff_docs` no longer takes the
    // two for the same.
    StudioEntity entity = *doc.entities[*index];
    const auto component = held_component(entity, edit.component);
    if (!component) return std::unexpected(std::move(component.error()));
    DataValue& stored = entity.components[*component].value;
    // A component may be stored as null; it becomes an empty map here so that it can take its
    // first field.
    if (stored.is_null()) stored = DataValue(DataMap{});
    DataMap* table = stored.as_map();
    if (table == nullptr) {
        return refuse(component_path(edit.id, edit.component), "expected a table of fields");
    }
    std::optional<DataValue> former;
    // The old entry is erased and the new one appended, so a field that is set moves to the end:
    // setting a in {a, b} gives {b, a}. `former` stays empty when the field was absent, and the
    // inverse then clears it again.
    for (auto it = table->begin(); it != table->end(); ++it) {
        if (it->key == edit.field) {
            former = std::move(it->value);
            table->erase(it);
            break;
        }
    }
    // Copied, because `value` is still needed for the recorded edit.
    if (value) table->push_back(DataEntry{edit.field, *value});
    doc.entities[*index] = Shared<StudioEntity>(std::move(entity));
    return KindResult{op::SetField{edit.id, edit.component, edit.field, std::move(value)},
                      op::SetField{edit.id, edit.component, edit.field, std::move(former)}};
}

KindOutcome apply_kind(StudioDoc& doc, const op::AddComponent& edit, const EditSchema& schema) {
    auto index = find(doc, edit.id);
    if (!index) return std::unexpected(std::move(index.error()));
    StudioEntity entity = *doc.entities[*index];
    // An entity holds one component of a name, which lets the other edits address a component by
    // name alone.
    if (component_position(entity, edit.component)) {
        return refuse(component_path(edit.id, edit.component),
                      fmt::format("\"{}\" already has {}", edit.id, edit.component));
    }
    auto converted = convert_components({SceneComponent{edit.component, edit.values}}, schema,
                                        edit.id, DocEntityResolver(doc));
    if (!converted) return std::unexpected(std::move(converted.error()));
    const std::size_t at = insert_position(edit.at, entity.components.size());
    // Taken before the next statement moves the converted component into the entity; the recorded
    // edit needs these values too.
    DataValue values = converted->front().value;
    entity.components.insert(entity.components.begin() + static_cast<std::ptrdiff_t>(at),
                             std::move(converted->front()));
    doc.entities[*index] = Shared<StudioEntity>(std::move(entity));
    return KindResult{op::AddComponent{edit.id, edit.component, std::move(values), at},
                      op::RemoveComponent{edit.id, edit.component}};
}

// The schema is not consulted, so a component whose kind it does not know can still be removed.
KindOutcome apply_kind(StudioDoc& doc, const op::RemoveComponent& edit, const EditSchema&) {
    auto index = find(doc, edit.id);
    if (!index) return std::unexpected(std::move(index.error()));
    StudioEntity entity = *doc.entities[*index];
    const auto component = held_component(entity, edit.component);
    if (!component) return std::unexpected(std::move(component.error()));
    // Moved out of the local copy before the erase. Together with the old position it lets the
    // inverse restore the component in its place.
    DataValue removed = std::move(entity.components[*component].value);
    entity.components.erase(entity.components.begin() + static_cast<std::ptrdiff_t>(*component));
    doc.entities[*index] = Shared<StudioEntity>(std::move(entity));
    return KindResult{op::RemoveComponent{edit.id, edit.component},
                      op::AddComponent{edit.id, edit.component, std::move(removed), *component}};
}

KindOutcome apply_kind(StudioDoc& doc, const op::Rename& edit, const EditSchema& schema) {
    auto index = find(doc, edit.id);
    if (!index) return std::unexpected(std::move(index.error()));
    if (auto bad = check_entity_id(edit.new_id)) return std::unexpected(std::move(*bad));
    // The entity itself is still listed under its old id, so renaming it to the id it already has
    // is refused as taken.
    if (dravo::studio::find_entity(doc, edit.new_id)) {
        return refuse(edit.new_id, fmt::format("id \"{}\" is taken", edit.new_id));
    }
    StudioEntity entity = *doc.entities[*index];
    entity.id = edit.new_id;
    // The renamed entity must be stored before the references are rewritten. Stored afterwards,
    // this earlier copy would overwrite changes the rewrite made to the entity's own components.
    doc.entities[*index] = Shared<StudioEntity>(std::move(entity));
    rewrite_references(doc, schema, edit.id, edit.new_id);
    return KindResult{op::Rename{edit.id, edit.new_id}, op::Rename{edit.new_id, edit.id}};
}

KindOutcome apply_kind(StudioDoc& doc, const op::SetFolder& edit, const EditSchema&) {
    auto index = find(doc, edit.id);
    if (!index) return std::unexpected(std::move(index.error()));
    StudioEntity entity = *doc.entities[*index];
    // The former folder is taken before the new one is assigned. Either may be unset, so an edit
    // without a folder clears it and the inverse can do the same.
    std::optional<std::string> former = std::move(entity.folder);
    entity.folder = edit.folder;
    doc.entities[*index] = Shared<StudioEntity>(std::move(entity));
    return KindResult{op::SetFolder{edit.id, edit.folder},
                      op::SetFolder{edit.id, std::move(former)}};
}

}  // namespace morva::studio::detail
