/*
 * Converts plain lists to script values and back to points, and gives blocks their shared equality
 * by forwarding to the schema's. Each conversion yields exactly one output per input, in order, so
 * an index means the same on both sides.
 */
#include "morva/morva-blocks/block_values.h"

namespace morva::blocks {

using schema::Value;
using schema::ValueList;

bool block_values_equal(const Value& a, const Value& b) { return schema::values_equal(a, b); }

ValueList strings_to_values(std::vector<std::string> texts) {
    ValueList values;
    values.reserve(texts.size());
    // The list was taken by value, so its strings can be moved out; the span version below must
    // copy because it only borrows them.
    for (std::string& text : texts) values.push_back(Value::string(std::move(text)));
    return values;
}

ValueList text_copies_to_values(std::span<const std::string> texts) {
    ValueList values;
    values.reserve(texts.size());
    for (const std::string& text : texts) values.push_back(Value::string(text));
    return values;
}

ValueList entities_to_values(std::vector<std::uint32_t> ids) {
    ValueList values;
    values.reserve(ids.size());
    for (std::uint32_t id : ids) values.push_back(Value::entity(id));
    return values;
}

ValueList ints_to_values(std::vector<std::int64_t> numbers) {
    ValueList values;
    values.reserve(numbers.size());
    for (std::int64_t number : numbers) values.push_back(Value::integer(number));
    return values;
}

std::vector<std::array<float, 3>> values_to_points(std::span<const Value> values) {
    std::vector<std::array<float, 3>> points;
    points.reserve(values.size());
    for (const Value& value : values) {
        // A value that is no vector becomes the origin instead of being skipped, which would shift
        // every later point.
        const schema::Vec3* v = value.as_vec3();
        points.push_back(v ? std::array<float, 3>{v->x, v->y, v->z}
                           : std::array<float, 3>{0, 0, 0});
    }
    return points;
}

}  // namespace morva::blocks
