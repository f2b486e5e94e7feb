#pragma once
// The texts of script API failures: "<Api.fn>: <message>" and its few relatives. A script
// error is its text; natives raise it with `raise_text` (host.h), behind the script's position.

#include <string>
#include <string_view>

namespace morva::schema {
struct FieldDef;
}

namespace dravo::script {

/// "<name>: <message>"; the message is used as it stands (an empty one leaves "<name>: ").
std::string api_error(std::string_view name, std::string_view message);

/// "<name>: <inner>" for the text of an error raised by a step the function called.
std::string api_error_from(std::string_view name, std::string_view inner);

/// "<name>: a callback needs a running script".
std::string no_script_error(std::string_view name);

/// "<field name>: <message>": a record field's failure, for the caller to wrap further.
std::string prefix_field_error(const morva::schema::FieldDef& field, std::string_view message);

/// "Panel.set: panel \"<id>\" has no element \"<element>\"".
std::string no_panel_element_error(std::string_view panel_id, std::string_view element_id);

}  // namespace dravo::script
