// Declared names and type-name conflicts.

#include "dravo/dravo-script/values/declared_names.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <span>

#include "dravo/dravo-script/values/native_work.h"
#include "lib/base/embedded_file.h"
#include "lib/base/text.h"

namespace dravo::script {

// Decides whether a script may declare a name and words the refusal when it may not. `check_name`
// judges the shape and then the keywords; `check_type_conflict` compares with the built-in type
// names and the names `declared_type_names` finds in the embedded definitions. The two checks are
// independent: a name that clashes with no type can still be badly shaped, so a component name
// needs both.
std::span<const base::EmbeddedFile> script_type_files();

namespace {

// Luau's contextual words, such as `continue` and `type`, are not listed and so pass `check_name`.
constexpr std::array<std::string_view, 21> k_keywords = {
    "and",   "break", "do",  "else", "elseif", "end",    "false", "for",  "function", "if",   "in",
    "local", "nil",   "not", "or",   "repeat", "return", "then",  "true", "until",    "while"};

constexpr std::array<std::string_view, 9> k_builtin_types = {
    "any", "nil", "never", "buffer", "number", "string", "thread", "boolean", "unknown"};

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string quote_name(std::string_view name) { return base::quoted(shown_text(name)); }

std::optional<std::string> check_name(std::string_view name) {
    // The empty test comes first because `name[0]` needs a character. `x2` passes, `2x` fails on
    // its first character and `a-b` on the hyphen.
    bool shaped =
        !name.empty() && is_letter(name[0]) &&
        std::all_of(name.begin(), name.end(), [](char c) { return is_letter(c) || is_digit(c); });
    if (!shaped) {
        return fmt::format("invalid name {}: use letters, digits and _, not starting with a digit",
                           quote_name(name));
    }
    if (std::find(k_keywords.begin(), k_keywords.end(), name) != k_keywords.end()) {
        return fmt::format("invalid name {}: it is a Luau keyword", quote_name(name));
    }
    return std::nullopt;
}

std::vector<std::string> declared_type_names(std::string_view type_text) {
    std::vector<std::string> names;
    while (!type_text.empty()) {
        std::size_t end = type_text.find('\n');
        std::string_view line = type_text.substr(0, end);
        // The last line may lack a newline; the rest then becomes empty and ends the loop.
        type_text = end == std::string_view::npos ? std::string_view() : type_text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        for (std::string_view prefix :
             {std::string_view("type "), std::string_view("declare class "),
              std::string_view("declare extern type ")}) {
            // Prefixes count only at the very start of a line, so an indented declaration is not
            // found.
            if (!line.starts_with(prefix)) continue;
            std::string_view rest = line.substr(prefix.size());
            // `type Pair<T> = ...` gives `Pair`, since `<` ends the run.
            std::size_t length = 0;
            while (length < rest.size() && (is_letter(rest[length]) || is_digit(rest[length]))) {
                ++length;
            }
            if (length > 0) names.emplace_back(rest.substr(0, length));
        }
    }
    return names;
}

std::string_view globals_type_text() {
    for (const base::EmbeddedFile& file : script_type_files()) {
        if (file.path == "globals.d.luau") return file.bytes;
    }
    // With no such file the text is empty, and `check_type_conflict` is left with the built-in
    // names.
    return {};
}

std::optional<std::string> check_type_conflict(std::string_view name) {
    bool builtin =
        std::find(k_builtin_types.begin(), k_builtin_types.end(), name) != k_builtin_types.end();
    if (!builtin) {
        std::vector<std::string> declared = declared_type_names(globals_type_text());
        if (std::find(declared.begin(), declared.end(), name) == declared.end()) {
            return std::nullopt;
        }
    }
    return fmt::format("invalid name {}: the type definitions already declare that type",
                       quote_name(name));
}

}  // namespace dravo::script
