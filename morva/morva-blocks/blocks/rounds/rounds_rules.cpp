#include <fmt/format.h>

#include "morva/morva-blocks/blocks/rounds/rounds_block.h"
#include "morva/morva-blocks/blocks/rounds/rounds_settings.h"

namespace morva::blocks {

void rounds_settings_rules(ValueList& settings, std::string_view settings_path,
                           dravo::package::Issues& warnings) {
    const auto list_at = [&](std::string_view name) -> ValueList* {
        const std::size_t at = *rounds_settings_table().position(name);
        return at < settings.size() ? settings[at].as_list() : nullptr;
    };
    ValueList* phases = list_at("phases");
    if (phases && phases->empty()) {
        phases->push_back(Value::string("playing"));
        warnings.push_back({fmt::format("{}.phases", settings_path),
                            "needs 1 to 8 phase names; using [\"playing\"]"});
    }
    ValueList* durations = list_at("durations");
    if (!durations) return;
    if (durations->empty()) {
        durations->push_back(Value::number(180));
        warnings.push_back({fmt::format("{}.durations", settings_path),
                            "needs at least one duration; using [180]"});
        return;
    }
    // A missing phases list counts as the one default phase.
    std::size_t phase_count = phases ? phases->size() : 1;
    if (durations->size() > phase_count) {
        warnings.push_back({fmt::format("{}.durations", settings_path),
                            fmt::format("{} durations for {} phases; the extra ones are ignored",
                                        durations->size(), phase_count)});
    }
}

}  // namespace morva::blocks
