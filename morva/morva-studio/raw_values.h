#pragma once
// The values of edits: before an edit stores a component table, a block setting or a table
// row, each value is coerced into its field's type and written back in a normal form, keeping
// the form the editor chose where the typed value cannot hold it (entity ids, rotations given
// as angles). Refusals are `Issue`s at the value's path ("{entity}.{component}.{field}",
// "blocks.{block}.{setting}", "{table}[{row}].{column}"); the coercion's repairs (a clamped
// number, a cut text or list) are stored without a word, as a hand-written file's would load.

#include <expected>
#include <string_view>
#include <vector>

#include "dravo/dravo-studio/doc/doc.h"
#include "morva/morva-schema/coerce_dynamic.h"
#include "morva/morva-schema/value.h"
#include "morva/morva-studio/edit_schema.h"

namespace morva::studio {

using dravo::studio::DataValue;
using dravo::studio::StudioDoc;

/// Resolves entity ids of a document to 1 plus the position of the first entity so named.
class DocEntityResolver final : public schema::EntityResolver {
  public:
    explicit DocEntityResolver(const StudioDoc& doc) : doc_(doc) {}
    std::optional<std::uint32_t> resolve(std::string_view reference) const override;

  private:
    const StudioDoc& doc_;
};

/// One field's value, coerced and written back.
std::expected<DataValue, Issue> convert_field_value(const DataValue& value, const FieldDef& field,
                                                    std::string_view path,
                                                    const schema::EntityResolver& resolver);

/// A table of fields (a map; null counts as empty): unknown and repeated keys are refused,
/// every value converted, the given order kept.
std::expected<DataValue, Issue> convert_field_table(const DataValue& value,
                                                    const std::vector<FieldDef>& fields,
                                                    std::string_view path,
                                                    const schema::EntityResolver& resolver);

/// An entity's components: unknown and repeated component names are refused, each table
/// converted against its kind's fields, the given order kept.
std::expected<std::vector<dravo::package::SceneComponent>, Issue> convert_components(
    const std::vector<dravo::package::SceneComponent>& components, const EditSchema& schema,
    std::string_view prefix, const schema::EntityResolver& resolver);

/// A typed value written back as a studio value, guided by the type and the value as given.
DataValue value_to_raw(const schema::Value& typed, const schema::FieldType& type,
                       const DataValue& given);

/// A 32-bit float as the 64-bit float its shortest text reads as (0.1f → 0.1).
double widen_f32(float value);

}  // namespace morva::studio
