#include "lib/toml_edit/validate.h"

#include <toml++/toml.h>

#include "lib/toml_edit/depth_guard.h"

namespace toml_edit {

base::Result<void> check_toml(std::string_view text) {
    if (auto deep = find_too_deep(text, max_toml_depth))
        return base::fail("line {}, column {}: keys and values nest more than {} levels",
                          deep->first, deep->second, max_toml_depth);
    try {
        (void)toml::parse(text);
    } catch (const toml::parse_error& error) {
        const auto& begin = error.source().begin;
        return base::fail("line {}, column {}: {}", begin.line, begin.column,
                          std::string_view(error.description()));
    } catch (const std::exception& error) {
        return base::fail("{}", error.what());
    }
    return {};
}

}  // namespace toml_edit
