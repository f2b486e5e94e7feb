/*
 * Builds, copies and reads JSON values. Each constructor fills one alternative of the variant, and
 * the position of that alternative is what `kind()` reports, so `Kind` and the variant must list
 * their cases in the same order.
 */
#include "lib/json/value.h"

namespace json {

Value::Value() = default;
Value::Value(bool value) : value_(value) {}
Value::Value(std::int64_t value) : value_(value) {}
Value::Value(std::uint64_t value) : value_(value) {}
Value::Value(double value) : value_(value) {}
Value::Value(std::string value) : value_(std::move(value)) {}
Value::Value(Array value) : value_(std::move(value)) {}
Value::Value(Object value) : value_(std::move(value)) {}
// The copy, move and destroy operations are defined here because `Member`, which the variant's
// object vector holds, is still incomplete inside the class.
Value::Value(const Value& other) = default;
Value::Value(Value&& other) noexcept = default;
Value& Value::operator=(const Value& other) = default;
Value& Value::operator=(Value&& other) noexcept = default;
Value::~Value() = default;

bool Value::number(double& out) const {
    if (const auto* i = as_int()) {
        // Integers beyond 2^53 may be rounded here.
        out = static_cast<double>(*i);
    } else if (const auto* u = as_uint()) {
        out = static_cast<double>(*u);
    } else if (const auto* f = as_float()) {
        out = *f;
    } else {
        // `out` keeps its old value in this case.
        return false;
    }
    return true;
}

const Value* find_member(const Value& value, std::string_view key) {
    const Object* object = value.as_object();
    if (object == nullptr) return nullptr;
    for (const Member& member : *object) {
        // The pointer refers into `value`, so it lasts only as long as that object's members stay
        // in place.
        if (member.key == key) return &member.value;
    }
    return nullptr;
}

}  // namespace json
