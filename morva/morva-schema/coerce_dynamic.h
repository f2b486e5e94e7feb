#pragma once
// Coercion of untyped package data (manifest settings, scene values, studio edits, colour texts)
// into typed values. Repairs (clamps, cut texts and lists) are reported as warnings; a value that
// cannot be brought into its type is one error. Every warning and error carries the path of the
// place it concerns: "tags[2]" for a list item, "parent.field" for a record field.

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/values/data_value.h"
#include "dravo/dravo-package/issue.h"
#include "morva/morva-schema/field_type.h"
#include "morva/morva-schema/value.h"

namespace morva::schema {

/// Maps an entity reference text to a script id, for `Entity` fields.
class EntityResolver {
  public:
    virtual ~EntityResolver() = default;
    /// The script id the text names, or none.
    virtual std::optional<std::uint32_t> resolve(std::string_view reference) const = 0;
};

/// The resolver for places where entity references cannot occur: it knows no entity.
class NoLookupResolver final : public EntityResolver {
  public:
    std::optional<std::uint32_t> resolve(std::string_view) const override { return std::nullopt; }
};

/// A resolver over a map from entity names to script ids.
class NameResolver final : public EntityResolver {
  public:
    explicit NameResolver(const std::map<std::string, std::uint32_t, std::less<>>& names)
        : names_(names) {}
    std::optional<std::uint32_t> resolve(std::string_view reference) const override;

  private:
    const std::map<std::string, std::uint32_t, std::less<>>& names_;
};

/// A coerced value with the warnings of the repairs made, in order.
struct Coerced {
    Value value;
    dravo::package::Issues warnings;
};

/// Coerced field values in field order, with the warnings.
struct CoercedFields {
    ValueList values;
    dravo::package::Issues warnings;
};

/// One untyped value as a value of the type, at `path`; the first error ends the call.
std::expected<Coerced, dravo::package::Issue> coerce_dynamic(const dravo::package::DataValue& data,
                                                             const FieldType& type,
                                                             std::string_view path,
                                                             const EntityResolver& resolver);

/// A map of named values against field definitions: values in field order (defaults for the
/// missing ones) with warnings, or every error found (unknown and duplicate keys first).
std::expected<CoercedFields, dravo::package::Issues> coerce_fields(
    const dravo::package::DataValue& data, const std::vector<FieldDef>& fields,
    std::string_view path, const EntityResolver& resolver);

/// A "#rrggbb" text as linear colour channels; none for any other text.
std::optional<Rgb> color_from_hex(std::string_view text);

/// The text that messages print after "got " for untyped data ("null", "boolean", "number",
/// "string", "list", "map").
std::string_view data_kind_text(const dravo::package::DataValue& data);

}  // namespace morva::schema
