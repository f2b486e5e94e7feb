// The format-preserving parser. It splits the text into lines and keeps every byte somewhere:
// comment and blank lines go before the next key or header, spacing and comments after a value
// go into its decor, line ends stay with their line. toml++ checks the text first, so the
// meaning of the document is judged by a complete TOML reader; this parser still refuses, and
// never crashes on, anything it cannot place.

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "lib/base/text.h"
#include "lib/toml_edit/document.h"
#include "lib/toml_edit/validate.h"

namespace toml_edit {
namespace {

/// Containers nested deeper than this are refused, which bounds the recursion of the parser
/// and the renderer.
constexpr int k_max_depth = 256;

bool is_bare_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A recursive-descent parser over one cursor, pos_. Each parse method starts at the first byte of
// its item and on success leaves the cursor just past it; false means that error_ is set and the
// whole parse is over, so nothing is rolled back. It only views the text, which must outlive it,
// and one object serves one run().
class Parser {
  public:
    explicit Parser(std::string_view text) : text_(text) {}

    base::Result<Document> run();

  private:
    // Lexical helpers.
    bool at_end() const { return pos_ >= text_.size(); }
    // Past the end this gives a zero byte, so callers can look ahead without a bounds check. A
    // zero byte in the text looks the same, which is why loops also ask at_end().
    char peek(std::size_t ahead = 0) const {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
    }
    bool starts_with(std::string_view s) const { return text_.substr(pos_).starts_with(s); }
    // A carriage return alone is no line end; it counts only in front of a line feed.
    bool at_newline() const { return peek() == '\n' || (peek() == '\r' && peek(1) == '\n'); }
    std::string_view take_ws();
    std::string_view take_comment();
    std::string take_eol();
    std::string take_blank_text();

    bool fail(std::string message);

    // Grammar.
    bool parse_key_path(std::vector<Key>& keys);
    bool parse_key(Key& key);
    bool parse_value(Value& out);
    bool parse_basic_string(std::string& out);
    bool parse_multiline_basic(std::string& out);
    bool parse_literal_string(std::string& out);
    bool parse_multiline_literal(std::string& out);
    bool parse_escape(std::string& out);
    bool parse_number_or_datetime(Value& out);
    bool parse_array(Array& out);
    bool parse_inline_table(InlineTable& out);

    bool parse_header(Document& doc, std::string prefix);
    bool parse_keyval(std::string prefix);
    bool insert_dotted(Table& table, std::vector<Key> keys, TableEntry leaf);
    bool insert_dotted(InlineTable& table, std::vector<Key> keys, InlineEntry leaf);

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t next_position_ = 1;  // the root is section 0
    // Shared by table keys and inline-table keys, and taken after the value is read, so inner keys
    // come first: in `a = {b = 1}` b gets 0 and a gets 1.
    std::size_t next_order_ = 0;
    int depth_ = 0;
    // The table that key lines go into. It points into the document local to run(), and each
    // accepted header sets it anew after making its own insertions.
    Table* current_ = nullptr;
    std::optional<base::Error> error_;
};

std::string_view Parser::take_ws() {
    const std::size_t start = pos_;
    while (!at_end() && (peek() == ' ' || peek() == '\t')) ++pos_;
    return text_.substr(start, pos_ - start);
}

// Stops in front of the line end, so that the caller can take it separately and keep its exact
// form.
std::string_view Parser::take_comment() {
    const std::size_t start = pos_;
    if (peek() != '#') return {};
    while (!at_end() && !at_newline()) ++pos_;
    return text_.substr(start, pos_ - start);
}

// An empty result means no line end stands here, whether at the end of the text or before other
// characters; callers tell the two apart with at_end().
std::string Parser::take_eol() {
    if (peek() == '\n') {
        ++pos_;
        return "\n";
    }
    if (peek() == '\r' && peek(1) == '\n') {
        pos_ += 2;
        return "\r\n";
    }
    return {};
}

// Spacing, comments and line ends, as they come between array elements.
std::string Parser::take_blank_text() {
    const std::size_t start = pos_;
    // Each further round has taken a line end, so the loop ends. Before the element in "  # a\n
    // 1" it takes the comment line and the two spaces of the next.
    for (;;) {
        take_ws();
        take_comment();
        if (take_eol().empty()) break;
    }
    return std::string(text_.substr(start, pos_ - start));
}

bool Parser::fail(std::string message) {
    // The first error wins; a later one on the way out cannot replace it.
    if (error_) return false;
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i) {
        if (text_[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    error_ = base::Error(fmt::format("line {}, column {}: {}", line, column, message));
    return false;
}

bool Parser::parse_key(Key& key) {
    const std::size_t start = pos_;
    if (peek() == '"') {
        if (starts_with("\"\"\"")) return fail("a key cannot be a multi-line string");
        if (!parse_basic_string(key.name)) return false;
    } else if (peek() == '\'') {
        if (starts_with("'''")) return fail("a key cannot be a multi-line string");
        if (!parse_literal_string(key.name)) return false;
    } else {
        while (!at_end() && is_bare_char(peek())) ++pos_;
        if (pos_ == start) return fail("expected a key");
        key.name = std::string(text_.substr(start, pos_ - start));
    }
    // The name holds the decoded text and repr the spelling: for the key `"a b"` the name has no
    // quotes, while repr keeps them.
    key.repr = std::string(text_.substr(start, pos_ - start));
    return true;
}

bool Parser::parse_key_path(std::vector<Key>& keys) {
    for (;;) {
        Key key;
        if (!parse_key(key)) return false;
        keys.push_back(std::move(key));
        // Spacing is passed over only when a dot follows. Otherwise the cursor returns to the end
        // of the last segment, and the caller deals with the spaces.
        const std::size_t before = pos_;
        take_ws();
        if (peek() != '.') {
            pos_ = before;
            return true;
        }
        ++pos_;
        take_ws();
    }
}

bool Parser::parse_escape(std::string& out) {
    ++pos_;  // the backslash
    const char c = peek();
    ++pos_;
    switch (c) {
        case 'b':
            out += '\b';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'r':
            out += '\r';
            return true;
        case '"':
            out += '"';
            return true;
        case '\\':
            out += '\\';
            return true;
        case 'u':
        case 'U': {
            const std::size_t digits = c == 'u' ? 4 : 8;
            // from_chars below works on raw pointers into a view, so the digits must be known to
            // lie within the text.
            if (pos_ + digits > text_.size()) return fail("unfinished unicode escape");
            std::uint32_t code = 0;
            const char* first = text_.data() + pos_;
            auto [end, ec] = std::from_chars(first, first + digits, code, 16);
            if (ec != std::errc() || end != first + digits) return fail("bad unicode escape");
            // Surrogates and codes above 0x10FFFF have no valid UTF-8 form.
            if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
                return fail("unicode escape is not a scalar value");
            }
            pos_ += digits;
            base::append_utf8(out, static_cast<char32_t>(code));
            return true;
        }
        default:
            // Back to the unknown letter, so that the error names its column.
            --pos_;
            return fail("unknown escape sequence");
    }
}

bool Parser::parse_basic_string(std::string& out) {
    ++pos_;
    for (;;) {
        // A bare carriage return ends the line here too, though at_newline() would not accept it.
        if (at_end() || peek() == '\n' || peek() == '\r') return fail("unterminated string");
        const char c = peek();
        if (c == '"') {
            ++pos_;
            return true;
        }
        if (c == '\\') {
            if (!parse_escape(out)) return false;
            continue;
        }
        out += c;
        ++pos_;
    }
}

bool Parser::parse_multiline_basic(std::string& out) {
    pos_ += 3;
    take_eol();  // a line end right after the opening quotes is not part of the string
    for (;;) {
        if (at_end()) return fail("unterminated multi-line string");
        if (starts_with("\"\"\"")) {
            // Up to two quotes may stand right before the closing three. A run of 5 adds two
            // quotes to the string and a run of 3 adds none; 6 or more cannot be split that way.
            std::size_t run = 0;
            while (peek(run) == '"') ++run;
            if (run > 5) return fail("too many quotes at the end of a multi-line string");
            out.append(run - 3, '"');
            pos_ += run;
            return true;
        }
        if (peek() == '\\') {
            // A backslash at the end of a line joins it to the next non-blank text.
            std::size_t look = pos_ + 1;
            while (look < text_.size() && (text_[look] == ' ' || text_[look] == '\t')) ++look;
            // Only a backslash with nothing but blanks up to the line end joins lines; any other
            // goes to parse_escape().
            if (look < text_.size() && (text_[look] == '\n' || text_[look] == '\r')) {
                pos_ = look;
                while (!at_end() && (peek() == ' ' || peek() == '\t' || at_newline())) {
                    // take_eol() removes a CR LF pair as one; when it takes nothing, the character
                    // is a space or tab and is stepped over singly. So `a\`, a line end, three
                    // spaces and `b` read as "ab".
                    if (!take_eol().empty()) continue;
                    ++pos_;
                }
                continue;
            }
            if (!parse_escape(out)) return false;
            continue;
        }
        out += peek();
        ++pos_;
    }
}

bool Parser::parse_literal_string(std::string& out) {
    ++pos_;
    const std::size_t start = pos_;
    for (;;) {
        if (at_end() || peek() == '\n' || peek() == '\r') return fail("unterminated string");
        if (peek() == '\'') break;
        ++pos_;
    }
    // Literal strings have no escapes, so the value is a plain copy of the bytes between the
    // quotes.
    out = std::string(text_.substr(start, pos_ - start));
    ++pos_;
    return true;
}

bool Parser::parse_multiline_literal(std::string& out) {
    pos_ += 3;
    take_eol();
    const std::size_t start = pos_;
    for (;;) {
        if (at_end()) return fail("unterminated multi-line string");
        if (starts_with("'''")) {
            std::size_t run = 0;
            while (peek(run) == '\'') ++run;
            if (run > 5) return fail("too many quotes at the end of a multi-line string");
            out = std::string(text_.substr(start, pos_ - start));
            // Same rule as for double quotes: what exceeds the closing three belongs to the
            // string.
            out.append(run - 3, '\'');
            pos_ += run;
            return true;
        }
        ++pos_;
    }
}

// Dates and times are tried before numbers, because 1979-05-27 is also a run of number characters
// and would end as a bad integer. Both paths store the exact spelling as the repr.
bool Parser::parse_number_or_datetime(Value& out) {
    const std::size_t start = pos_;
    const auto digits_at = [&](std::size_t at, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            if (at + i >= text_.size() || !is_digit(text_[at + i])) return false;
        }
        return true;
    };
    const auto take_time = [&] {
        // Callers have already matched two digits, a colon and two digits, so the jump stays
        // within the text.
        pos_ += 5;  // HH:MM
        if (peek() == ':' && digits_at(pos_ + 1, 2)) pos_ += 3;
        // The dot is taken only with a digit behind it; otherwise it is left for the caller to
        // refuse.
        if (peek() == '.' && is_digit(peek(1))) {
            ++pos_;
            while (is_digit(peek())) ++pos_;
        }
    };
    const bool is_date = digits_at(pos_, 4) && peek(4) == '-' && digits_at(pos_ + 5, 2) &&
                         peek(7) == '-' && digits_at(pos_ + 8, 2);
    const bool is_time = digits_at(pos_, 2) && peek(2) == ':' && digits_at(pos_ + 3, 2);
    if (is_date || is_time) {
        if (is_date) {
            pos_ += 10;
            const char sep = peek();
            // A space joins date and time only when hours and minutes follow. In `2024-05-01 #
            // note` it stays behind and becomes part of the value's suffix.
            if ((sep == 'T' || sep == 't' || sep == ' ') && digits_at(pos_ + 1, 2) &&
                peek(3) == ':' && digits_at(pos_ + 4, 2)) {
                ++pos_;
                take_time();
                if (peek() == 'Z' || peek() == 'z') {
                    ++pos_;
                } else if ((peek() == '+' || peek() == '-') && digits_at(pos_ + 1, 2) &&
                           peek(3) == ':' && digits_at(pos_ + 4, 2)) {
                    // The sign and HH:MM make six characters.
                    pos_ += 6;
                }
            }
        } else {
            take_time();
        }
        std::string text(text_.substr(start, pos_ - start));
        out = Value(Datetime{text});
        out.set_repr(std::move(text));
        return true;
    }

    while (!at_end() && (is_bare_char(peek()) || peek() == '+' || peek() == '.')) ++pos_;
    const std::string_view raw = text_.substr(start, pos_ - start);
    if (raw.empty()) return fail("expected a value");
    std::string clean;
    // from_chars knows no underscores, so they go from the copy only: 1_000 has the value 1000 and
    // keeps 1_000 as its repr.
    for (const char c : raw) {
        if (c != '_') clean += c;
    }
    // A view into `clean`, which must not change from here on.
    std::string_view body = clean;
    bool negative = false;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (body == "inf" || body == "nan") {
        const double special = body == "inf" ? std::numeric_limits<double>::infinity()
                                             : std::numeric_limits<double>::quiet_NaN();
        out = Value(negative ? -special : special);
    } else if (body.size() > 2 && body[0] == '0' &&
               (body[1] == 'x' || body[1] == 'o' || body[1] == 'b')) {
        // Prefixed integers are handled before the float test, because hex digits include e: 0x1E
        // would otherwise be taken for a float.
        const int base = body[1] == 'x' ? 16 : body[1] == 'o' ? 8 : 2;
        std::int64_t number = 0;
        const char* first = body.data() + 2;
        const char* last = body.data() + body.size();
        auto [end, ec] = std::from_chars(first, last, number, base);
        // Digits that do not fit the base leave `end` short of `last`: 0b12 stops at the 2. Values
        // beyond 64 signed bits set `ec`.
        if (ec != std::errc() || end != last || negative) return fail("bad integer");
        out = Value(number);
    } else if (body.find_first_of(".eE") != std::string_view::npos) {
        double number = 0;
        const char* first = body.data();
        const char* last = body.data() + body.size();
        auto [end, ec] = std::from_chars(first, last, number);
        if (ec != std::errc() || end != last) return fail("bad float");
        // The sign is applied after the conversion, which also keeps the sign of -0.0.
        out = Value(negative ? -number : number);
    } else {
        std::int64_t number = 0;
        // Parse with the sign so that the most negative integer reads.
        const std::string_view signed_text = negative ? std::string_view(clean) : body;
        const char* first = signed_text.data();
        const char* last = signed_text.data() + signed_text.size();
        auto [end, ec] = std::from_chars(first, last, number);
        if (ec != std::errc() || end != last) return fail("bad integer");
        out = Value(number);
    }
    // Set last, because each assignment to `out` above replaces the whole value along with its
    // repr.
    out.set_repr(std::string(raw));
    return true;
}

// Blank text before an element becomes its prefix and text after it its suffix. `[ 1, 2 ]` gives 1
// the prefix " " and 2 a space on both sides. In `[1, ]` no element follows the comma, so the
// space goes to `trailing` and trailing_comma is set.
bool Parser::parse_array(Array& out) {
    ++pos_;
    // Never reset, since it is read only when "]" comes where an element could start: either in an
    // empty array or right after a comma.
    bool after_comma = false;
    for (;;) {
        std::string before = take_blank_text();
        if (peek() == ']') {
            ++pos_;
            out.trailing = std::move(before);
            out.trailing_comma = after_comma;
            return true;
        }
        Value element;
        if (!parse_value(element)) return false;
        // The decor is written after parse_value(), which assigns a whole new value and would wipe
        // it.
        element.decor().prefix = std::move(before);
        element.decor().suffix = take_blank_text();
        out.values.push_back(std::move(element));
        if (peek() == ',') {
            ++pos_;
            after_comma = true;
            continue;
        }
        if (peek() == ']') {
            ++pos_;
            return true;
        }
        return fail("expected \",\" or \"]\" in an array");
    }
}

bool Parser::parse_inline_table(InlineTable& out) {
    ++pos_;
    // Only spaces and tabs are taken between the parts of an inline table, so a line end or
    // comment there is refused, unlike in an array.
    std::string before(take_ws());
    if (peek() == '}') {
        ++pos_;
        out.preamble = std::move(before);
        return true;
    }
    // Each round needs a key, including the one after a comma, so `{a = 1,}` fails with "expected
    // a key".
    for (;;) {
        const std::size_t key_start = pos_;
        std::vector<Key> keys;
        if (!parse_key_path(keys)) return false;
        take_ws();
        if (peek() != '=') return fail("expected \"=\" after a key");
        InlineEntry leaf;
        // Holds everything up to the equals sign as written: for `{ a . b = 1 }` it is " a . b ",
        // while the keys are a and b.
        leaf.key_text = before + std::string(text_.substr(key_start, pos_ - key_start));
        ++pos_;
        const std::string_view space = take_ws();
        if (!parse_value(leaf.value)) return false;
        leaf.value.decor().prefix = std::string(space);
        leaf.value.decor().suffix = std::string(take_ws());
        leaf.order = next_order_++;
        if (!insert_dotted(out, std::move(keys), std::move(leaf))) return false;
        if (peek() == ',') {
            ++pos_;
            before = std::string(take_ws());
            continue;
        }
        if (peek() == '}') {
            ++pos_;
            return true;
        }
        return fail("expected \",\" or \"}\" in an inline table");
    }
}

// Chooses the reader by the first character. Text left behind a value is not judged here: `truex`
// reads as true, and the caller then refuses the x.
bool Parser::parse_value(Value& out) {
    // Counts the arrays and inline tables around this value. A 256th container may still open, but
    // only an empty one passes, because a value inside it is refused; this caps the recursion.
    if (depth_ >= k_max_depth) return fail("values nest too deeply");
    const std::size_t start = pos_;
    const char c = peek();
    if (c == '"' || c == '\'') {
        std::string text;
        bool ok = false;
        if (c == '"') {
            ok = starts_with("\"\"\"") ? parse_multiline_basic(text) : parse_basic_string(text);
        } else {
            ok = starts_with("'''") ? parse_multiline_literal(text) : parse_literal_string(text);
        }
        if (!ok) return false;
        out = Value(std::move(text));
    } else if (starts_with("true")) {
        pos_ += 4;
        out = Value(true);
    } else if (starts_with("false")) {
        pos_ += 5;
        out = Value(false);
    } else if (c == '[') {
        Array array;
        ++depth_;
        const bool ok = parse_array(array);
        --depth_;
        if (!ok) return false;
        out = Value(std::move(array));
        // Containers return without a repr of their own; their spelling lives in the keys, decor
        // and trailing text of their parts.
        return true;
    } else if (c == '{') {
        InlineTable table;
        ++depth_;
        const bool ok = parse_inline_table(table);
        --depth_;
        if (!ok) return false;
        out = Value(std::move(table));
        return true;
    } else if (c == '+' || c == '-' || is_digit(c) || c == 'i' || c == 'n') {
        return parse_number_or_datetime(out);
    } else {
        return fail("expected a value");
    }
    // Reached by strings and booleans only. The slice includes the quotes and escapes as they were
    // written.
    out.set_repr(std::string(text_.substr(start, pos_ - start)));
    return true;
}

bool Parser::insert_dotted(Table& table, std::vector<Key> keys, TableEntry leaf) {
    Table* target = &table;
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        TableEntry* entry = target->entry(keys[i].name);
        if (!entry) {
            Table dotted;
            dotted.set_implicit(true);
            // This mark lets later dotted keys add to the table and makes parse_header() refuse a
            // `[a]` for it.
            dotted.set_dotted(true);
            target->entries().push_back(TableEntry{keys[i], Item(std::move(dotted)), {}, {}, {}});
            entry = &target->entries().back();
        }
        Table* next = entry->item.as_table();
        // Only tables made by dotted keys may grow this way. After `[a.b]` and `[a]`, the line
        // `b.c = 1` is refused, because b came from a header.
        if (!next || !next->dotted()) {
            return fail(fmt::format("key \"{}\" is already defined", keys[i].name));
        }
        target = next;
    }
    if (target->entry(keys.back().name)) {
        return fail(fmt::format("key \"{}\" is already defined", keys.back().name));
    }
    leaf.key = std::move(keys.back());
    target->entries().push_back(std::move(leaf));
    return true;
}

// The same walk for keys inside braces. `{a.b = 1, a.c = 2}` gives one dotted a with two entries,
// while in `{a = {b = 1}, a.c = 2}` the a was written with its own braces and takes no more keys.
bool Parser::insert_dotted(InlineTable& table, std::vector<Key> keys, InlineEntry leaf) {
    InlineTable* target = &table;
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        Value* value = target->get(keys[i].name);
        if (!value) {
            InlineTable dotted;
            dotted.dotted = true;
            target->entries.push_back(InlineEntry{keys[i], Value(std::move(dotted)), {}, {}});
            value = &target->entries.back().value;
        }
        InlineTable* next = value->as_inline_table();
        if (!next || !next->dotted) {
            return fail(fmt::format("key \"{}\" is already defined", keys[i].name));
        }
        target = next;
    }
    if (target->get(keys.back().name)) {
        return fail(fmt::format("key \"{}\" is already defined", keys.back().name));
    }
    leaf.key = std::move(keys.back());
    target->entries.push_back(std::move(leaf));
    return true;
}

bool Parser::parse_keyval(std::string prefix) {
    const std::size_t key_start = pos_;
    std::vector<Key> keys;
    if (!parse_key_path(keys)) return false;
    take_ws();
    if (peek() != '=') return fail("expected \"=\" after a key");
    TableEntry leaf;
    // The prefix brings the comment and blank lines above and the indentation, so "# note\n  a =
    // 1" stores "# note\n  a " as the key text.
    leaf.key_text = std::move(prefix) + std::string(text_.substr(key_start, pos_ - key_start));
    ++pos_;
    Value value;
    const std::string_view space = take_ws();
    if (!parse_value(value)) return false;
    value.decor().prefix = std::string(space);
    const std::size_t suffix_start = pos_;
    take_ws();
    take_comment();
    // Spacing and comment stay together: `a = 1 # one` gives the suffix " # one".
    value.decor().suffix = std::string(text_.substr(suffix_start, pos_ - suffix_start));
    leaf.eol = take_eol();
    // A missing line end is fine on the last line only; `a = 1 b = 2` stops here.
    if (leaf.eol->empty() && !at_end()) return fail("expected the end of the line");
    leaf.item = Item(std::move(value));
    leaf.order = next_order_++;
    return insert_dotted(*current_, std::move(keys), std::move(leaf));
}

// Works in two halves: it first reads the whole header line, then finds or makes the table in the
// tree and points current_ at it. Every header path starts at the root, whatever section came
// before.
bool Parser::parse_header(Document& doc, std::string prefix) {
    const std::size_t start = pos_;
    const bool array = peek(1) == '[';
    pos_ += array ? 2 : 1;
    take_ws();
    std::vector<Key> keys;
    if (!parse_key_path(keys)) return false;
    take_ws();
    // The two closing brackets must touch, so `[[a] ]` is refused.
    if (array ? !starts_with("]]") : peek() != ']') {
        return fail(array ? "expected \"]]\" to close the header"
                          : "expected \"]\" to close the header");
    }
    pos_ += array ? 2 : 1;
    const std::string header(text_.substr(start, pos_ - start));
    const std::size_t suffix_start = pos_;
    take_ws();
    take_comment();
    const std::string suffix(text_.substr(suffix_start, pos_ - suffix_start));
    const std::string eol = take_eol();
    if (eol.empty() && !at_end()) return fail("expected the end of the line");

    Table* parent = &doc.root;
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        TableEntry* entry = parent->entry(keys[i].name);
        if (!entry) {
            Table implicit;
            // Implicit but not dotted, so a later header of its own may still claim the table.
            implicit.set_implicit(true);
            parent->entries().push_back(TableEntry{keys[i], Item(std::move(implicit)), {}, {}, {}});
            entry = &parent->entries().back();
        }
        if (Table* table = entry->item.as_table()) {
            parent = table;
        } else if (ArrayOfTables* tables = entry->item.as_array_of_tables();
                   tables && !tables->tables.empty()) {
            // A path through an array of tables means its latest element: after two `[[p]]`,
            // `[p.q]` puts q into the second.
            parent = &tables->tables.back();
        } else {
            return fail(fmt::format("key \"{}\" is not a table", keys[i].name));
        }
    }

    Table fresh;
    // Headers are numbered as they come, which is what keeps the sections in text order when
    // rendered. Tables that are only implied get no number here.
    fresh.set_position(next_position_++);
    fresh.decor().prefix = std::move(prefix);
    fresh.decor().suffix = suffix;
    fresh.set_header_text(header);
    fresh.set_header_eol(eol);
    const Key& last = keys.back();
    TableEntry* entry = parent->entry(last.name);
    if (array) {
        // The first `[[p]]` makes the array and later ones append to it. A p that already exists
        // as a table or plain value is refused below.
        if (!entry) {
            parent->entries().push_back(TableEntry{last, Item(ArrayOfTables{}), {}, {}, {}});
            entry = &parent->entries().back();
        }
        ArrayOfTables* tables = entry->item.as_array_of_tables();
        if (!tables) return fail(fmt::format("\"{}\" is not an array of tables", last.name));
        tables->tables.push_back(std::move(fresh));
        current_ = &tables->tables.back();
        return true;
    }
    if (!entry) {
        parent->entries().push_back(TableEntry{last, Item(std::move(fresh)), {}, {}, {}});
        current_ = parent->entries().back().item.as_table();
        return true;
    }
    Table* existing = entry->item.as_table();
    // Refuses a plain value or array of tables, a table that already had its header, and one made
    // by dotted keys.
    if (!existing || !existing->implicit() || existing->dotted()) {
        return fail(fmt::format("table \"{}\" is already defined", last.name));
    }
    // A header for a table that an earlier header only implied: it becomes a section of its
    // own and keeps the sub-tables it already has.
    existing->set_implicit(false);
    // After `[a.b]` and then `[a]`, b keeps position 1 and a gets 2, so the parent still renders
    // after its child, as in the text.
    existing->set_position(fresh.position());
    existing->decor() = fresh.decor();
    existing->set_header_text(header);
    existing->set_header_eol(eol);
    current_ = existing;
    return true;
}

base::Result<Document> Parser::run() {
    Document doc;
    doc.root.set_position(0);
    current_ = &doc.root;
    std::string pending;
    // A byte order mark is no TOML content. It becomes the start of the pending text, so it ends
    // up before the first key or header, or in `trailing` when there is none.
    if (starts_with("\xEF\xBB\xBF")) {
        pending = "\xEF\xBB\xBF";
        pos_ = 3;
    }
    while (!at_end()) {
        const std::size_t line_start = pos_;
        take_ws();
        if (at_end()) {
            // A last line of nothing but spaces or tabs, with no line end, still has to be kept.
            pending += text_.substr(line_start);
            break;
        }
        const char c = peek();
        if (c == '#' || at_newline()) {
            take_comment();
            const std::string eol = take_eol();
            if (eol.empty() && !at_end()) {
                fail("expected the end of the line");
                break;
            }
            // Gathers comment and blank lines until a key or header takes them as its prefix.
            pending += text_.substr(line_start, pos_ - line_start);
            continue;
        }
        std::string prefix =
            std::move(pending) + std::string(text_.substr(line_start, pos_ - line_start));
        // A moved-from string has no specified content, so it is emptied before it gathers again.
        pending.clear();
        const bool ok =
            c == '[' ? parse_header(doc, std::move(prefix)) : parse_keyval(std::move(prefix));
        if (!ok) break;
    }
    // Both ways out of the loop arrive here, so error_ alone decides between a document and a
    // failure.
    if (error_) return std::unexpected(*error_);
    // Whatever no key or header followed belongs to the end of the document.
    doc.trailing = std::move(pending);
    return doc;
}

}  // namespace

// The order matters: the parser copies string and comment bytes without looking at their encoding,
// so UTF-8 is checked first, and it leaves the finer rules of TOML to check_toml(). The first
// failing step gives the error.
base::Result<Document> parse_document(std::string_view text) {
    if (!base::is_valid_utf8(text)) return base::fail("the text is not valid UTF-8");
    if (auto checked = check_toml(text); !checked) return std::unexpected(checked.error());
    return Parser(text).run();
}

}  // namespace toml_edit
