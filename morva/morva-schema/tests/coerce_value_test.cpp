#include "morva/morva-schema/coerce_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace morva::schema {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr float finf = std::numeric_limits<float>::infinity();

Value fit(Value v, const FieldType& t) {
    auto r = coerce_value(std::move(v), t);
    EXPECT_TRUE(r.has_value()) << r.error();
    return r ? *r : Value();
}

std::string refusal(Value v, const FieldType& t) {
    auto r = coerce_value(std::move(v), t);
    EXPECT_FALSE(r.has_value());
    return r ? "" : r.error();
}

TEST(CoerceValueTest, RepairsSilently) {
    struct Case {
        Value in;
        FieldType type;
        Value out;
    };
    const Case cases[] = {
        {Value::integer(500), FieldType::integer(0, 100), Value::integer(100)},
        {Value::integer(7), FieldType::number(0, 1), Value::number(1)},
        {Value::number(3), FieldType::integer(0, 10), Value::integer(3)},
        {Value::number(1e300), FieldType::integer(), Value::integer(INT64_MAX)},
        {Value::number(-1e300), FieldType::integer(), Value::integer(INT64_MIN)},
        {Value::number(5), FieldType::number(std::nan(""), 2), Value::number(2)},
        {Value::number(-5), FieldType::number(std::nan(""), 2), Value::number(-5)},
        {Value::number(0), FieldType::number(3, 1), Value::number(1)},
        {Value::integer(0), FieldType::integer(3, 1), Value::integer(1)},
        {Value::color(2, -1, 0.5f), FieldType::color(), Value::color(1, 0, 0.5f)},
        {Value::rotation(0, 0, 0, 2), FieldType::rotation(), Value::rotation(0, 0, 0, 1)},
        {Value::string("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"), FieldType::string(5),
         Value::string("\xc3\xa9\xc3\xa9")},
        {Value::string("\xc3\xa9"), FieldType::string(1), Value::string("")},
        {Value::enumeration(1), FieldType::enumeration({"a", "b"}), Value::enumeration(1)},
        {Value::entity(9), FieldType::entity(), Value::entity(9)},
    };
    for (const Case& c : cases) EXPECT_EQ(fit(c.in, c.type), c.out) << field_type_name(c.type);
}

TEST(CoerceValueTest, Refusals) {
    struct Case {
        Value in;
        FieldType type;
        const char* message;
    };
    const Case cases[] = {
        {Value::number(2.5), FieldType::integer(0, 10), "expected a whole number, got 2.5"},
        {Value::number(inf), FieldType::integer(0, 10), "expected a whole number, got inf"},
        {Value::number(std::nan("")), FieldType::number(), "expected a finite number, got NaN"},
        {Value::vec3(1, -finf, 0), FieldType::vector3(), "expected a finite number, got -inf"},
        {Value::color(0, 0, finf), FieldType::color(), "expected a finite number, got inf"},
        {Value::rotation(0, 0, 0, 0), FieldType::rotation(),
         "a rotation can't be a zero quaternion"},
        {Value::boolean(true), FieldType::integer(0, 1), "expected number, got boolean"},
        {Value::enumeration(2), FieldType::enumeration({"a", "b"}),
         "expected \"a\" | \"b\", got enum"},
        {Value::integer(1), FieldType::entity(), "expected Entity?, got number"},
        {Value::string("x"), FieldType::list(FieldType::number(), 3),
         "expected {number}, got string"},
    };
    for (const Case& c : cases) EXPECT_EQ(refusal(c.in, c.type), c.message);
}

TEST(CoerceValueTest, ListsAndRecords) {
    ValueList ten;
    for (int i = 0; i < 10; ++i) ten.push_back(i == 3 ? Value::string("bad") : Value::integer(i));
    Value cut = fit(Value::list(ten), FieldType::list(FieldType::integer(0, 1), 3));
    EXPECT_EQ(cut, Value::list({Value::integer(0), Value::integer(1), Value::integer(1)}));
    EXPECT_EQ(refusal(Value::list(ten), FieldType::list(FieldType::integer(), 5)),
              "expected number, got string");

    std::vector<FieldDef> inner;
    inner.push_back(field("speed", FieldType::number(0, 1), Value::number(0)));
    std::vector<FieldDef> outer;
    outer.push_back(field("tag", FieldType::string(4), Value::string("")));
    outer.push_back(field("inner", FieldType::record(inner), Value::list({Value::number(0)})));
    outer.push_back(field("on", FieldType::boolean(), Value::boolean(false)));
    FieldType rec = FieldType::record(outer);

    Value ok = fit(Value::list({Value::string("abcdef"), Value::list({Value::integer(3)}),
                                Value::boolean(true)}),
                   rec);
    EXPECT_EQ(ok, Value::list({Value::string("abcd"), Value::list({Value::number(1)}),
                               Value::boolean(true)}));
    EXPECT_EQ(refusal(Value::list({Value::string(""), Value::list({Value::boolean(true)}),
                                   Value::boolean(true)}),
                      rec),
              "inner: speed: expected number, got boolean");
    EXPECT_EQ(refusal(Value::list({Value::string(""), Value::boolean(true)}), rec),
              "expected {tag: string, inner: {speed: number}, on: boolean}, got list");
}

// A cut value keeps only what it holds: a 1 MiB text fitted to 256 bytes, alone, as a list
// item or as a record field, holds a few hundred bytes afterwards, and a cut list its items.
TEST(CoerceValueTest, CutTextsGiveBackTheirStorage) {
    const std::string mib(1 << 20, 'x');
    std::vector<FieldDef> fields;
    fields.push_back(field("label", FieldType::string(256), Value::string("")));
    const std::pair<Value, FieldType> cases[] = {
        {Value::string(mib), FieldType::string(256)},
        {Value::list({Value::string(mib)}), FieldType::list(FieldType::string(256), 4)},
        {Value::list({Value::string(mib)}), FieldType::record(fields)},
    };
    for (const auto& [in, type] : cases) {
        Value out = fit(in, type);
        const std::string* text = out.as_str() ? out.as_str() : out.as_list()->at(0).as_str();
        ASSERT_NE(text, nullptr) << field_type_name(type);
        EXPECT_EQ(text->size(), 256u);
        EXPECT_LT(text->capacity(), 1024u) << field_type_name(type);
    }
    Value cut = fit(Value::list(ValueList(100000, Value::integer(1))),
                    FieldType::list(FieldType::integer(), 4));
    EXPECT_EQ(cut.as_list()->size(), 4u);
    EXPECT_LT(cut.as_list()->capacity(), 64u);
}

}  // namespace
}  // namespace morva::schema

namespace morva::schema {
namespace {

// `fits_unchanged` says yes exactly when fitting succeeds and gives the same value back.
TEST(CoerceValueTest, FitsUnchangedAgreesWithFitting) {
    const std::pair<Value, FieldType> cases[] = {
        {Value::integer(500), FieldType::integer(0, 100)},
        {Value::integer(50), FieldType::integer(0, 100)},
        {Value::integer(2), FieldType::integer(3, 1)},
        {Value::number(3), FieldType::integer(0, 10)},
        {Value::integer(7), FieldType::number(0, 10)},
        {Value::number(0.5), FieldType::number(0, 1)},
        {Value::number(5), FieldType::number(std::nan(""), 2)},
        {Value::number(-5), FieldType::number(std::nan(""), 2)},
        {Value::number(std::nan("")), FieldType::number()},
        {Value::vec3(1, 2, 3), FieldType::vector3()},
        {Value::vec3(1, finf, 3), FieldType::vector3()},
        {Value::color(2, -1, 0.5f), FieldType::color()},
        {Value::color(1, 0, 0.5f), FieldType::color()},
        {Value::string("abc"), FieldType::string(3)},
        {Value::string("abcd"), FieldType::string(3)},
        {Value::enumeration(1), FieldType::enumeration({"a", "b"})},
        {Value::enumeration(2), FieldType::enumeration({"a", "b"})},
        {Value::entity(9), FieldType::entity()},
        {Value::entity(std::nullopt), FieldType::entity()},
        {Value::boolean(true), FieldType::boolean()},
        {Value::integer(1), FieldType::boolean()},
        {Value::list({Value::integer(1), Value::integer(2)}),
         FieldType::list(FieldType::integer(0, 5), 2)},
        {Value::list({Value::integer(1), Value::integer(9)}),
         FieldType::list(FieldType::integer(0, 5), 2)},
        {Value::list({Value::integer(1), Value::integer(2), Value::integer(3)}),
         FieldType::list(FieldType::integer(0, 5), 2)},
        {Value::list({Value::boolean(true), Value::string("x")}),
         FieldType::record({field("a", FieldType::boolean(), Value::boolean(false)),
                            field("b", FieldType::string(4), Value::string(""))})},
        {Value::list({Value::boolean(true)}),
         FieldType::record({field("a", FieldType::boolean(), Value::boolean(false)),
                            field("b", FieldType::string(4), Value::string(""))})},
    };
    for (const auto& [value, type] : cases) {
        auto fitted = coerce_value(value, type);
        const bool same = fitted && *fitted == value && fitted->tag() == value.tag();
        EXPECT_EQ(fits_unchanged(value, type), same) << field_type_name(type);
    }
}

}  // namespace
}  // namespace morva::schema
