#include "morva/morva-blocks/settings/settings_rules.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

using dravo::package::Issues;
using schema::ValueList;

void camera_settings_rewrite(dravo::package::DataMap& settings, std::string_view,
                             dravo::package::Issues&) {
    auto first = [](const dravo::package::DataMap& map,
                    std::string_view key) -> const dravo::package::DataValue* {
        for (const auto& entry : map) {
            if (entry.key == key) return &entry.value;
        }
        return nullptr;
    };
    for (auto& entry : settings) {
        if (entry.key != "bounds") continue;
        const auto* bounds = entry.value.as_map();
        if (!bounds) return;
        const auto* min = first(*bounds, "min");
        const auto* max = first(*bounds, "max");
        if (min && max)
            entry.value = dravo::package::DataValue(dravo::package::DataList{*min, *max});
        return;
    }
}

void avatar_settings_rewrite(dravo::package::DataMap& settings, std::string_view,
                             dravo::package::Issues&) {
    auto found = std::find_if(settings.begin(), settings.end(),
                              [](const auto& entry) { return entry.key == "character"; });
    if (found == settings.end() || !found->value.as_map()) return;
    dravo::package::DataMap inner = std::move(*found->value.as_map());
    settings.erase(found);
    for (auto& entry : inner) {
        std::string key = entry.key == "image" ? "character" : "character_" + entry.key;
        std::erase_if(settings, [&](const auto& existing) { return existing.key == key; });
        settings.push_back({std::move(key), std::move(entry.value)});
    }
}

bool is_plain_id(std::string_view text) {
    if (text.empty() || text.size() > 32) return false;
    for (char c : text) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::string humanize_id(std::string_view id) {
    std::string label(id);
    std::replace(label.begin(), label.end(), '_', ' ');
    if (!label.empty() && label[0] >= 'a' && label[0] <= 'z') label[0] = char(label[0] - 'a' + 'A');
    return label;
}

Issues check_plain_id_rows(std::string_view table, std::span<const ValueList> rows,
                           std::string_view noun, bool repeat_says_id) {
    Issues issues;
    std::vector<std::string> seen;
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const std::string id(text_of(item_at(rows[n], 0)));
        const std::string path = fmt::format("{}[{}].id", table, n);
        if (!is_plain_id(id)) {
            issues.push_back({path, fmt::format("a {} id is [a-z0-9_]{{1,32}}", noun)});
        } else if (holds_text(seen, id)) {
            issues.push_back({path, fmt::format("duplicate {}{} \"{}\"", noun,
                                                repeat_says_id ? " id" : "", id)});
        } else {
            seen.push_back(id);
        }
    }
    return issues;
}

}  // namespace morva::blocks
