#pragma once
// Luau lexer: turns source text into tokens one at a time, with one token of lookahead.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lib/luau/frontend/location.h"

namespace luau {

/// Token types; single-character tokens use their character code (0 is the end of input).
enum TokenType : int {
    t_eof = 0,
    t_equal = 256,  // ==
    t_less_equal,
    t_greater_equal,
    t_not_equal,
    t_dot2,
    t_dot3,
    t_skinny_arrow,
    t_double_colon,
    t_floor_div,
    t_add_assign,
    t_sub_assign,
    t_mul_assign,
    t_div_assign,
    t_floor_div_assign,
    t_mod_assign,
    t_pow_assign,
    t_concat_assign,
    t_raw_string,     // [[...]]
    t_quoted_string,  // "..." or '...'
    t_number,
    t_name,
    t_interp_begin,    // `text{
    t_interp_mid,      // }text{
    t_interp_end,      // }text`
    t_interp_simple,   // `text`
    t_attribute,       // @name (text holds the name without '@')
    t_attribute_open,  // @[
    t_broken_string,
    t_broken_comment,
    t_broken_unicode,
    t_broken_interp_double_brace,
    t_nul,  // a NUL byte inside the source
    t_reserved_begin,
    t_and = t_reserved_begin,
    t_break,
    t_do,
    t_else,
    t_elseif,
    t_end,
    t_false,
    t_for,
    t_function,
    t_if,
    t_in,
    t_local,
    t_nil,
    t_not,
    t_or,
    t_repeat,
    t_return,
    t_then,
    t_true,
    t_until,
    t_while,
    t_reserved_end,
};

/// One token. `text` is the raw source of names, numbers and attributes, and the raw content
/// (escapes not yet decoded) of strings.
struct Token {
    int type = t_eof;
    Location begin;
    /// Line on which the token ends (long strings and comments span lines).
    std::uint32_t end_line = 1;
    std::string_view text;
    /// Code point of a stray non-ASCII character (t_broken_unicode), else 0.
    char32_t code_point = 0;
};

/// The text Luau uses for a token in messages: "'end'", "<eof>", "identifier", "'x'", ...
/// With `with_data` false the token's kind is named without its text ("identifier", "number").
std::string token_text(const Token& token, bool with_data = true);

/// The text for a token type alone (as in "Expected 'end'", "Expected identifier").
std::string token_type_text(int type);

/// Lexes Luau source; comments are skipped. Interpolated strings keep a brace stack so that
/// `}` resumes the string it belongs to.
class Lexer {
  public:
    explicit Lexer(std::string_view source);

    /// The current token.
    const Token& current() const { return current_; }
    /// The token after the current one.
    const Token& lookahead();
    /// Moves to the next token and returns it.
    const Token& next();
    /// Line on which the previous token ended.
    std::uint32_t previous_end_line() const { return previous_end_line_; }

  private:
    Token read();
    Token read_token();
    Token read_interp_section(Location start, int format_type, int end_type);
    Token read_quoted(Location start);
    Token read_long_string(Location start, int separator, bool comment);
    Token read_number(Location start);
    /// Counts '=' of a long bracket at the cursor ("[==["); -1 when it is not one.
    int skip_long_separator();
    void skip_to_end_of_line();
    /// Skips a backslash escape inside a string; line ends it covers are counted.
    void skip_escape();
    char peek(std::size_t ahead = 0) const {
        return offset_ + ahead < source_.size() ? source_[offset_ + ahead] : '\0';
    }
    bool at_end(std::size_t ahead = 0) const { return offset_ + ahead >= source_.size(); }
    void consume();
    Location position() const {
        return {line_, static_cast<std::uint32_t>(offset_ - line_offset_ + 1)};
    }

    enum class Brace : std::uint8_t { normal, interp };

    std::string_view source_;
    std::size_t offset_ = 0;
    std::size_t line_offset_ = 0;
    std::uint32_t line_ = 1;
    std::vector<Brace> braces_;
    Token current_;
    Token ahead_;
    bool has_ahead_ = false;
    std::uint32_t previous_end_line_ = 1;
};

}  // namespace luau
