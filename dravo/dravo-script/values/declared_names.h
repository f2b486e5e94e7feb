#pragma once
// The rule for names that scripts declare (components, fields, event arguments): an ASCII
// letter or "_", then ASCII letters, digits and "_", and no Luau keyword; and the check that a
// component name is not a type name the editors' type definitions already declare.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dravo::script {

/// The name as a double-quoted string literal with backslash escapes, cut as a refusal shows a
/// text (`shown_text`).
std::string quote_name(std::string_view name);

/// None for a good name, else "invalid name <quoted>: use letters, digits and _, not starting
/// with a digit" or "invalid name <quoted>: it is a Luau keyword".
std::optional<std::string> check_name(std::string_view name);

/// The names declared by the "type ", "declare class " and "declare extern type " lines of a
/// type text (the longest
/// run of ASCII letters, digits and "_" after the prefix; a trailing CR ignored).
std::vector<std::string> declared_type_names(std::string_view type_text);

/// The global type declarations written for editors.
std::string_view globals_type_text();

/// None, or "invalid name <quoted>: the type definitions already declare that type" for one of
/// Luau's built-in type names or a name `globals_type_text` declares.
std::optional<std::string> check_type_conflict(std::string_view name);

}  // namespace dravo::script
