#pragma once
// The strict JSON reader of the platform's answers. A record is described by its fields in
// declaration order; the reader accepts it as an object keyed by the field keys or as an array
// of the fields in that order, refuses repeated keys, keeps integers apart from fractions,
// checks every range and allows nothing but whitespace around the one value. The text is first
// checked by the shared JSON reader (UTF-8, at most 127 levels of arrays and objects; its texts
// with their place). Unknown keys are skipped with their values without being kept.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dravo::platform_api {

struct RecordSpec;

/// What a field's value must be.
/// `F64` takes any JSON number, integer or with a fraction; `Time` a point in time, either
/// an `I64` count or a text the platform wrote; `RecordList` is an array of nested records.
enum class FieldType : std::uint8_t {
    Text,
    U32,
    U64,
    I64,
    Time,
    F64,
    Bool,
    TextList,
    Record,
    RecordList
};

/// What an absent field means.
enum class Presence : std::uint8_t {
    Required,  ///< the key must be there and not null
    NoValue,   ///< absent or null: no value; in the array form its element must be there
    Default,   ///< absent: the record's default; null only when `nullable`
};

/// One field of a record.
struct FieldSpec {
    std::string_view key;
    FieldType type = FieldType::Text;
    Presence presence = Presence::Required;
    bool nullable = false;               ///< null is a value (no value) for this field
    const RecordSpec* record = nullptr;  ///< the nested record of a `Record` or `RecordList` field
};

/// A record: its name in failures ("Game") and its fields in declaration order.
struct RecordSpec {
    std::string_view name;
    std::span<const FieldSpec> fields;
};

struct RecordValue;

/// One decoded field: absent or null (monostate), or its value.
using FieldValue =
    std::variant<std::monostate, std::string, std::uint64_t, std::int64_t, double, bool,
                 std::vector<std::string>, std::unique_ptr<RecordValue>, std::vector<RecordValue>>;

/// A decoded record: one value per field, in declaration order.
struct RecordValue {
    std::vector<FieldValue> fields;
};

/// Reads `json` as one `spec` record. The failure names the field or the record.
std::expected<RecordValue, std::string> read_record(std::string_view json, const RecordSpec& spec);

/// Reads `json` as an array whose elements are each one `spec` record.
std::expected<std::vector<RecordValue>, std::string> read_record_list(std::string_view json,
                                                                      const RecordSpec& spec);

/// Reads `json` as an array of strings.
std::expected<std::vector<std::string>, std::string> read_text_list(std::string_view json);

/// The text of field `index`, which must be set.
std::string take_text(RecordValue& value, std::size_t index);
/// The text of field `index`, or none.
std::optional<std::string> take_optional_text(RecordValue& value, std::size_t index);
/// The unsigned number of field `index`, or `fallback` when absent.
std::uint64_t take_unsigned(const RecordValue& value, std::size_t index,
                            std::uint64_t fallback = 0);
/// The unsigned number of field `index`, or none.
std::optional<std::uint64_t> take_optional_unsigned(const RecordValue& value, std::size_t index);
/// The signed number of field `index`, or `fallback` when absent.
std::int64_t take_signed(const RecordValue& value, std::size_t index, std::int64_t fallback = 0);
/// The signed number of field `index`, or none.
std::optional<std::int64_t> take_optional_signed(const RecordValue& value, std::size_t index);
/// The time of field `index` (a `Time` field, which must be set): its count or its text.
std::variant<std::int64_t, std::string> take_time(RecordValue& value, std::size_t index);
/// The boolean of field `index`, or `fallback` when absent.
bool take_bool(const RecordValue& value, std::size_t index, bool fallback = false);
/// The text list of field `index`, or an empty list when absent.
std::vector<std::string> take_text_list(RecordValue& value, std::size_t index);
/// The nested record of field `index`, or none.
std::unique_ptr<RecordValue> take_record(RecordValue& value, std::size_t index);
/// The number of field `index`, or `fallback` when absent.
double take_number(const RecordValue& value, std::size_t index, double fallback = 0);
/// The nested records of field `index`, or an empty list when absent.
std::vector<RecordValue> take_record_list(RecordValue& value, std::size_t index);

}  // namespace dravo::platform_api
