#pragma once
// TOML values that remember how they were written: each value keeps its source text and the
// text around it (its decor), so that an untouched value renders exactly as it was parsed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace toml_edit {

/// The text before and after a piece of TOML; an unset part renders as that context's default.
struct Decor {
    std::optional<std::string> prefix;
    std::optional<std::string> suffix;

    bool operator==(const Decor&) const = default;
};

/// One segment of a key: its decoded name and, when parsed, its spelling in the source.
struct Key {
    std::string name;
    std::optional<std::string> repr;

    /// The spelling to write: the source text, else bare or quoted as the name needs.
    std::string text() const;
};

class Value;
struct InlineEntry;

/// A datetime kept as its source text (offset or local date-time, local date, local time).
struct Datetime {
    std::string text;
};

/// An array value: its elements (each with its own decor), the text after the last element
/// or its comma up to "]", and whether a comma follows the last element.
struct Array {
    std::vector<Value> values;
    std::string trailing;
    bool trailing_comma = false;
};

/// An inline table `{ k = v, ... }`. `dotted` marks a table made by a dotted key inside the
/// braces (`{ a.b = 1 }` holds `a` as a dotted inline table); `preamble` is the text inside the
/// braces of an empty table.
struct InlineTable {
    std::vector<InlineEntry> entries;
    std::string preamble;
    bool dotted = false;

    /// The value under `name`, or null.
    const Value* get(std::string_view name) const;
    Value* get(std::string_view name);
};

/// The kinds of TOML values.
enum class ValueKind { String, Integer, Float, Boolean, Datetime, Array, InlineTable };

/// A TOML value with its source spelling (scalars only) and its decor.
class Value {
  public:
    using Data =
        std::variant<std::string, std::int64_t, double, bool, Datetime, Array, InlineTable>;

    // Defined below `InlineEntry`: building the variant needs every alternative complete.
    Value();
    Value(std::string text);
    Value(const char* text);
    Value(std::int64_t number);
    Value(int number);
    Value(double number);
    Value(bool flag);
    Value(Datetime datetime);
    Value(Array array);
    Value(InlineTable table);

    ValueKind kind() const { return static_cast<ValueKind>(data_.index()); }
    const Data& data() const { return data_; }
    Data& data() { return data_; }

    const std::string* as_string() const { return std::get_if<std::string>(&data_); }
    const std::int64_t* as_integer() const { return std::get_if<std::int64_t>(&data_); }
    const double* as_float() const { return std::get_if<double>(&data_); }
    const bool* as_bool() const { return std::get_if<bool>(&data_); }
    const Datetime* as_datetime() const { return std::get_if<Datetime>(&data_); }
    const Array* as_array() const { return std::get_if<Array>(&data_); }
    Array* as_array() { return std::get_if<Array>(&data_); }
    const InlineTable* as_inline_table() const { return std::get_if<InlineTable>(&data_); }
    InlineTable* as_inline_table() { return std::get_if<InlineTable>(&data_); }

    /// The source spelling of a scalar; unset for values made in memory and for containers.
    const std::optional<std::string>& repr() const { return repr_; }
    void set_repr(std::optional<std::string> repr) { repr_ = std::move(repr); }

    const Decor& decor() const { return decor_; }
    Decor& decor() { return decor_; }

    /// Takes `other`'s content and spelling but keeps this value's decor, so that the spacing
    /// and a trailing comment around a changed value survive.
    void replace_keeping_decor(Value other);

  private:
    Data data_;
    std::optional<std::string> repr_;
    Decor decor_;
};

/// One `key = value` of an inline table. `key_text` is the source text from after "{" or ","
/// up to "=" (spacing and the whole dotted key as written); `order` keeps the written order of
/// entries split over dotted tables.
struct InlineEntry {
    Key key;
    Value value;
    std::optional<std::string> key_text;
    std::optional<std::size_t> order;
};

inline Value::Value() : data_(std::string()) {}
inline Value::Value(std::string text) : data_(std::move(text)) {}
inline Value::Value(const char* text) : data_(std::string(text)) {}
inline Value::Value(std::int64_t number) : data_(number) {}
inline Value::Value(int number) : data_(static_cast<std::int64_t>(number)) {}
inline Value::Value(double number) : data_(number) {}
inline Value::Value(bool flag) : data_(flag) {}
inline Value::Value(Datetime datetime) : data_(std::move(datetime)) {}
inline Value::Value(Array array) : data_(std::move(array)) {}
inline Value::Value(InlineTable table) : data_(std::move(table)) {}

/// The text a scalar value renders as: its source spelling, else the default spelling.
std::string scalar_text(const Value& value);

}  // namespace toml_edit
