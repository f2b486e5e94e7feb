#pragma once
// DataValue: the untyped value of the game package (manifest settings, table rows, scene
// component values, map documents), read from TOML or JSON. A map is an ordered list of
// entries, not a hash table: maps read from text hold each key once, in byte order of keys.

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace dravo::package {

class DataValue;
struct DataEntry;

/// The elements of a list value, in order.
using DataList = std::vector<DataValue>;
/// The entries of a map value, in stored order.
using DataMap = std::vector<DataEntry>;

/// The kinds of a value; the numbers are the ones value nodes carry.
enum class DataKind : std::uint8_t {
    Null = 0,
    Bool = 1,
    Number = 2,
    String = 3,
    List = 4,
    Map = 5
};

/// One untyped value; it owns all of its children.
class DataValue {
  public:
    // The constructors need `DataEntry` complete, so they are defined below it.
    /// The null value.
    DataValue();
    DataValue(bool value);
    DataValue(double value);
    template <std::integral T>
    requires(!std::same_as<T, bool>) DataValue(T value);
    DataValue(std::string value);
    DataValue(std::string_view value);
    DataValue(const char* value);
    DataValue(DataList value);
    DataValue(DataMap value);
    DataValue(const DataValue& other);
    DataValue(DataValue&& other) noexcept;
    DataValue& operator=(const DataValue& other);
    DataValue& operator=(DataValue&& other) noexcept;
    ~DataValue();

    /// The kind of the value.
    DataKind kind() const { return static_cast<DataKind>(value_.index()); }
    bool is_null() const { return kind() == DataKind::Null; }

    /// The scalar or children when the value is of that kind, else null.
    const bool* as_bool() const { return std::get_if<bool>(&value_); }
    const double* as_number() const { return std::get_if<double>(&value_); }
    const std::string* as_string() const { return std::get_if<std::string>(&value_); }
    const DataList* as_list() const { return std::get_if<DataList>(&value_); }
    const DataMap* as_map() const { return std::get_if<DataMap>(&value_); }
    std::string* as_string() { return std::get_if<std::string>(&value_); }
    DataList* as_list() { return std::get_if<DataList>(&value_); }
    DataMap* as_map() { return std::get_if<DataMap>(&value_); }

    /// The value of the first entry whose key equals `key` byte for byte; null when this is
    /// not a map or has no such entry.
    const DataValue* find(std::string_view key) const;

    /// Same kind and content: numbers as floats (so NaN never equals), maps entry by entry
    /// in order.
    bool operator==(const DataValue& other) const;

  private:
    std::variant<std::monostate, bool, double, std::string, DataList, DataMap> value_;
};

/// One entry of a map value.
struct DataEntry {
    std::string key;
    DataValue value;

    bool operator==(const DataEntry&) const = default;
};

inline DataValue::DataValue() = default;
inline DataValue::DataValue(bool value) : value_(value) {}
inline DataValue::DataValue(double value) : value_(value) {}
template <std::integral T>
requires(!std::same_as<T, bool>) DataValue::DataValue(T value) : value_(static_cast<double>(value)) {}
inline DataValue::DataValue(std::string value) : value_(std::move(value)) {}
inline DataValue::DataValue(std::string_view value) : value_(std::string(value)) {}
inline DataValue::DataValue(const char* value) : value_(std::string(value)) {}
inline DataValue::DataValue(DataList value) : value_(std::move(value)) {}
inline DataValue::DataValue(DataMap value) : value_(std::move(value)) {}
inline DataValue::DataValue(const DataValue& other) = default;
inline DataValue::DataValue(DataValue&& other) noexcept = default;
inline DataValue& DataValue::operator=(const DataValue& other) = default;
inline DataValue& DataValue::operator=(DataValue&& other) noexcept = default;
inline DataValue::~DataValue() = default;

/// Whether two values have the same kind and content (the same as `a == b`).
bool data_value_equals(const DataValue& a, const DataValue& b);

/// A deep copy of a list of values (kinds and order kept).
DataList copy_data_value_list(const DataList& values);

/// Sorts map entries by key bytes, keeping the order of equal keys.
void sort_entries_by_key(DataMap& entries);

/// The name of a kind, for messages ("null", "bool", "number", "string", "list", "map").
std::string_view data_kind_name(DataKind kind);

}  // namespace dravo::package
