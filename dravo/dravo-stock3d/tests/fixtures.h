/*
 * Builds TOML texts in two steps: a field list is taken from a good record and changed by `with`,
 * then `table` prints it under a header. Values are raw TOML, so strings carry their own quotes.
 */
#pragma once
// Small library texts for the tests: one good record of each kind, with fields that a test
// may leave out or replace.

#include <map>
#include <string>
#include <vector>

namespace dravo::stock3d::testing {

/// "key = value" lines of a record, in declaration order.
using Fields = std::vector<std::pair<std::string, std::string>>;

// Replaces fields in place, so the order and the line numbers stay put. An empty value drops the
// field: {"bytes", ""} removes `bytes`.
inline Fields with(Fields fields, const std::map<std::string, std::string>& changes) {
    Fields out;
    for (auto& [key, value] : fields) {
        auto change = changes.find(key);
        if (change == changes.end()) {
            out.emplace_back(key, value);
        } else if (!change->second.empty()) {
            out.emplace_back(key, change->second);
        }
    }
    // Keys the record lacks go to the end, in the map's sorted order; an empty value for such a
    // key does nothing.
    for (const auto& [key, value] : changes) {
        bool known = false;
        for (const auto& [k, v] : fields) known = known || k == key;
        if (!known && !value.empty()) out.emplace_back(key, value);
    }
    return out;
}

inline std::string table(const std::string& header, const Fields& fields) {
    std::string out = "\n" + header + "\n";
    for (const auto& [key, value] : fields) out += key + " = " + value + "\n";
    return out;
}

// Zones and nodes are missing here, so this alone doesn't decode as a model; model_text adds them.
inline Fields good_model() {
    return {{"id", "\"park_bench\""},
            {"name", "\"Park bench\""},
            {"category", "\"buildings\""},
            {"tags", "[\"park\", \"theme:contemporary\"]"},
            {"size", "[1.75, 0.95, 0.6334]"},
            {"collider", "\"box\""},
            {"collider_size", "[1.75, 0.95, 0.6334]"},
            {"convex", "false"},
            {"file", "\"park_bench-64287483efbc8e0c.p3m\""},
            {"bytes", "35898"},
            {"triangles", "920"}};
}

inline Fields good_material() {
    return {{"id", "\"lab_checker\""},
            {"name", "\"Lab checker\""},
            {"tags", "[\"test\"]"},
            {"tile_m", "2.0"},
            {"tintable", "true"},
            {"average", "\"#808080\""},
            {"file", "\"lab_checker-0123456789abcdef.png\""},
            {"bytes", "6258"}};
}

inline Fields good_clip() {
    return {{"id", "\"one_blade_idle\""},
            {"seconds", "1.5"},
            {"loop", "true"},
            {"keys",
             "[\"hand_r 0 in_out 0.08681 0.14953 -0.12481 -39.78346 -18.19965 -33.60146 "
             "1 1 1\"]"}};
}

inline Fields good_carry() {
    return {{"class", "\"axe\""}, {"pos", "[0.37, -0.34, -0.84]"}, {"rot", "[39.0, -8.0, 57.0]"}};
}

// Changes reach the model's own fields alone. They must be printed before the zone and node
// tables, since a key after `[[model.zones]]` would belong to the zone.
inline std::string model_text(const std::map<std::string, std::string>& changes = {}) {
    return table("[[model]]", with(good_model(), changes)) +
           table("[[model.zones]]", {{"name", "\"slats\""}, {"color", "\"#c5905d\""}}) +
           table("[[model.nodes]]", {{"name", "\"body\""}, {"pivot", "[0.0, 0.0, 0.0]"}});
}

}  // namespace dravo::stock3d::testing
