#pragma once
// Checks that a block's settings table reads what the block's former hand-written reader read:
// both readers run over value lists built from the declared fields (the defaults; then each
// field in turn missing, at and past its bounds, of another kind, and with the values given),
// and must give equal structs. A field whose reading was mended on purpose is named in
// `mended`: its cases may differ, and must differ in at least one case, so the list stays true.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks::testing {

/// One generated case: the field varied (empty for the defaults) and the values.
struct SettingsCase {
    std::string field;
    schema::ValueList values;
};

/// The cases for a settings list; `extra` adds whole value lists (a starter's, a fixture's).
inline std::vector<SettingsCase> settings_cases(const std::vector<schema::FieldDef>& fields,
                                                const std::vector<schema::ValueList>& extra = {}) {
    using schema::Value;
    schema::ValueList defaults;
    for (const schema::FieldDef& f : fields) defaults.push_back(f.default_value);
    std::vector<SettingsCase> cases{{"", defaults}, {"", {}}};
    for (const schema::ValueList& values : extra) cases.push_back({"", values});
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const schema::FieldDef& f = fields[i];
        std::vector<Value> variants;
        if (const auto* range = f.type.as_int()) {
            const std::int64_t lo = range->min, hi = range->max;
            for (std::int64_t v :
                 {lo, hi, lo == std::numeric_limits<std::int64_t>::min() ? lo : lo - 1,
                  hi == std::numeric_limits<std::int64_t>::max() ? hi : hi + 1, std::int64_t{0},
                  std::int64_t{-1000000000}, std::int64_t{1000000000}}) {
                variants.push_back(Value::integer(v));
            }
            variants.push_back(Value::number(2.5));
        } else if (const auto* range = f.type.as_number()) {
            for (double v :
                 {range->min, range->max, range->min - 1, range->max + 1, 0.0, -1e9, 1e9}) {
                if (std::isfinite(v)) variants.push_back(Value::number(v));
            }
            variants.push_back(Value::number(std::numeric_limits<double>::quiet_NaN()));
            variants.push_back(Value::integer(3));
        } else if (const auto* e = f.type.as_enum()) {
            for (std::size_t k = 0; k <= e->variants.size(); ++k) {
                variants.push_back(Value::enumeration(static_cast<std::uint16_t>(k)));
            }
            variants.push_back(Value::string("nope"));
        } else if (f.type.as_string()) {
            variants.push_back(Value::string(""));
            variants.push_back(Value::string("some text"));
            variants.push_back(Value::integer(1));
        } else if (f.type.as_list()) {
            variants.push_back(Value::list({}));
            variants.push_back(Value::integer(1));
        } else {
            variants.push_back(Value::boolean(true));
            variants.push_back(Value::boolean(false));
            variants.push_back(Value::integer(1));
        }
        for (Value& v : variants) {
            schema::ValueList values = defaults;
            values[i] = std::move(v);
            cases.push_back({f.name, std::move(values)});
        }
        // The list cut short just before the field.
        cases.push_back({f.name, schema::ValueList(defaults.begin(), defaults.begin() + i)});
    }
    return cases;
}

/// Runs the old reader and the table over every case; see the file comment.
template <typename S, typename OldReader>
void expect_readers_agree(const FieldTable<S>& table, OldReader old_reader,
                          const std::set<std::string>& mended = {},
                          const std::vector<schema::ValueList>& extra = {}) {
    const auto fields = table.fields();
    std::set<std::string> differed;
    std::size_t n = 0;
    for (const SettingsCase& c : settings_cases(fields, extra)) {
        ++n;
        const S old_value = old_reader(std::span<const schema::Value>(c.values));
        const S new_value = table.read(c.values);
        if (old_value == new_value) continue;
        if (mended.contains(c.field)) {
            differed.insert(c.field);
            continue;
        }
        ADD_FAILURE() << "the readers differ in case " << n << " (field \"" << c.field << "\")";
    }
    for (const std::string& field : mended) {
        EXPECT_TRUE(differed.contains(field)) << "no case shows the mended field " << field;
    }
}

}  // namespace morva::blocks::testing
