#include <fmt/format.h>

#include "morva/morva-blocks/blocks/rounds/rounds_block.h"

namespace morva::blocks {

void rounds_settings_rules(ValueList& settings, std::string_view settings_path,
                           dravo::package::Issues& warnings) {
    ValueList* phases = settings.size() > 1 ? settings[1].as_list() : nullptr;
    if (phases && phases->empty()) {
        phases->push_back(Value::string("playing"));
        warnings.push_back({fmt::format("{}.phases", settings_path),
                            "needs 1 to 8 phase names; using [\"playing\"]"});
    }
    ValueList* durations = settings.size() > 2 ? settings[2].as_list() : nullptr;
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
