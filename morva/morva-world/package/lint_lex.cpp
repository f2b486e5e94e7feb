#include "morva/morva-world/package/lint_lex.h"

#include <charconv>

#include "morva/morva-world/package/lint_chars.h"

namespace morva::world::package {

namespace {

/// A scanner over the source's characters; bytes that are no UTF-8 still advance by a
/// bounded step, so any input ends.
class Scanner {
  public:
    explicit Scanner(std::string_view source) : source_(source) {}

    bool at_end() const { return pos_ >= source_.size(); }
    std::size_t pos() const { return pos_; }
    std::uint64_t line() const { return line_; }

    /// The character at byte `at` and the byte after it.
    std::pair<char32_t, std::size_t> peek_at(std::size_t at) const {
        if (at >= source_.size()) return {0, at};
        std::size_t next = at;
        const char32_t c = next_lint_char(source_, next);
        return {c, next};
    }
    char32_t peek() const { return peek_at(pos_).first; }
    /// The byte at `offset` past the position, or 0.
    char byte(std::size_t offset = 0) const {
        return pos_ + offset < source_.size() ? source_[pos_ + offset] : '\0';
    }

    /// Consumes one character, counting a newline.
    char32_t take() {
        auto [c, next] = peek_at(pos_);
        pos_ = next;
        if (c == '\n') ++line_;
        return c;
    }

    /// With the position at "[", the level of a long bracket that opens there ("[", any
    /// number of "=", "["), or -1.
    long long long_bracket_level() const {
        std::size_t at = pos_ + 1;
        while (at < source_.size() && source_[at] == '=') ++at;
        if (at < source_.size() && source_[at] == '[') return static_cast<long long>(at - pos_ - 1);
        return -1;
    }

    /// Reads the long bracket of `level` that opens at the position: its body, up to the
    /// matching close or the end of the source; the position moves past the close.
    std::string_view read_long_bracket(std::size_t level) {
        pos_ += level + 2;
        const std::size_t body = pos_;
        while (pos_ < source_.size()) {
            const char c = source_[pos_];
            if (c == ']' && closes(level)) {
                std::string_view text = source_.substr(body, pos_ - body);
                pos_ += level + 2;
                return text;
            }
            if (c == '\n') ++line_;
            ++pos_;
        }
        return source_.substr(body);
    }

    void skip_to(std::size_t at) { pos_ = at; }
    std::string_view slice(std::size_t from, std::size_t to) const {
        return source_.substr(from, to - from);
    }

  private:
    bool closes(std::size_t level) const {
        std::size_t at = pos_ + 1;
        for (std::size_t i = 0; i < level; ++i, ++at) {
            if (at >= source_.size() || source_[at] != '=') return false;
        }
        return at < source_.size() && source_[at] == ']';
    }

    std::string_view source_;
    std::size_t pos_ = 0;
    std::uint64_t line_ = 1;
};

bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }
bool is_ascii_word(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_ascii_digit(c) || c == '_';
}

/// A quoted string from its opening quote; escapes stay as written.
void read_quoted(Scanner& scan, std::vector<LintToken>& tokens) {
    const std::uint64_t line = scan.line();
    const char32_t quote = scan.take();
    const std::size_t body = scan.pos();
    std::size_t end = body;
    while (!scan.at_end()) {
        const char32_t c = scan.peek();
        if (c == quote) {
            end = scan.pos();
            scan.take();
            break;
        }
        if (c == '\n' && quote != '`') {
            end = scan.pos();
            break;
        }
        scan.take();
        if (c == '\\' && !scan.at_end()) scan.take();
        end = scan.pos();
    }
    tokens.push_back({line, LintKind::String, scan.slice(body, end), 0});
}

/// A number from its first digit; text that is not a decimal number gives no token.
void read_number(Scanner& scan, std::vector<LintToken>& tokens) {
    const std::uint64_t line = scan.line();
    const std::size_t start = scan.pos();
    while (!scan.at_end()) {
        const char32_t c = scan.peek();
        if (!is_ascii_word(c) && c != '.') break;
        scan.take();
    }
    const std::string_view text = scan.slice(start, scan.pos());
    std::string digits;
    digits.reserve(text.size());
    for (const char c : text) {
        if (c == 'x' || c == 'X') return;  // hexadecimal: no decimal reading
        if (c != '_') digits += c;
    }
    double value = 0;
    const char* end = digits.data() + digits.size();
    const auto read = std::from_chars(digits.data(), end, value, std::chars_format::general);
    if (read.ec != std::errc() || read.ptr != end) return;
    tokens.push_back({line, LintKind::Number, text, value});
}

}  // namespace

bool tokens_equal(const LintToken& a, const LintToken& b) {
    if (a.kind != b.kind) return false;
    if (a.kind == LintKind::Number) return a.number == b.number;
    return a.text == b.text;
}

std::vector<LintToken> tokenize_lint(std::string_view source) {
    std::vector<LintToken> tokens;
    tokens.reserve(source.size() / 4);
    Scanner scan(source);
    while (!scan.at_end()) {
        const char32_t c = scan.peek();
        if (c == '\n' || is_lint_space(c)) {
            scan.take();
        } else if (c == '"' || c == '\'' || c == '`') {
            read_quoted(scan, tokens);
        } else if (c == '-' && scan.byte(1) == '-') {
            scan.skip_to(scan.pos() + 2);
            if (scan.byte() == '[') {
                if (const long long level = scan.long_bracket_level(); level >= 0) {
                    scan.read_long_bracket(static_cast<std::size_t>(level));
                    continue;
                }
            }
            while (!scan.at_end() && scan.byte() != '\n') scan.take();
        } else if (c == '[' && scan.long_bracket_level() >= 0) {
            const std::uint64_t line = scan.line();
            const std::string_view body =
                scan.read_long_bracket(static_cast<std::size_t>(scan.long_bracket_level()));
            tokens.push_back({line, LintKind::String, body, 0});
        } else if (is_ascii_digit(c)) {
            read_number(scan, tokens);
        } else if (c == '_' || is_lint_letter(c)) {
            const std::uint64_t line = scan.line();
            const std::size_t start = scan.pos();
            scan.take();
            while (!scan.at_end()) {
                const char32_t next = scan.peek();
                if (next != '_' && !is_lint_letter_or_digit(next)) break;
                scan.take();
            }
            tokens.push_back({line, LintKind::Name, scan.slice(start, scan.pos()), 0});
        } else {
            const std::uint64_t line = scan.line();
            const std::size_t start = scan.pos();
            scan.take();
            tokens.push_back({line, LintKind::Symbol, scan.slice(start, scan.pos()), 0});
        }
    }
    return tokens;
}

}  // namespace morva::world::package
