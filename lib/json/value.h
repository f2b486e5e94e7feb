#pragma once
// json::Value: one JSON value as the reader found it. Integers stay apart from floats (a
// negative integer is `Int`, any other integer `Uint`, a number with a fraction or an exponent
// `Float`), an object keeps every member in text order, repeated keys included, and every value
// knows where in the text it began and ended, so that record readers can report positions.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace json {

/// A place in the text: the line (from 1) and the bytes read on that line (0 before the first).
struct Position {
    std::uint32_t line = 1;
    std::uint32_t column = 0;

    bool operator==(const Position&) const = default;
};

/// The kinds of a value.
enum class Kind : std::uint8_t { Null, Bool, Int, Uint, Float, String, Array, Object };

class Value;
struct Member;

/// The elements of an array, in order.
using Array = std::vector<Value>;
/// The members of an object, in text order; a key may occur more than once.
using Object = std::vector<Member>;

/// One JSON value with the span of text it came from.
class Value {
  public:
    Value();
    Value(bool value);
    Value(std::int64_t value);
    Value(std::uint64_t value);
    Value(double value);
    Value(std::string value);
    Value(Array value);
    Value(Object value);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool is_null() const { return kind() == Kind::Null; }

    /// The content when the value is of that kind, else null.
    const bool* as_bool() const { return std::get_if<bool>(&value_); }
    const std::int64_t* as_int() const { return std::get_if<std::int64_t>(&value_); }
    const std::uint64_t* as_uint() const { return std::get_if<std::uint64_t>(&value_); }
    const double* as_float() const { return std::get_if<double>(&value_); }
    const std::string* as_string() const { return std::get_if<std::string>(&value_); }
    const Array* as_array() const { return std::get_if<Array>(&value_); }
    const Object* as_object() const { return std::get_if<Object>(&value_); }
    Array* as_array() { return std::get_if<Array>(&value_); }
    Object* as_object() { return std::get_if<Object>(&value_); }

    /// Any number as a 64-bit float (integers to the nearest one); false for other kinds.
    bool number(double& out) const;

    /// Where the value's first byte is, and the place just after its last byte.
    Position begin;
    Position end;

  private:
    std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string, Array,
                 Object>
        value_;
};

/// One member of an object.
struct Member {
    std::string key;
    /// The place just after the key's closing quote.
    Position key_end;
    Value value;
};

/// The first member named `key`, or null (also when `value` is not an object).
const Value* find_member(const Value& value, std::string_view key);

}  // namespace json
