#pragma once
// Entity references inside component tables: a reference field is an entry of a component's
// table whose key names a field of the component's kind whose type holds an entity (an Entity
// field, or a list or record that holds one at any depth). The check of a removal finds the
// first such value that names an id; a rename rewrites every such value.

#include <optional>
#include <string>
#include <string_view>

#include "dravo/dravo-studio/doc/doc.h"
#include "morva/morva-studio/edit_schema.h"

namespace morva::studio {

/// Whether values of the type can hold an entity id.
bool holds_entity(const schema::FieldType& type);

/// Whether a value of the type names the id (a text of an Entity place, inside lists and
/// record fields at any depth).
bool mentions_id(const dravo::studio::DataValue& value, const schema::FieldType& type,
                 std::string_view id);

/// A copy of the value with every Entity place that names `from` naming `to`.
dravo::studio::DataValue replace_id(const dravo::studio::DataValue& value,
                                    const schema::FieldType& type, std::string_view from,
                                    std::string_view to);

/// The path "{entity}.{component}.{field}" of the first reference field of the document, in
/// entity, component and entry order, whose value names the id; none when nothing does.
std::optional<std::string> find_reference(const dravo::studio::StudioDoc& doc,
                                          const EditSchema& schema, std::string_view id);

/// Rewrites every reference to `from` in the document to name `to`.
void rewrite_references(dravo::studio::StudioDoc& doc, const EditSchema& schema,
                        std::string_view from, std::string_view to);

}  // namespace morva::studio
