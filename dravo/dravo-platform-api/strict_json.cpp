#include "dravo/dravo-platform-api/strict_json.h"

#include <fmt/format.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "lib/json/reader.h"

namespace dravo::platform_api {
namespace {

constexpr std::size_t k_skip_field = std::numeric_limits<std::size_t>::max();

std::string expected_text(const FieldSpec& field) {
    switch (field.type) {
        case FieldType::Text:
            return "a string";
        case FieldType::U32:
            return "u32";
        case FieldType::U64:
            return "u64";
        case FieldType::I64:
            return "i64";
        case FieldType::Time:
            return "i64 or a string";
        case FieldType::F64:
            return "f64";
        case FieldType::Bool:
            return "a boolean";
        case FieldType::TextList:
            return "a sequence of strings";
        case FieldType::Record:
            return fmt::format("struct {}", field.record->name);
        case FieldType::RecordList:
            return fmt::format("a sequence of struct {}", field.record->name);
    }
    return "a value";
}

/// The root of a text-list read: one field that holds the whole value.
constexpr FieldSpec k_root_text_list{"", FieldType::TextList};

/// Follows the parser's events with a stack of the records, lists and skipped values that are
/// open; a failure stops the parse and keeps its text.
class RecordReader {
  public:
    using json = nlohmann::json;

    /// What the whole value is.
    enum class Root { Record, RecordList, TextList };

    RecordReader(const RecordSpec& root, Root kind) : root_(root), root_kind_(kind) {}

    std::string error;
    std::optional<RecordValue> record;
    std::vector<RecordValue> records;
    /// The value of a `TextList` read.
    FieldValue root_value;

    bool null() { return scalar(Scalar::Null, {}); }
    bool boolean(bool value) {
        bool_ = value;
        return scalar(Scalar::Bool, value ? "true" : "false");
    }
    bool number_integer(json::number_integer_t value) {
        signed_ = value;
        return scalar(Scalar::Signed, std::to_string(value));
    }
    bool number_unsigned(json::number_unsigned_t value) {
        unsigned_ = value;
        return scalar(Scalar::Unsigned, std::to_string(value));
    }
    bool number_float(json::number_float_t value, const json::string_t& text) {
        float_ = value;
        return scalar(Scalar::Float, text);
    }
    bool string(json::string_t& value) {
        text_ = std::move(value);
        return scalar(Scalar::String, {});
    }
    bool binary(json::binary_t&) { return fail("invalid type: binary value"); }

    bool start_object(std::size_t) { return open(false); }
    bool start_array(std::size_t) { return open(true); }

    bool key(json::string_t& key) {
        Frame& top = frames_.back();
        if (top.kind == Frame::Skip) return true;
        top.current = k_skip_field;
        for (std::size_t i = 0; i < top.spec->fields.size(); ++i) {
            if (top.spec->fields[i].key != key) continue;
            if (top.seen[i]) return fail(fmt::format("duplicate field `{}`", key));
            top.seen[i] = true;
            top.current = i;
        }
        return true;
    }

    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        if (error.empty()) error = e.what();
        return false;
    }

  private:
    enum class Scalar { Null, Bool, Signed, Unsigned, Float, String };

    struct Frame {
        enum Kind { Object, Array, List, RootList, RecordList, Skip } kind;
        const RecordSpec* spec = nullptr;
        RecordValue value;
        std::vector<bool> seen;
        std::size_t current = k_skip_field;  ///< Object: the field of the next value
        std::size_t count = 0;               ///< Array and RootList: elements so far
        std::vector<std::string> list;
        std::vector<RecordValue> records;  ///< RecordList: the elements so far
        std::size_t depth = 0;             ///< Skip: containers open inside the skipped value
        FieldValue* target = nullptr;      ///< the slot in the parent frame's record
    };
    // Slots point into the records of open frames: the frames' moves must keep their buffers.
    static_assert(std::is_nothrow_move_constructible_v<Frame>);

    /// Where the next value goes: a field of a record, a list element or the root.
    struct Slot {
        const FieldSpec* field = nullptr;  ///< null: skipped
        FieldValue* target = nullptr;
        bool list_element = false;
        const RecordSpec* record_element = nullptr;  ///< an element of a record list
        bool root = false;
        bool root_list = false;
    };

    bool fail(std::string text) {
        if (error.empty()) error = std::move(text);
        return false;
    }

    std::string where(const FieldSpec* field) const {
        return field == nullptr || field->key.empty() ? "" : fmt::format(" at `{}`", field->key);
    }

    /// Picks the slot of the next value; false when there is none (a failure is set).
    bool next_slot(Slot& slot) {
        if (frames_.empty()) {
            if (root_kind_ == Root::TextList) {
                slot.field = &k_root_text_list;
                slot.target = &root_value;
                return true;
            }
            slot.root = root_kind_ == Root::Record;
            slot.root_list = root_kind_ == Root::RecordList;
            return true;
        }
        Frame& top = frames_.back();
        switch (top.kind) {
            case Frame::Skip:
                return true;
            case Frame::Object:
                if (top.current == k_skip_field) return true;
                slot.field = &top.spec->fields[top.current];
                slot.target = &top.value.fields[top.current];
                return true;
            case Frame::Array:
                if (top.count >= top.spec->fields.size()) {
                    return fail(fmt::format(
                        "invalid length: more than {0} elements, expected struct {1} with {0} "
                        "elements",
                        top.spec->fields.size(), top.spec->name));
                }
                slot.field = &top.spec->fields[top.count];
                slot.target = &top.value.fields[top.count];
                ++top.count;
                return true;
            case Frame::List:
                slot.list_element = true;
                return true;
            case Frame::RootList:
                slot.root = true;
                return true;
            case Frame::RecordList:
                slot.record_element = top.spec;
                return true;
        }
        return true;
    }

    bool scalar(Scalar kind, std::string_view shown) {
        Slot slot;
        if (!next_slot(slot)) return false;
        if (!frames_.empty() && frames_.back().kind == Frame::Skip) return true;
        if (slot.root_list) return fail(type_error(kind, shown, "a sequence", nullptr));
        if (slot.root) {
            return fail(type_error(kind, shown, fmt::format("struct {}", root_.name), nullptr));
        }
        if (slot.record_element) {
            return fail(type_error(kind, shown, fmt::format("struct {}", slot.record_element->name),
                                   nullptr));
        }
        if (slot.list_element) {
            if (kind != Scalar::String) return fail(type_error(kind, shown, "a string", nullptr));
            frames_.back().list.push_back(std::move(text_));
            return true;
        }
        if (slot.field == nullptr) return true;  // an unknown key's value
        const FieldSpec& field = *slot.field;
        if (kind == Scalar::Null) {
            if (field.nullable) return true;
            return fail(type_error(kind, shown, expected_text(field), &field));
        }
        switch (field.type) {
            case FieldType::Text:
                if (kind != Scalar::String) break;
                *slot.target = std::move(text_);
                return true;
            case FieldType::Bool:
                if (kind != Scalar::Bool) break;
                *slot.target = bool_;
                return true;
            case FieldType::U32:
            case FieldType::U64: {
                if (kind == Scalar::Signed && signed_ == 0) {
                    unsigned_ = 0;  // "-0"
                    kind = Scalar::Unsigned;
                }
                if (kind == Scalar::Signed) return fail(value_error(shown, field));
                if (kind != Scalar::Unsigned) break;
                const std::uint64_t max = field.type == FieldType::U32
                                              ? std::numeric_limits<std::uint32_t>::max()
                                              : std::numeric_limits<std::uint64_t>::max();
                if (unsigned_ > max) return fail(value_error(shown, field));
                *slot.target = unsigned_;
                return true;
            }
            case FieldType::Time:
                if (kind == Scalar::String) {
                    *slot.target = std::move(text_);
                    return true;
                }
                [[fallthrough]];
            case FieldType::I64:
                if (kind == Scalar::Signed) {
                    *slot.target = signed_;
                    return true;
                }
                if (kind != Scalar::Unsigned) break;
                if (unsigned_ >
                    static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                    return fail(value_error(shown, field));
                }
                *slot.target = static_cast<std::int64_t>(unsigned_);
                return true;
            case FieldType::F64:
                if (kind == Scalar::Signed) {
                    *slot.target = static_cast<double>(signed_);
                } else if (kind == Scalar::Unsigned) {
                    *slot.target = static_cast<double>(unsigned_);
                } else if (kind == Scalar::Float) {
                    *slot.target = float_;
                } else {
                    break;
                }
                return true;
            case FieldType::TextList:
            case FieldType::Record:
            case FieldType::RecordList:
                break;
        }
        return fail(type_error(kind, shown, expected_text(field), &field));
    }

    bool open(bool array) {
        Slot slot;
        if (!next_slot(slot)) return false;
        if (!frames_.empty() && frames_.back().kind == Frame::Skip) {
            ++frames_.back().depth;
            return true;
        }
        const char* shown = array ? "sequence" : "map";
        Frame frame;
        if (slot.root_list) {
            if (!array) return fail(fmt::format("invalid type: {}, expected a sequence", shown));
            frame.kind = Frame::RootList;
            frame.spec = &root_;
        } else if (slot.root) {
            frame.spec = &root_;
            frame.kind = array ? Frame::Array : Frame::Object;
        } else if (slot.record_element) {
            frame.spec = slot.record_element;
            frame.kind = array ? Frame::Array : Frame::Object;
        } else if (slot.list_element) {
            return fail(fmt::format("invalid type: {}, expected a string", shown));
        } else if (slot.field == nullptr) {
            frame.kind = Frame::Skip;
            frame.depth = 1;
        } else if (slot.field->type == FieldType::Record) {
            frame.spec = slot.field->record;
            frame.kind = array ? Frame::Array : Frame::Object;
        } else if (slot.field->type == FieldType::TextList && array) {
            frame.kind = Frame::List;
        } else if (slot.field->type == FieldType::RecordList && array) {
            frame.kind = Frame::RecordList;
            frame.spec = slot.field->record;
        } else {
            return fail(fmt::format("invalid type: {}, expected {}{}", shown,
                                    expected_text(*slot.field), where(slot.field)));
        }
        if (frame.kind == Frame::Object || frame.kind == Frame::Array) {
            frame.value.fields.resize(frame.spec->fields.size());
            frame.seen.assign(frame.spec->fields.size(), false);
        }
        frame.target = slot.target;
        frames_.push_back(std::move(frame));
        return true;
    }

    bool close() {
        Frame& top = frames_.back();
        if (top.kind == Frame::Skip) {
            if (--top.depth == 0) frames_.pop_back();
            return true;
        }
        if (top.kind == Frame::Object) {
            for (std::size_t i = 0; i < top.spec->fields.size(); ++i) {
                if (!top.seen[i] && top.spec->fields[i].presence == Presence::Required) {
                    return fail(fmt::format("missing field `{}`", top.spec->fields[i].key));
                }
            }
        } else if (top.kind == Frame::Array) {
            for (std::size_t i = top.count; i < top.spec->fields.size(); ++i) {
                if (top.spec->fields[i].presence != Presence::Default) {
                    return fail(
                        fmt::format("invalid length {}, expected struct {} with {} elements",
                                    top.count, top.spec->name, top.spec->fields.size()));
                }
            }
        }
        Frame done = std::move(top);
        frames_.pop_back();
        switch (done.kind) {
            case Frame::List:
                *done.target = std::move(done.list);
                return true;
            case Frame::RecordList:
                *done.target = std::move(done.records);
                return true;
            case Frame::RootList:
                return true;
            default:
                break;
        }
        if (frames_.empty()) {
            record = std::move(done.value);
        } else if (frames_.back().kind == Frame::RootList) {
            records.push_back(std::move(done.value));
        } else if (frames_.back().kind == Frame::RecordList) {
            frames_.back().records.push_back(std::move(done.value));
        } else {
            *done.target = std::make_unique<RecordValue>(std::move(done.value));
        }
        return true;
    }

    std::string type_error(Scalar kind, std::string_view shown, std::string_view expected,
                           const FieldSpec* field) const {
        std::string what;
        switch (kind) {
            case Scalar::Null:
                what = "null";
                break;
            case Scalar::Bool:
                what = fmt::format("boolean `{}`", shown);
                break;
            case Scalar::Signed:
            case Scalar::Unsigned:
                what = fmt::format("integer `{}`", shown);
                break;
            case Scalar::Float:
                what = fmt::format("floating point `{}`", shown);
                break;
            case Scalar::String:
                what = "string";
                break;
        }
        return fmt::format("invalid type: {}, expected {}{}", what, expected, where(field));
    }

    std::string value_error(std::string_view shown, const FieldSpec& field) const {
        return fmt::format("invalid value: integer `{}`, expected {}{}", shown,
                           expected_text(field), where(&field));
    }

    const RecordSpec& root_;
    Root root_kind_;
    std::vector<Frame> frames_;
    std::string text_;
    double float_ = 0;
    bool bool_ = false;
    std::int64_t signed_ = 0;
    std::uint64_t unsigned_ = 0;
};

bool parse(std::string_view json, RecordReader& reader) {
    if (json.starts_with("\xEF\xBB\xBF")) {
        reader.error = "a byte-order mark before the JSON value";
        return false;
    }
    // The shared reader's checks first (one value, its nesting limit, UTF-8), with its texts.
    if (auto checked = ::json::parse(json); !checked) {
        reader.error = checked.error().to_string();
        return false;
    }
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(json.begin(), json.end(), &reader,
                                       nlohmann::json::input_format_t::json, true, false);
    } catch (const std::exception& e) {
        if (reader.error.empty()) reader.error = e.what();
        return false;
    }
    if (!ok && reader.error.empty()) reader.error = "invalid JSON";
    return ok;
}

}  // namespace

std::expected<RecordValue, std::string> read_record(std::string_view json, const RecordSpec& spec) {
    RecordReader reader(spec, RecordReader::Root::Record);
    if (!parse(json, reader) || !reader.record) return std::unexpected(reader.error);
    return std::move(*reader.record);
}

std::expected<std::vector<RecordValue>, std::string> read_record_list(std::string_view json,
                                                                      const RecordSpec& spec) {
    RecordReader reader(spec, RecordReader::Root::RecordList);
    if (!parse(json, reader)) return std::unexpected(reader.error);
    return std::move(reader.records);
}

std::expected<std::vector<std::string>, std::string> read_text_list(std::string_view json) {
    // No record is read: the root is the one text-list field.
    static constexpr RecordSpec k_none{"", {}};
    RecordReader reader(k_none, RecordReader::Root::TextList);
    if (!parse(json, reader)) return std::unexpected(reader.error);
    auto* list = std::get_if<std::vector<std::string>>(&reader.root_value);
    if (!list)
        return std::unexpected(std::string("invalid type: null, expected a sequence of strings"));
    return std::move(*list);
}

std::string take_text(RecordValue& value, std::size_t index) {
    auto* text = std::get_if<std::string>(&value.fields[index]);
    return text ? std::move(*text) : std::string();
}

std::optional<std::string> take_optional_text(RecordValue& value, std::size_t index) {
    auto* text = std::get_if<std::string>(&value.fields[index]);
    if (!text) return std::nullopt;
    return std::move(*text);
}

std::uint64_t take_unsigned(const RecordValue& value, std::size_t index, std::uint64_t fallback) {
    return take_optional_unsigned(value, index).value_or(fallback);
}

std::optional<std::uint64_t> take_optional_unsigned(const RecordValue& value, std::size_t index) {
    const auto* number = std::get_if<std::uint64_t>(&value.fields[index]);
    if (!number) return std::nullopt;
    return *number;
}

std::int64_t take_signed(const RecordValue& value, std::size_t index, std::int64_t fallback) {
    return take_optional_signed(value, index).value_or(fallback);
}

std::optional<std::int64_t> take_optional_signed(const RecordValue& value, std::size_t index) {
    const auto* number = std::get_if<std::int64_t>(&value.fields[index]);
    if (!number) return std::nullopt;
    return *number;
}

std::variant<std::int64_t, std::string> take_time(RecordValue& value, std::size_t index) {
    if (auto* text = std::get_if<std::string>(&value.fields[index])) return std::move(*text);
    return take_signed(value, index);
}

bool take_bool(const RecordValue& value, std::size_t index, bool fallback) {
    const auto* flag = std::get_if<bool>(&value.fields[index]);
    return flag ? *flag : fallback;
}

std::vector<std::string> take_text_list(RecordValue& value, std::size_t index) {
    auto* list = std::get_if<std::vector<std::string>>(&value.fields[index]);
    return list ? std::move(*list) : std::vector<std::string>();
}

std::unique_ptr<RecordValue> take_record(RecordValue& value, std::size_t index) {
    auto* record = std::get_if<std::unique_ptr<RecordValue>>(&value.fields[index]);
    return record ? std::move(*record) : nullptr;
}

double take_number(const RecordValue& value, std::size_t index, double fallback) {
    const auto* number = std::get_if<double>(&value.fields[index]);
    return number ? *number : fallback;
}

std::vector<RecordValue> take_record_list(RecordValue& value, std::size_t index) {
    auto* list = std::get_if<std::vector<RecordValue>>(&value.fields[index]);
    return list ? std::move(*list) : std::vector<RecordValue>();
}

}  // namespace dravo::platform_api
