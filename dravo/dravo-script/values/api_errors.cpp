// Script API failure texts.

#include "dravo/dravo-script/values/api_errors.h"

#include <fmt/format.h>

#include "dravo/dravo-script/values/native_work.h"
#include "morva/morva-schema/field_type.h"

namespace dravo::script {

// Builds every failure text here by joining a name and a message with a colon and a space; the
// other helpers only choose the name or the message and call this one.
std::string api_error(std::string_view name, std::string_view message) {
    std::string text;
    // The 2 is for the ": " separator, so the appends need no further allocation.
    text.reserve(name.size() + 2 + message.size());
    text.append(name).append(": ").append(message);
    return text;
}

std::string api_error_from(std::string_view name, std::string_view inner) {
    return api_error(name, inner);
}

std::string no_script_error(std::string_view name) {
    return api_error(name, "a callback needs a running script");
}

std::string prefix_field_error(const morva::schema::FieldDef& field, std::string_view message) {
    return api_error(field.name, message);
}

std::string no_panel_element_error(std::string_view panel_id, std::string_view element_id) {
    // Both ids pass through `shown_text` before they are quoted in the message.
    return api_error("Panel.set",
                     fmt::format("panel \"{}\" has no element \"{}\"", shown_text(panel_id),
                                 shown_text(element_id)));
}

}  // namespace dravo::script
