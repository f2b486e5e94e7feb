#include "lib/toml_edit/value.h"

#include <fmt/format.h>

#include "lib/toml_edit/format.h"

namespace toml_edit {

std::string Key::text() const { return repr ? *repr : key_text(name); }

const Value* InlineTable::get(std::string_view name) const {
    for (const auto& entry : entries) {
        if (entry.key.name == name) return &entry.value;
    }
    return nullptr;
}

Value* InlineTable::get(std::string_view name) {
    for (auto& entry : entries) {
        if (entry.key.name == name) return &entry.value;
    }
    return nullptr;
}

void Value::replace_keeping_decor(Value other) {
    Decor kept = std::move(decor_);
    *this = std::move(other);
    decor_ = std::move(kept);
}

std::string scalar_text(const Value& value) {
    if (value.repr()) return *value.repr();
    struct Visitor {
        std::string operator()(const std::string& text) const { return basic_string(text); }
        std::string operator()(std::int64_t number) const { return fmt::format("{}", number); }
        std::string operator()(double number) const { return float_text(number); }
        std::string operator()(bool flag) const { return flag ? "true" : "false"; }
        std::string operator()(const Datetime& datetime) const { return datetime.text; }
        std::string operator()(const Array&) const { return "[]"; }
        std::string operator()(const InlineTable&) const { return "{}"; }
    };
    return std::visit(Visitor{}, value.data());
}

}  // namespace toml_edit
