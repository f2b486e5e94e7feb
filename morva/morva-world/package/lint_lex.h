#pragma once
// The lint's tokenizer: a script's text as a flat list of names, one-character symbols,
// strings (escapes kept as written) and decimal numbers, each with the line it starts on.
// It reads any bytes; comments and white space give no token, and neither does a number that
// is not decimal (such as 0x10).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morva::world::package {

/// What a lint token is; the numbers are fixed.
enum class LintKind : std::uint8_t { Name = 0, Symbol = 1, String = 2, Number = 3 };

/// One token of a script. `text` views the tokenized source, which must outlive the token.
struct LintToken {
    /// 1 for the first line.
    std::uint64_t line = 1;
    LintKind kind = LintKind::Symbol;
    /// A name's text; a string's text between its delimiters (escapes as written, a long
    /// string's body); a symbol's one character.
    std::string_view text;
    /// A number's value.
    double number = 0;

    /// Whether this is the symbol `c`.
    bool is_symbol(char c) const {
        return kind == LintKind::Symbol && text.size() == 1 && text[0] == c;
    }
    /// Whether this is the name `name`.
    bool is_name(std::string_view name) const { return kind == LintKind::Name && text == name; }
    /// Whether this is the string `value`.
    bool is_string(std::string_view value) const {
        return kind == LintKind::String && text == value;
    }
};

/// Equal kinds and, by kind, equal symbols, numbers (as 64-bit floats) or texts.
bool tokens_equal(const LintToken& a, const LintToken& b);

/// The tokens of `source`, in source order.
std::vector<LintToken> tokenize_lint(std::string_view source);

}  // namespace morva::world::package
