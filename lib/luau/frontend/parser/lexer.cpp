/*
 * Turns source text into tokens on demand. The constructor reads the first token; next() replaces
 * the current one with the buffered lookahead or a fresh read. read() passes over whitespace and
 * comments, then read_token() branches on the first character and hands strings, numbers and
 * interpolated sections to their own readers. They share one cursor of offset_, line_ and
 * line_offset_, which consume() keeps in step. Unfinished strings and comments come back as tokens
 * of their own types. Token text is a view into the source, so the source must outlive the tokens.
 */
#include "lib/luau/frontend/parser/lexer.h"

#include <fmt/format.h>

#include <array>

namespace luau {
namespace {

// Must stay in the order of the enum from t_reserved_begin on, since a word's index here is its
// distance from t_reserved_begin: "end" has index 5 and so gives t_end.
constexpr std::array<std::string_view, t_reserved_end - t_reserved_begin> reserved_words = {
    "and",   "break", "do",  "else", "elseif", "end",    "false", "for",  "function", "if",   "in",
    "local", "nil",   "not", "or",   "repeat", "return", "then",  "true", "until",    "while"};

// Plain range tests rather than isalpha(), so the result depends on no locale and bytes past 0x7F
// are not letters. The underscore counts as a letter, so names may begin with it.
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

int reserved_type(std::string_view name) {
    // Reserved words are short; a linear scan over 21 words is cheaper than hashing.
    if (name.size() < 2 || name.size() > 8) return t_name;
    for (std::size_t i = 0; i < reserved_words.size(); ++i)
        if (reserved_words[i] == name) return t_reserved_begin + static_cast<int>(i);
    return t_name;
}

}  // namespace

std::string token_type_text(int type) {
    Token token;
    token.type = type;
    return token_text(token, false);
}

std::string token_text(const Token& token, bool with_data) {
    // An empty string still shows its quotes, because the string types count as having data even
    // without text; a name or number token with empty text falls back to its kind.
    bool data = with_data && (!token.text.empty() || token.type == t_quoted_string ||
                              token.type == t_raw_string || token.type == t_interp_simple ||
                              token.type == t_interp_begin || token.type == t_interp_mid ||
                              token.type == t_interp_end);
    switch (token.type) {
        case t_eof:
            return "<eof>";
        case t_equal:
            return "'=='";
        case t_less_equal:
            return "'<='";
        case t_greater_equal:
            return "'>='";
        case t_not_equal:
            return "'~='";
        case t_dot2:
            return "'..'";
        case t_dot3:
            return "'...'";
        case t_skinny_arrow:
            return "'->'";
        case t_double_colon:
            return "'::'";
        case t_floor_div:
            return "'//'";
        case t_add_assign:
            return "'+='";
        case t_sub_assign:
            return "'-='";
        case t_mul_assign:
            return "'*='";
        case t_div_assign:
            return "'/='";
        case t_floor_div_assign:
            return "'//='";
        case t_mod_assign:
            return "'%='";
        case t_pow_assign:
            return "'^='";
        case t_concat_assign:
            return "'..='";
        case t_raw_string:
        case t_quoted_string:
            return data ? fmt::format("\"{}\"", token.text) : "string";
        case t_interp_begin:
            return data ? fmt::format("`{}{{", token.text)
                        : "the beginning of an interpolated string";
        case t_interp_mid:
            return data ? fmt::format("}}{}{{", token.text)
                        : "the middle of an interpolated string";
        case t_interp_end:
            return data ? fmt::format("}}{}`", token.text) : "the end of an interpolated string";
        case t_interp_simple:
            return data ? fmt::format("`{}`", token.text) : "interpolated string";
        case t_number:
            return data ? fmt::format("'{}'", token.text) : "number";
        case t_name:
            return data ? fmt::format("'{}'", token.text) : "identifier";
        case t_attribute:
            return data ? fmt::format("'{}'", token.text) : "attribute";
        case t_attribute_open:
            return "'@['";
        case t_broken_string:
            return "malformed string";
        case t_broken_comment:
            return "unfinished comment";
        case t_nul:
            return "'\\0'";
        case t_broken_interp_double_brace:
            return "'{{', which is invalid (did you mean '\\{'?)";
        case t_broken_unicode:
            return token.code_point ? fmt::format("Unicode character U+{:x}",
                                                  static_cast<std::uint32_t>(token.code_point))
                                    : "invalid UTF-8 sequence";
        default:
            break;
    }
    // Type 0 is the end of input and was handled above, so only real characters get here.
    if (token.type > 0 && token.type < 256)
        return fmt::format("'{}'", static_cast<char>(token.type));
    if (token.type >= t_reserved_begin && token.type < t_reserved_end)
        return fmt::format("'{}'", reserved_words[token.type - t_reserved_begin]);
    return "<unknown>";
}

Lexer::Lexer(std::string_view source) : source_(source) {
    // A leading "#!" line is skipped like a comment.
    if (source_.starts_with("#!")) skip_to_end_of_line();
    current_ = read();
}

const Token& Lexer::lookahead() {
    if (!has_ahead_) {
        ahead_ = read();
        has_ahead_ = true;
    }
    return ahead_;
}

// Saves the end line of the outgoing token before replacing it, so previous_end_line() stays right
// even when lookahead() has already moved the cursor further on. The returned reference is to
// current_, which the next call overwrites.
const Token& Lexer::next() {
    previous_end_line_ = current_.end_line;
    if (has_ahead_) {
        current_ = ahead_;
        has_ahead_ = false;
    } else {
        current_ = read();
    }
    return current_;
}

// The only place that advances line_, so moving offset_ directly is right only over text without
// '\n'. There is no bounds check; callers must know that a character is left. A lone '\r' does not
// start a new line.
void Lexer::consume() {
    if (source_[offset_] == '\n') {
        ++line_;
        line_offset_ = offset_ + 1;
    }
    ++offset_;
}

void Lexer::skip_to_end_of_line() {
    while (!at_end() && peek() != '\n') consume();
}

Token Lexer::read() {
    for (;;) {
        while (!at_end() && is_space(peek())) consume();
        if (peek() == '-' && peek(1) == '-') {
            Location start = position();
            consume();
            consume();
            if (peek() == '[') {
                // A long comment needs the full opening bracket, so `--[x` and `--[=x` are
                // ordinary line comments. Going back by offset_ alone is enough, as the separator
                // scan passes no line end.
                std::size_t saved_offset = offset_;
                int separator = skip_long_separator();
                if (separator >= 0) {
                    Token comment = read_long_string(start, separator, true);
                    if (comment.type == t_broken_comment) return comment;
                    continue;
                }
                offset_ = saved_offset;
            }
            skip_to_end_of_line();
            continue;
        }
        Token token = read_token();
        token.end_line = line_;
        return token;
    }
}

// On success returns the number of '=' signs and leaves the cursor after the second '['. Otherwise
// it gives -1 for a plain '[' and a lower number when '=' signs came without a second '[': `[==x`
// gives -2 - 2 = -4. After a failure the cursor stays past the scanned characters.
int Lexer::skip_long_separator() {
    // The cursor is on '['; counts '=' until the second '['.
    consume();
    int count = 0;
    while (peek() == '=') {
        consume();
        ++count;
    }
    if (peek() == '[') {
        consume();
        return count;
    }
    return count == 0 ? -1 : -2 - count;
}

Token Lexer::read_long_string(Location start, int separator, bool comment) {
    // A newline right after the opening bracket is not part of the string.
    if (peek() == '\r' && peek(1) == '\n') {
        consume();
        consume();
    } else if (peek() == '\n' || peek() == '\r') {
        consume();
    }
    std::size_t content_start = offset_;
    while (!at_end()) {
        if (peek() == ']') {
            std::size_t content_end = offset_;
            consume();
            int count = 0;
            while (peek() == '=') {
                consume();
                ++count;
            }
            // On a mismatch the second ']' is left unread, so that it can open the next try. With
            // separator 0, `]=]]` fails at the first ']' because of the '=', then ends at the last
            // two, and the content is `]=`.
            if (count == separator && peek() == ']') {
                consume();
                Token token{t_raw_string, start, line_,
                            source_.substr(content_start, content_end - content_start)};
                return token;
            }
            continue;
        }
        consume();
    }
    return Token{comment ? t_broken_comment : t_broken_string, start, line_, {}};
}

void Lexer::skip_escape() {
    consume();  // the backslash
    if (at_end()) return;
    if (peek() == '\r') {
        // An escaped line end continues the string on the next line.
        consume();
        // Takes "\r\n" as one unit; a '\n' left behind would make the caller report an unfinished
        // string.
        if (peek() == '\n') consume();
    } else if (peek() == 'z') {
        // "\z" skips the whitespace that follows, line ends included.
        consume();
        while (!at_end() && is_space(peek())) consume();
    } else {
        consume();
    }
}

Token Lexer::read_quoted(Location start) {
    char delimiter = peek();
    consume();
    std::size_t content_start = offset_;
    // A NUL byte inside the string also reads as '\0' from peek(), which is why the end of input
    // is tested with at_end().
    while (peek() != delimiter || at_end()) {
        if (at_end()) return Token{t_broken_string, start, line_, {}};
        char c = peek();
        // The line end is not consumed, so a string left open costs one token and reading goes on
        // from the end of that line.
        if (c == '\n' || c == '\r') return Token{t_broken_string, start, line_, {}};
        if (c == '\\') {
            skip_escape();
            continue;
        }
        consume();
    }
    Token token{t_quoted_string, start, line_,
                source_.substr(content_start, offset_ - content_start)};
    consume();
    return token;
}

// Reads from the cursor to the next '{' or '`'. format_type is the type given when '{' opens an
// expression, end_type the one when the string closes: for `a{x}b` the first call returns
// t_interp_begin with "a", and at the '}' a second call returns t_interp_end with "b".
Token Lexer::read_interp_section(Location start, int format_type, int end_type) {
    std::size_t content_start = offset_;
    while (at_end() || peek() != '`') {
        if (at_end()) return Token{t_broken_string, start, line_, {}};
        char c = peek();
        if (c == '\n' || c == '\r') return Token{t_broken_string, start, line_, {}};
        if (c == '\\') {
            // "\u{...}" must not open an interpolation.
            if (peek(1) == 'u' && peek(2) == '{') {
                consume();
                consume();
                consume();
                continue;
            }
            skip_escape();
            continue;
        }
        if (c == '{') {
            // Marks this '{' as one of a string, so that read_token() resumes the string at the
            // matching '}' instead of giving out a '}' token.
            braces_.push_back(Brace::interp);
            std::string_view content = source_.substr(content_start, offset_ - content_start);
            if (peek(1) == '{') {
                consume();
                consume();
                return Token{t_broken_interp_double_brace, start, line_, content};
            }
            consume();
            return Token{format_type, start, line_, content};
        }
        consume();
    }
    std::string_view content = source_.substr(content_start, offset_ - content_start);
    consume();
    return Token{end_type, start, line_, content};
}

// Takes more than a valid number can hold and leaves the judging to the parser: `1..2` and `3px`
// become one token each. The exponent sign is taken only after an 'e' right behind the leading
// digits, so `1e+5` is one token while `0x1e+5` splits into `0x1e`, `+` and `5`.
Token Lexer::read_number(Location start) {
    std::size_t begin = offset_;
    do {
        consume();
    } while (is_digit(peek()) || peek() == '.' || peek() == '_');
    if (peek() == 'e' || peek() == 'E') {
        consume();
        if (peek() == '+' || peek() == '-') consume();
    }
    while (is_alpha(peek()) || is_digit(peek())) consume();
    return Token{t_number, start, line_, source_.substr(begin, offset_ - begin)};
}

Token Lexer::read_token() {
    Location start = position();
    if (at_end()) return Token{t_eof, start, line_, {}};
    char c = peek();
    auto single = [&](int type, std::size_t length) {
        for (std::size_t i = 0; i < length; ++i) consume();
        return Token{type, start, line_, {}};
    };
    switch (c) {
        case '-':
            if (peek(1) == '>') return single(t_skinny_arrow, 2);
            if (peek(1) == '=') return single(t_sub_assign, 2);
            return single('-', 1);
        case '[': {
            std::size_t saved_offset = offset_;
            int separator = skip_long_separator();
            if (separator >= 0) return read_long_string(start, separator, false);
            // With no '=' the scan consumed just the '[', which is the whole token. After `[=`
            // without a second '[' the cursor goes back to just past the first one.
            if (separator == -1) return Token{'[', start, line_, {}};
            offset_ = saved_offset;
            consume();
            return Token{t_broken_string, start, line_, {}};
        }
        case '{': {
            // Ordinary braces go on the same stack, so a table inside an interpolation closes its
            // own: its '}' pops normal, and only the next '}' pops interp and resumes the string.
            braces_.push_back(Brace::normal);
            return single('{', 1);
        }
        case '}': {
            if (!braces_.empty() && braces_.back() == Brace::interp) {
                braces_.pop_back();
                consume();
                return read_interp_section(start, t_interp_mid, t_interp_end);
            }
            if (!braces_.empty()) braces_.pop_back();
            return single('}', 1);
        }
        case '`': {
            consume();
            return read_interp_section(start, t_interp_begin, t_interp_simple);
        }
        case '=':
            return peek(1) == '=' ? single(t_equal, 2) : single('=', 1);
        case '<':
            return peek(1) == '=' ? single(t_less_equal, 2) : single('<', 1);
        case '>':
            return peek(1) == '=' ? single(t_greater_equal, 2) : single('>', 1);
        case '~':
            return peek(1) == '=' ? single(t_not_equal, 2) : single('~', 1);
        case '"':
        case '\'':
            return read_quoted(start);
        case '.':
            if (peek(1) == '.') {
                // The longer operators are tested first; otherwise `...` would split into '..' and
                // '.'.
                if (peek(2) == '.') return single(t_dot3, 3);
                if (peek(2) == '=') return single(t_concat_assign, 3);
                return single(t_dot2, 2);
            }
            if (is_digit(peek(1))) return read_number(start);
            return single('.', 1);
        case '+':
            return peek(1) == '=' ? single(t_add_assign, 2) : single('+', 1);
        case '/':
            if (peek(1) == '/')
                return peek(2) == '=' ? single(t_floor_div_assign, 3) : single(t_floor_div, 2);
            return peek(1) == '=' ? single(t_div_assign, 2) : single('/', 1);
        case '*':
            return peek(1) == '=' ? single(t_mul_assign, 2) : single('*', 1);
        case '%':
            return peek(1) == '=' ? single(t_mod_assign, 2) : single('%', 1);
        case '^':
            return peek(1) == '=' ? single(t_pow_assign, 2) : single('^', 1);
        case ':':
            return peek(1) == ':' ? single(t_double_colon, 2) : single(':', 1);
        case '@': {
            consume();
            std::size_t begin = offset_;
            if (peek() == '[') {
                consume();
                return Token{t_attribute_open, start, line_, {}};
            }
            if (is_alpha(peek())) {
                while (is_alpha(peek()) || is_digit(peek())) consume();
                return Token{t_attribute, start, line_, source_.substr(begin, offset_ - begin)};
            }
            return Token{'@', start, line_, {}};
        }
        default:
            break;
    }
    if (is_digit(c)) return read_number(start);
    if (is_alpha(c)) {
        std::size_t begin = offset_;
        while (is_alpha(peek()) || is_digit(peek())) consume();
        std::string_view name = source_.substr(begin, offset_ - begin);
        int type = reserved_type(name);
        // Reserved words carry no text, as the type alone says which word it is.
        return Token{type, start, line_, type == t_name ? name : std::string_view{}};
    }
    if (static_cast<unsigned char>(c) >= 0x80) {
        // A stray non-ASCII character: named by its code point when it is valid UTF-8.
        unsigned char lead = static_cast<unsigned char>(c);
        // The lead byte gives the length and its low bits. For the bytes C3 A9 the length is 2,
        // 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 makes 0xE9. A lone continuation byte gets length 1
        // and is invalid.
        std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        char32_t code_point = length == 1 ? 0 : lead & (0x3F >> (length - 1));
        bool valid = length > 1 && offset_ + length <= source_.size();
        for (std::size_t i = 1; valid && i < length; ++i) {
            unsigned char byte = static_cast<unsigned char>(source_[offset_ + i]);
            if ((byte & 0xC0) != 0x80) valid = false;
            code_point = (code_point << 6) | (byte & 0x3F);
        }
        // An invalid sequence costs a single byte, so the bytes after it are looked at afresh.
        std::size_t skip = valid ? length : 1;
        for (std::size_t i = 0; i < skip; ++i) consume();
        Token token{t_broken_unicode, start, line_, {}};
        token.code_point = valid ? code_point : 0;
        return token;
    }
    consume();
    // A NUL byte must not read as the end of input: the rest of the source would be ignored.
    if (c == '\0') return Token{t_nul, start, line_, {}};
    return Token{static_cast<unsigned char>(c), start, line_, {}};
}

}  // namespace luau
