/*
 * Turns a TOML text into a tree of nodes in one forward pass, stopping at the first problem. The
 * whole text is checked as UTF-8, then a header picks the table for the pairs that follow, and
 * each pair walks or creates the tables on its key path and stores its value under the last key.
 * The methods share a cursor, the current line and one problem slot; a failing method fills the
 * slot and returns false or null, and its callers unwind. Flags on tables and arrays record how
 * each arose and decide whether later headers or keys may add to it.
 */
#include "lib/toml_read/parse.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "lib/base/text.h"
#include "lib/toml_read/error_text.h"
#include "lib/toml_read/table_index.h"

namespace toml_read {

namespace {

// How a table or array came to be; TOML's rules on defining and extending tables rest on it.
enum Flag : std::uint8_t {
    by_header = 1,  // a [header] table or a [[header]] element
    implicit = 2,   // a step of a header's key path, not yet defined itself
    by_dotted = 4,  // made by a dotted key of a key/value pair
    frozen = 8,     // an inline table or a value array: closed to every later addition
    tables = 16,    // an array made by [[header]]
};

using Unsigned = unsigned __int128;

// 2^127 - 1, the largest positive value `integer` accepts. The negative side reaches one further,
// which the unsigned type can still hold.
constexpr Unsigned int_max = (Unsigned(1) << 127) - 1;

bool is_bare_key_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Gives -1 for a character that is no digit as well as for one too large for the base: 'f' is 15
// in base 16 but -1 in base 10, and '8' is -1 in base 8.
int digit_value(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    return v < base ? v : -1;
}

// Names the point where a walk stopped rather than the whole path: the parts a, b, c with a count
// of 2 give `a.b`. Quoted parts appear without their quotes.
std::string joined(const std::vector<std::string>& path, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count && i < path.size(); ++i) {
        if (i > 0) out += '.';
        out += path[i];
    }
    return out;
}

// The cast is sound because `table` itself comes in as non-const. The pointer goes stale once
// another entry is added to the same table, as the entries may move.
Node* find_child(Node& table, std::string_view key) {
    return const_cast<Node*>(std::as_const(table).find(key));
}

// Doesn't look for an existing key, so callers must have found none first. The reference it
// returns holds until the next entry is added to this table.
Node& add_child(Node& table, std::string key, Node value) {
    // The size before the push is the new entry's position. The index has to get the key before
    // the push below moves it away.
    const auto position = static_cast<std::uint32_t>(table.entries.size());
    if (table.index) {
        table.index->positions.emplace(key, position);
    } else if (table.entries.size() + 1 > indexed_from) {
        // The table has just outgrown `indexed_from`, so the entries stored without an index are
        // added to it first, each under its position.
        table.index = std::make_unique<TableIndex>();
        for (std::uint32_t i = 0; i < table.entries.size(); ++i) {
            table.index->positions.emplace(table.entries[i].key, i);
        }
        table.index->positions.emplace(key, position);
    }
    table.entries.push_back(Entry{std::move(key), std::move(value)});
    return table.entries.back().value;
}

Node new_table(Position at, std::uint8_t flags) {
    Node node;
    node.kind = Kind::table;
    node.at = at;
    node.flags = flags;
    return node;
}

// Room for the keys of a root table, so that filling it rarely moves its entries.
constexpr std::size_t usual_keys = 16;

// Closes an inline value and every table and array inside it to later additions.
void freeze(Node& node) {
    // Dotted sub-tables are closed too: after `a = {b.c = 1}` neither `[a.b]` nor a dotted key can
    // add to `a` or `b`. The recursion goes as deep as the value nests, which `max_depth` bounds.
    node.flags |= frozen;
    for (Node& item : node.items) freeze(item);
    for (Entry& entry : node.entries) freeze(entry.value);
}

// Holds the state of a single parse: the cursor only moves forward and a problem once set stays,
// so a parser serves one `run`. It views the text without owning it, so the text must outlive it.
class Parser {
  public:
    explicit Parser(std::string_view text) : s_(text) {}

    // Each turn takes one statement: a header, a pair or nothing, then an optional comment and the
    // line end. `current` points into the tree and stays good between headers, because pairs grow
    // the tables below it without moving it.
    std::expected<Node, Problem> run() {
        // Comes first so that the string and key readers can copy bytes without checking their
        // encoding again.
        if (!check_utf8()) return std::unexpected(std::move(*problem_));
        Node root = new_table({1, 1}, by_header);
        root.entries.reserve(usual_keys);
        Node* current = &root;
        // Number of key parts in the header of `current`, zero for the root; pairs add their own
        // parts to it for the nesting limit.
        std::size_t current_depth = 0;
        while (!problem_) {
            skip_blanks();
            if (at_end()) break;
            const char c = peek();
            if (c == '#') {
                skip_comment();
            } else if (c == '\n' || c == '\r') {
                // handled below
            } else if (c == '[') {
                current = header(root, current_depth);
            } else {
                key_value(*current, current_depth);
            }
            // A failed header leaves `current` null, so the loop must not go on to another pair.
            if (problem_) break;
            skip_blanks();
            if (!at_end() && peek() == '#') skip_comment();
            if (problem_) break;
            if (at_end()) break;
            // Refuses a second statement on the same line: in `a = 1 b = 2` the cursor stands at
            // `b`. A lone carriage return ends up here too, as it is no line end.
            if (!newline()) fail(position(), 1, "expected a newline after the value");
        }
        if (problem_) return std::unexpected(std::move(*problem_));
        return root;
    }

  private:
    std::string_view s_;
    // Byte offset of the cursor. Line ends must be consumed through `newline`, which moves the
    // line number and line start along with it; stepping over one by hand would put every later
    // position on the wrong line.
    std::size_t i_ = 0;
    std::uint32_t line_ = 1;
    std::size_t line_start_ = 0;
    std::optional<Problem> problem_;

    bool at_end() const { return i_ >= s_.size(); }
    // Past the end it gives a zero byte, which matches no character the grammar looks for, so
    // looking ahead needs no bounds check. A zero byte in the text looks the same, which is why
    // the loops over comments and strings also ask `at_end`.
    char peek(std::size_t ahead = 0) const {
        return i_ + ahead < s_.size() ? s_[i_ + ahead] : '\0';
    }
    // Columns count bytes from 1, not characters: after a two-byte letter at the start of a line
    // the next column is 3.
    Position position() const { return {line_, static_cast<std::uint32_t>(i_ - line_start_ + 1)}; }
    Position position_of(std::size_t offset) const {
        return {line_, static_cast<std::uint32_t>(offset - line_start_ + 1)};
    }

    // Keeps the first problem and drops later ones, so an outer method can't replace the precise
    // cause. The result is false in either case, which lets callers write `return fail(...)`. A
    // span of zero is raised to 1.
    bool fail(Position at, std::size_t span, std::string message) {
        if (!problem_) {
            problem_ = Problem{at, static_cast<std::uint32_t>(std::max<std::size_t>(span, 1)),
                               std::move(message)};
        }
        return false;
    }

    // The whole text must be UTF-8; the first bad byte is reported where it stands.
    bool check_utf8() {
        // Lines are counted separately here because the cursor must still stand at the start when
        // parsing begins.
        std::uint32_t line = 1;
        std::size_t line_start = 0;
        std::size_t i = 0;
        while (i < s_.size()) {
            const auto c = static_cast<unsigned char>(s_[i]);
            if (c == '\n') {
                ++line;
                line_start = i + 1;
                ++i;
                continue;
            }
            if (c < 0x80) {
                ++i;
                continue;
            }
            // The lead byte tells the length: 0xC3 asks for two bytes, 0xE2 for three, 0xF0 for
            // four. A byte from 0x80 to 0xBF can't begin a character and gives 0. The length test
            // comes before `substr`, which would silently shorten a sequence cut off by the end of
            // the text.
            std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
            if (n == 0 || i + n > s_.size() || !base::is_valid_utf8(s_.substr(i, n))) {
                problem_ = Problem{
                    {line, static_cast<std::uint32_t>(i - line_start + 1)}, 1, "invalid UTF-8"};
                return false;
            }
            i += n;
        }
        return true;
    }

    void skip_blanks() {
        while (!at_end() && (peek() == ' ' || peek() == '\t')) ++i_;
    }

    // A comment runs to the line's end; control characters other than tab are refused.
    void skip_comment() {
        while (!at_end() && peek() != '\n') {
            const auto c = static_cast<unsigned char>(peek());
            // The carriage return of a CR LF is left for `newline`; a lone one goes on to the
            // control character test and is refused.
            if (c == '\r' && peek(1) == '\n') break;
            if ((c < 0x20 && c != '\t') || c == 0x7F) {
                fail(position(), 1, "control characters are not allowed in comments");
                return;
            }
            ++i_;
        }
    }

    // Consumes one line end (LF or CR LF).
    bool newline() {
        if (peek() == '\n') {
            ++i_;
        } else if (peek() == '\r' && peek(1) == '\n') {
            i_ += 2;
        } else {
            return false;
        }
        ++line_;
        line_start_ = i_;
        return true;
    }

    // Blanks, comments and line ends, as they may stand between an array's values.
    void skip_blank_lines() {
        while (!problem_) {
            skip_blanks();
            if (peek() == '#') {
                skip_comment();
                continue;
            }
            // At the end of the text there is no line end to consume either, so the loop stops
            // there too and the caller reports what it expected.
            if (!newline()) return;
        }
    }

    // One part of a dotted key, with escapes resolved. Position and span cover it as written,
    // quotes included, so messages can mark that part alone: a quoted `a b` has three characters
    // of text and a span of 5.
    struct KeyPart {
        std::string text;
        Position at;
        std::size_t span = 1;
    };

    // Blanks may stand around each dot. On success the cursor is on the first character after the
    // path that isn't blank, where callers look for `=` or `]`, and `parts` holds at least one
    // part, which their `parts.back()` rests on.
    bool key_path(std::vector<KeyPart>& parts) {
        while (true) {
            skip_blanks();
            KeyPart part;
            part.at = position();
            const std::size_t start = i_;
            const char c = peek();
            if (c == '"') {
                // Two quotes alone are an empty key, which is accepted; a third one makes them the
                // opening of a multi-line string.
                if (peek(1) == '"' && peek(2) == '"') {
                    return fail(position(), 3, "multi-line strings are not allowed in keys");
                }
                if (!basic_string(part.text)) return false;
            } else if (c == '\'') {
                if (peek(1) == '\'' && peek(2) == '\'') {
                    return fail(position(), 3, "multi-line strings are not allowed in keys");
                }
                if (!literal_string(part.text)) return false;
            } else if (is_bare_key_char(c)) {
                while (!at_end() && is_bare_key_char(peek())) ++i_;
                // Bare keys may look like numbers: `1.2 = 3` stores 3 under the key `2` in the
                // table `1`.
                part.text = std::string(s_.substr(start, i_ - start));
            } else {
                return fail(position(), 1, "expected a key");
            }
            part.span = i_ - start;
            parts.push_back(std::move(part));
            skip_blanks();
            if (peek() != '.') return true;
            ++i_;
        }
    }

    std::vector<std::string> texts(const std::vector<KeyPart>& parts) {
        std::vector<std::string> out;
        for (const KeyPart& p : parts) out.push_back(p.text);
        return out;
    }

    // A [table] or [[array of tables]] header; the table that later pairs go into, or null
    // after a failure.
    Node* header(Node& root, std::size_t& depth) {
        const Position at = position();
        const bool array = peek(1) == '[';
        i_ += array ? 2 : 1;
        std::vector<KeyPart> parts;
        if (!key_path(parts)) return nullptr;
        if (array) {
            if (peek() != ']' || peek(1) != ']') {
                fail(position(), 1, "expected `]]` after the table name");
                return nullptr;
            }
            i_ += 2;
        } else {
            if (peek() != ']') {
                fail(position(), 1, "expected `]` after the table name");
                return nullptr;
            }
            ++i_;
        }
        // Width from the first bracket to the cursor. A header can't cross a line end, so its
        // start offset follows from the column; `[a.b]` gives 5.
        const std::size_t span = i_ - (at.column - 1 + line_start_);
        if (parts.size() > max_depth) {
            fail(at, span, fmt::format("keys and values nest more than {} levels", max_depth));
            return nullptr;
        }
        auto path_to = [&](std::size_t count) { return joined(texts(parts), count); };
        // Each header walks from the root, whichever table was current before. Missing steps
        // become implicit tables that a later header may still define: `[a.b]` makes `a`, and one
        // `[a]` afterwards is accepted.
        Node* table = &root;
        for (std::size_t k = 0; k + 1 < parts.size(); ++k) {
            Node* next = find_child(*table, parts[k].text);
            if (next == nullptr) {
                table = &add_child(*table, parts[k].text, new_table(at, implicit));
                continue;
            }
            // A step through an array of tables means its latest element: after two `[[a]]`
            // headers, `[a.b]` adds `b` to the second one.
            if (next->kind == Kind::array && (next->flags & tables) && !(next->flags & frozen)) {
                table = &next->items.back();
                continue;
            }
            // Tables made by dotted keys may be walked through, so `[a.b]` can add to an `a` that
            // came from `a.x = 1`. Inline tables and plain values may not.
            if (next->kind != Kind::table || (next->flags & frozen)) {
                fail(parts[k].at, parts[k].span,
                     fmt::format("`{}` is not a table that can be extended", path_to(k + 1)));
                return nullptr;
            }
            table = next;
        }
        const KeyPart& last = parts.back();
        Node* existing = find_child(*table, last.text);
        depth = parts.size();
        if (array) {
            Node element = new_table(at, by_header);
            element.span = static_cast<std::uint32_t>(span);
            if (existing == nullptr) {
                Node list;
                list.kind = Kind::array;
                list.at = at;
                list.flags = tables;
                Node& added = add_child(*table, last.text, std::move(list));
                // The array and its first element are made together, so an array flagged `tables`
                // is not left empty and the walk above can take `back`.
                added.items.push_back(std::move(element));
                return &added.items.back();
            }
            // A value array such as `a = [{b = 1}]` lacks the `tables` flag, so a later `[[a]]` is
            // refused although its items are tables.
            if (existing->kind != Kind::array || !(existing->flags & tables) ||
                (existing->flags & frozen)) {
                fail(at, span,
                     fmt::format("`{}` is not an array of tables", path_to(parts.size())));
                return nullptr;
            }
            // The elements of one array of tables are records alike: room for as many keys
            // as the last one had.
            element.entries.reserve(
                existing->items.empty() ? 0 : existing->items.back().entries.size());
            existing->items.push_back(std::move(element));
            // Taken after the push, which may have moved the elements. Pointers to earlier
            // elements are stale now, and `run` replaces its own with this one.
            return &existing->items.back();
        }
        if (existing == nullptr) {
            Node& added = add_child(*table, last.text, new_table(at, by_header));
            added.span = static_cast<std::uint32_t>(span);
            return &added;
        }
        // Only a table that so far was a mere step of a path can still be defined. Replacing its
        // flags below ends that state, so with `[a.b]`, `[a]`, `[a]` the second header defines `a`
        // and the third is refused.
        if (existing->kind != Kind::table || !(existing->flags & implicit)) {
            fail(at, span, fmt::format("table `{}` is defined twice", path_to(parts.size())));
            return nullptr;
        }
        existing->flags = by_header;
        // The position moves from the header that first passed through the table to the one that
        // defines it.
        existing->at = at;
        existing->span = static_cast<std::uint32_t>(span);
        return existing;
    }

    // One `key = value` pair into `table`, which stands `depth` levels down.
    bool key_value(Node& table, std::size_t depth) {
        // `table` is either a header's table or an inline table still being read. The latter is
        // frozen only at its closing brace, so until then its pairs can extend its dotted
        // sub-tables.
        std::vector<KeyPart> parts;
        if (!key_path(parts)) return false;
        if (peek() != '=') return fail(position(), 1, "expected `=` after the key");
        ++i_;
        skip_blanks();
        // Each key part adds a level: for `a.b = 1` under `[x]` the value stands at 1 + 2 = 3.
        if (depth + parts.size() > max_depth) {
            return fail(parts.front().at, parts.front().span,
                        fmt::format("keys and values nest more than {} levels", max_depth));
        }
        Node* into = &table;
        for (std::size_t k = 0; k + 1 < parts.size(); ++k) {
            Node* next = find_child(*into, parts[k].text);
            if (next == nullptr) {
                into = &add_child(*into, parts[k].text, new_table(parts[k].at, by_dotted));
                continue;
            }
            // Dotted keys may add only to tables that dotted keys made. `a.b = 1` followed by `a.c
            // = 2` works, but after `[a.b]` and then `[a]`, the pair `b.c = 1` is refused because
            // `b` has a header of its own.
            if (next->kind != Kind::table || !(next->flags & by_dotted) || (next->flags & frozen)) {
                return fail(parts[k].at, parts[k].span,
                            fmt::format("`{}` is not a table that dotted keys can extend",
                                        joined(texts(parts), k + 1)));
            }
            into = next;
        }
        const KeyPart& last = parts.back();
        // Tested before the value is read, so the message marks the key, and a repeated key is
        // reported even when its value is malformed too.
        if (find_child(*into, last.text) != nullptr) {
            return fail(last.at, last.span, fmt::format("duplicate key `{}`", last.text));
        }
        Node value;
        // The value is built apart and stored only once complete. Parsing it adds nothing to
        // `into`, so that pointer is still good afterwards.
        if (!parse_value(value, depth + parts.size())) return false;
        add_child(*into, last.text, std::move(value));
        return true;
    }

    // The first character settles the kind, except between numbers and date-times, which
    // `number_or_datetime` tells apart. `depth` is the level this value stands at; only arrays and
    // inline tables use it.
    bool parse_value(Node& out, std::size_t depth) {
        const std::size_t start = i_;
        const Position at = position();
        out.at = at;
        const std::uint32_t start_line = line_;
        bool ok = false;
        const char c = peek();
        if (c == '"') {
            out.kind = Kind::string;
            ok = peek(1) == '"' && peek(2) == '"' ? multiline(out.text, '"')
                                                  : basic_string(out.text);
        } else if (c == '\'') {
            out.kind = Kind::string;
            ok = peek(1) == '\'' && peek(2) == '\'' ? multiline(out.text, '\'')
                                                    : literal_string(out.text);
        } else if (c == '[') {
            ok = array(out, depth);
        } else if (c == '{') {
            ok = inline_table(out, depth);
        } else if (c == 't' || c == 'f') {
            ok = boolean(out);
        } else if (c == '+' || c == '-' || c == 'i' || c == 'n' || is_digit(c)) {
            ok = number_or_datetime(out);
        } else {
            return fail(at, 1, "expected a value");
        }
        if (!ok) return false;
        // A value that ends on a later line has no width within its first line, so only its first
        // character is marked.
        out.span = line_ == start_line ? static_cast<std::uint32_t>(i_ - start) : 1;
        return true;
    }

    bool boolean(Node& out) {
        out.kind = Kind::boolean;
        // The next character is tested so that `truest` isn't taken for `true` with letters left
        // over.
        if (s_.substr(i_, 4) == "true" && !is_bare_key_char(peek(4))) {
            out.boolean = true;
            i_ += 4;
            return true;
        }
        if (s_.substr(i_, 5) == "false" && !is_bare_key_char(peek(5))) {
            out.boolean = false;
            i_ += 5;
            return true;
        }
        return fail(position(), 1, "expected a value");
    }

    // Arrays recurse through `parse_value`, so this limit bounds the call stack as well. In `a =
    // [[1]]` the 1 stands at depth 3: one for the key and one for each array.
    bool array(Node& out, std::size_t depth) {
        if (depth + 1 > max_depth) {
            return fail(position(), 1,
                        fmt::format("keys and values nest more than {} levels", max_depth));
        }
        out.kind = Kind::array;
        out.items.reserve(4);
        ++i_;
        while (true) {
            skip_blank_lines();
            if (problem_) return false;
            // Tested at the top of each turn, so `[]` and a trailing comma as in `[1, 2,]` are
            // both accepted.
            if (peek() == ']') {
                ++i_;
                break;
            }
            Node item;
            if (!parse_value(item, depth + 1)) return false;
            out.items.push_back(std::move(item));
            skip_blank_lines();
            if (problem_) return false;
            if (peek() == ',') {
                ++i_;
                continue;
            }
            if (peek() == ']') {
                ++i_;
                break;
            }
            return fail(position(), 1, "expected `,` or `]` in the array");
        }
        freeze(out);
        return true;
    }

    // Counts one level for itself and one for each key part, so in `a = {b = 1}` the 1 stands at
    // depth 3. Only blanks are skipped between pairs; a line end may occur only inside a value,
    // such as an array.
    bool inline_table(Node& out, std::size_t depth) {
        if (depth + 1 > max_depth) {
            return fail(position(), 1,
                        fmt::format("keys and values nest more than {} levels", max_depth));
        }
        out.kind = Kind::table;
        out.flags = by_header;
        ++i_;
        skip_blanks();
        if (peek() == '}') {
            ++i_;
            freeze(out);
            return true;
        }
        while (true) {
            if (!key_value(out, depth + 1)) return false;
            skip_blanks();
            if (peek() == ',') {
                ++i_;
                skip_blanks();
                // Without this test the next turn would complain about a missing key instead of
                // the comma.
                if (peek() == '}') return fail(position(), 1, "trailing `,` in an inline table");
                continue;
            }
            if (peek() == '}') {
                ++i_;
                break;
            }
            return fail(position(), 1, "expected `,` or `}` in the inline table");
        }
        freeze(out);
        return true;
    }

    // Starts with the cursor on the backslash and, on success, leaves it after the whole escape.
    // At the end of the text `c` is zero and gets the invalid escape message.
    bool escape(std::string& out) {
        const Position at = position();
        ++i_;  // the backslash
        const char c = peek();
        ++i_;
        // The one-letter escapes and what they stand for.
        constexpr std::pair<char, char> letters[] = {{'b', '\b'}, {'t', '\t'}, {'n', '\n'},
                                                     {'f', '\f'}, {'r', '\r'}, {'"', '"'},
                                                     {'\\', '\\'}};
        for (const auto& [letter, meaning] : letters) {
            if (c == letter) {
                out += meaning;
                return true;
            }
        }
        switch (c) {
            case 'u':
            case 'U': {
                const int digits = c == 'u' ? 4 : 8;
                char32_t code = 0;
                for (int d = 0; d < digits; ++d) {
                    const int v = digit_value(peek(), 16);
                    if (v < 0) return fail(at, 2, "expected hexadecimal digits in the escape");
                    code = code * 16 + static_cast<char32_t>(v);
                    ++i_;
                }
                if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
                    return fail(at, 2 + digits, "the escape names no Unicode scalar value");
                }
                base::append_utf8(out, code);
                return true;
            }
            default:
                return fail(at, 2, "invalid escape sequence");
        }
    }

    bool control_in_string(char c) const {
        // Where `char` is signed, the bytes of multi-byte characters are negative and would count
        // as below 0x20 without this cast.
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && u != '\t') || u == 0x7F;
    }

    // Appends the content to `out` and leaves the cursor after the closing quote. A string that
    // doesn't end on its line is reported at the opening quote, not where the line ran out.
    bool basic_string(std::string& out) {
        const Position at = position();
        ++i_;
        while (true) {
            if (at_end() || peek() == '\n' || (peek() == '\r' && peek(1) == '\n')) {
                return fail(at, 1, "unterminated string");
            }
            const char c = peek();
            if (c == '"') {
                ++i_;
                return true;
            }
            if (c == '\\') {
                if (!escape(out)) return false;
                continue;
            }
            if (control_in_string(c)) {
                return fail(position(), 1, "control characters must be escaped in strings");
            }
            // The run of plain characters up to the next quote, escape or control character.
            std::size_t end = i_ + 1;
            // The character at the cursor has passed the same tests already, so the scan starts
            // one after it. A line feed counts as a control character and ends the run, leaving it
            // to the tests at the top.
            while (end < s_.size() && s_[end] != '"' && s_[end] != '\\' &&
                   !control_in_string(s_[end])) {
                ++end;
            }
            out.append(s_.substr(i_, end - i_));
            i_ = end;
        }
    }

    // Nothing is rewritten inside, not even a backslash, so the content is copied in one piece
    // once the closing quote is found.
    bool literal_string(std::string& out) {
        const Position at = position();
        ++i_;
        const std::size_t start = i_;
        while (true) {
            if (at_end() || peek() == '\n' || (peek() == '\r' && peek(1) == '\n')) {
                return fail(at, 1, "unterminated string");
            }
            const char c = peek();
            if (c == '\'') break;
            if (control_in_string(c)) {
                return fail(position(), 1, "control characters are not allowed in strings");
            }
            ++i_;
        }
        out.assign(s_.substr(start, i_ - start));
        ++i_;
        return true;
    }

    // The closing run of quotes of a multi-line string: three end it, and up to two more belong
    // to the content.
    bool closing_quotes(char quote, std::string& out, bool& closed) {
        std::size_t n = 0;
        while (peek(n) == quote) ++n;
        // One or two quotes are plain content and the string goes on. In a longer run the surplus
        // is kept: four closing quotes leave 4 - 3 = 1 quote at the end of the content.
        if (n < 3) {
            out.append(n, quote);
            i_ += n;
            closed = false;
            return true;
        }
        if (n > 5) return fail(position(), n, "too many quotes at the end of the string");
        out.append(n - 3, quote);
        i_ += n;
        closed = true;
        return true;
    }

    // A multi-line string: basic (`"""`, with escapes and line-ending backslashes) or literal
    // (`'''`, taken as written). A line end right after the opening quotes is dropped.
    bool multiline(std::string& out, char quote) {
        const bool basic = quote == '"';
        const Position at = position();
        i_ += 3;
        // The result is ignored because the line end is optional. `at` was taken before it, so an
        // unterminated string is still reported at its opening quotes.
        newline();
        while (true) {
            if (at_end()) return fail(at, 3, "unterminated string");
            const char c = peek();
            if (c == quote) {
                bool closed = false;
                if (!closing_quotes(quote, out, closed)) return false;
                if (closed) return true;
                continue;
            }
            if (basic && c == '\\') {
                // A backslash at a line's end trims the line end and the blanks after it.
                std::size_t j = i_ + 1;
                while (j < s_.size() && (s_[j] == ' ' || s_[j] == '\t')) ++j;
                // When something other than a line end follows the blanks, the cursor hasn't moved
                // yet and `escape` gets the backslash.
                if (j < s_.size() &&
                    (s_[j] == '\n' || (s_[j] == '\r' && j + 1 < s_.size() && s_[j + 1] == '\n'))) {
                    i_ = j;
                    // Drops blank lines and indentation up to the next visible character, so `a \`
                    // followed by an indented `b` on a later line gives `a b`.
                    while (true) {
                        skip_blanks();
                        if (!newline()) break;
                    }
                    continue;
                }
                if (!escape(out)) return false;
                continue;
            }
            // A line end kept in the content is stored as one line feed, so texts with CR LF and
            // with LF give the same string.
            if (newline()) {
                out += '\n';
                continue;
            }
            if (control_in_string(c)) {
                return fail(position(), 1,
                            basic ? "control characters must be escaped in strings"
                                  : "control characters are not allowed in strings");
            }
            out += c;
            ++i_;
        }
    }

    // The run of digits, letters, signs, points, colons and underscores that makes a number or
    // a date-time (a blank followed by a time joins a date to it).
    std::string_view token() const {
        std::size_t j = i_;
        auto part = [&](char c) { return is_bare_key_char(c) || c == '+' || c == '.' || c == ':'; };
        while (j < s_.size() && part(s_[j])) ++j;
        // "1979-05-27 07:32:00": a date, one blank, then a time.
        if (j - i_ == 10 && s_[i_ + 4] == '-' && j + 3 < s_.size() && s_[j] == ' ' &&
            is_digit(s_[j + 1]) && is_digit(s_[j + 2]) && s_[j + 3] == ':') {
            ++j;
            while (j < s_.size() && part(s_[j])) ++j;
        }
        return s_.substr(i_, j - i_);
    }

    bool number_or_datetime(Node& out) {
        const Position at = position();
        const std::string_view t = token();
        if (t.empty()) return fail(at, 1, "expected a value");
        // Looks at the shape alone: four digits and a dash, or two digits and a colon. A text of
        // that shape isn't tried as a number, so `1979-13-01` gets the date-time message.
        const bool date_like = t.size() >= 5 && is_digit(t[0]) && is_digit(t[1]) &&
                               ((is_digit(t[2]) && is_digit(t[3]) && t[4] == '-') || t[2] == ':');
        if (date_like) {
            if (!valid_datetime(t)) return fail(at, t.size(), "invalid date-time");
            out.kind = Kind::datetime;
            out.text = std::string(t);
            i_ += t.size();
            return true;
        }
        // The cursor moves only after success, because `number` takes the position for its
        // messages from it.
        if (!number(t, out)) return false;
        i_ += t.size();
        return true;
    }

    // The common forms, decimal integers and floats without a plus sign or underscores, read
    // straight from the text; false leaves every other form to `number`.
    static bool plain_decimal(std::string_view t, Node& out) {
        // `t` must not be empty. `out` is written only on success, so `number` can start afresh
        // after a false. False need not mean bad input: `+5`, `1_000` and integers beyond 64 bits
        // are refused here and accepted there.
        std::size_t i = t[0] == '-' ? 1 : 0;
        const std::size_t digits = i;
        while (i < t.size() && is_digit(t[i])) ++i;
        if (i == digits || (t[digits] == '0' && i - digits > 1)) return false;
        bool is_float = false;
        if (i < t.size() && t[i] == '.') {
            const std::size_t fraction = ++i;
            while (i < t.size() && is_digit(t[i])) ++i;
            if (i == fraction) return false;
            is_float = true;
        }
        if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
            ++i;
            if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
            const std::size_t exponent = i;
            while (i < t.size() && is_digit(t[i])) ++i;
            if (i == exponent) return false;
            is_float = true;
        }
        if (i != t.size()) return false;
        const char* first = t.data();
        const char* last = t.data() + t.size();
        if (!is_float) {
            std::int64_t value = 0;
            const auto [end, ec] = std::from_chars(first, last, value);
            if (ec != std::errc{} || end != last) return false;
            out.kind = Kind::integer;
            out.integer = value;
            return true;
        }
        double value = 0;
        const auto [end, ec] = std::from_chars(first, last, value);
        // A float out of range is left to `floating`, which tells overflow from a value that
        // rounds to zero.
        if (ec != std::errc{} || end != last) return false;
        out.kind = Kind::floating;
        out.floating = value;
        return true;
    }

    // Takes the text apart from the front: sign, special words, base prefix, then the decimal
    // parts. The cursor stays where it is, so each message marks the whole number.
    bool number(std::string_view t, Node& out) {
        if (plain_decimal(t, out)) return true;
        const Position at = position();
        const std::size_t span = t.size();
        auto invalid = [&] { return fail(at, span, "invalid number"); };
        std::string_view body = t;
        bool negative = false;
        bool signed_ = false;
        if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
            negative = body[0] == '-';
            // Kept apart from `negative` because numbers with a base prefix refuse either sign,
            // `+0x1F` as well as `-0x1F`.
            signed_ = true;
            body.remove_prefix(1);
        }
        if (body == "inf" || body == "nan") {
            out.kind = Kind::floating;
            out.floating = body == "inf" ? std::numeric_limits<double>::infinity()
                                         : std::numeric_limits<double>::quiet_NaN();
            if (negative) out.floating = -out.floating;
            return true;
        }
        // A bare `0x` is too short for this branch and fails further down, as a zero followed by a
        // stray letter.
        if (body.size() > 2 && body[0] == '0' &&
            (body[1] == 'x' || body[1] == 'o' || body[1] == 'b')) {
            if (signed_) return invalid();
            const int base = body[1] == 'x' ? 16 : body[1] == 'o' ? 8 : 2;
            std::string digits;
            if (!digit_run(body.substr(2), base, digits)) return invalid();
            return integer(digits, base, false, out, at, span);
        }
        // Decimal: an integer part, then a fraction and an exponent for a float.
        std::size_t end_int = 0;
        while (end_int < body.size() && (is_digit(body[end_int]) || body[end_int] == '_')) {
            ++end_int;
        }
        std::string int_digits;
        // An empty integer part fails here, as in `+.5` or a sign on its own.
        if (!digit_run(body.substr(0, end_int), 10, int_digits)) return invalid();
        if (int_digits.size() > 1 && int_digits[0] == '0') {
            return fail(at, span, "leading zeros are not allowed");
        }
        std::string_view rest = body.substr(end_int);
        if (rest.empty()) return integer(int_digits, 10, negative, out, at, span);
        // The text for `from_chars`, which takes a leading minus but no leading plus. `-1_0.5E+3`
        // becomes `-10.5e+3`; the lower-case `e` is the one `too_large` searches for.
        std::string cleaned = negative ? "-" : "";
        cleaned += int_digits;
        if (rest[0] == '.') {
            std::size_t end_frac = 1;
            while (end_frac < rest.size() && (is_digit(rest[end_frac]) || rest[end_frac] == '_')) {
                ++end_frac;
            }
            std::string frac;
            // A point needs a digit after it, so `1.` and `1.e5` are refused.
            if (!digit_run(rest.substr(1, end_frac - 1), 10, frac)) return invalid();
            cleaned += '.';
            cleaned += frac;
            rest.remove_prefix(end_frac);
        }
        if (!rest.empty()) {
            if (rest[0] != 'e' && rest[0] != 'E') return invalid();
            rest.remove_prefix(1);
            cleaned += 'e';
            if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
                cleaned += rest[0];
                rest.remove_prefix(1);
            }
            std::string exp;
            if (!digit_run(rest, 10, exp)) return invalid();
            cleaned += exp;
        }
        return floating(cleaned, out, at, span);
    }

    // Digits of `base` with single underscores between them.
    static bool digit_run(std::string_view text, int base, std::string& digits) {
        // `1_000` gives `1000`, while `1__0`, `_1`, `1_` and an empty text are refused. After a
        // refusal `digits` may hold part of the run, which callers must not use.
        if (text.empty() || text.front() == '_' || text.back() == '_') return false;
        char previous = '\0';
        for (char c : text) {
            if (c == '_') {
                if (previous == '_') return false;
            } else if (digit_value(c, base) < 0) {
                return false;
            } else {
                digits += c;
            }
            previous = c;
        }
        return true;
    }

    bool integer(const std::string& digits, int base, bool negative, Node& out, Position at,
                 std::size_t span) {
        Unsigned value = 0;
        const Unsigned limit = negative ? int_max + 1 : int_max;
        for (char c : digits) {
            const auto d = static_cast<Unsigned>(digit_value(c, base));
            // Tested before multiplying, so `value` can't wrap. Scaled down to a limit of 127 in
            // base 10: for 127 the last step asks 12 > (127 - 7) / 10 = 12 and goes on; for 128 it
            // asks 12 > (127 - 8) / 10 = 11 and fails.
            if (value > (limit - d) / static_cast<Unsigned>(base)) {
                return fail(at, span, "integer number overflowed");
            }
            value = value * static_cast<Unsigned>(base) + d;
        }
        out.kind = Kind::integer;
        // Negation happens in the unsigned type, where it is defined even for 2^127, a value with
        // no positive signed 128-bit form.
        out.integer = negative ? static_cast<Int>(-value) : static_cast<Int>(value);
        return true;
    }

    bool floating(const std::string& cleaned, Node& out, Position at, std::size_t span) {
        double value = 0;
        const char* first = cleaned.data();
        const char* last = cleaned.data() + cleaned.size();
        const auto [end, ec] = std::from_chars(first, last, value);
        if (end != last && ec == std::errc{}) return fail(at, span, "invalid number");
        // `from_chars` gives this one error for values too large and too small and leaves `value`
        // untouched. Too large is a failure; too small becomes zero with its sign kept, so `1e400`
        // is refused and `-1e-400` gives -0.0.
        if (ec == std::errc::result_out_of_range) {
            if (too_large(cleaned)) return fail(at, span, "floating-point number overflowed");
            value = cleaned[0] == '-' ? -0.0 : 0.0;
        } else if (ec != std::errc{}) {
            return fail(at, span, "invalid number");
        }
        out.kind = Kind::floating;
        out.floating = value;
        return true;
    }

    // Whether a decimal float text that does not fit a 64-bit float is too large (rather than
    // too small): the power of ten of its first significant digit is above zero.
    static bool too_large(const std::string& cleaned) {
        long long exponent = 0;
        const std::size_t e = cleaned.find('e');
        if (e != std::string::npos) {
            const std::string_view exp(cleaned.data() + e + 1, cleaned.size() - e - 1);
            long long parsed = 0;
            bool minus = !exp.empty() && exp[0] == '-';
            std::string_view digits = exp;
            if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
            for (char c : digits) {
                // The cap keeps an exponent with many digits from overflowing the sum.
                parsed = std::min<long long>(parsed * 10 + (c - '0'), 1'000'000'000);
            }
            exponent = minus ? -parsed : parsed;
        }
        const std::string_view mantissa(cleaned.data(),
                                        e == std::string::npos ? cleaned.size() : e);
        long long first = 0;  // power of ten of the first significant digit
        const std::size_t point = mantissa.find('.');
        const std::size_t int_end = point == std::string::npos ? mantissa.size() : point;
        bool found = false;
        for (std::size_t k = 0; k < mantissa.size(); ++k) {
            const char c = mantissa[k];
            if (!is_digit(c) || c == '0') continue;
            // Before the point the power is the number of integer digits still to come, so the 3
            // in `3000` has 3; after it, the negated distance from the point, so the 2 in `0.002`
            // has -3. With exponents, `0.002e400` sums to 397 and is too large, while `3000e-400`
            // sums to -397 and is not.
            first = k < int_end ? static_cast<long long>(int_end - k) - 1
                                : -static_cast<long long>(k - int_end);
            found = true;
            break;
        }
        return found && first + exponent > 0;
    }

    // Also false when the text ends too soon, so callers use it as the bounds check before they
    // index or call `two`.
    static bool digits_at(std::string_view t, std::size_t at, std::size_t count) {
        if (at + count > t.size()) return false;
        for (std::size_t k = at; k < at + count; ++k) {
            if (!is_digit(t[k])) return false;
        }
        return true;
    }

    // Needs two digits at `at`, checked beforehand: `07` gives 7, and other characters would give
    // a meaningless number.
    static int two(std::string_view t, std::size_t at) {
        return (t[at] - '0') * 10 + (t[at + 1] - '0');
    }

    // HH:MM:SS with an optional fraction, from `at`; the index after it, or npos.
    static std::size_t time_at(std::string_view t, std::size_t at) {
        // The tests run left to right, each making sure that the next index exists. Once they
        // pass, eight characters are there, so the scan for a fraction can start at `at + 8`.
        if (!digits_at(t, at, 2) || at + 2 >= t.size() || t[at + 2] != ':' ||
            !digits_at(t, at + 3, 2) || at + 5 >= t.size() || t[at + 5] != ':' ||
            !digits_at(t, at + 6, 2)) {
            return std::string_view::npos;
        }
        // Seconds may reach 60 to admit a leap second, as in `23:59:60`.
        if (two(t, at) > 23 || two(t, at + 3) > 59 || two(t, at + 6) > 60) {
            return std::string_view::npos;
        }
        std::size_t j = at + 8;
        if (j < t.size() && t[j] == '.') {
            ++j;
            const std::size_t digits = j;
            while (j < t.size() && is_digit(t[j])) ++j;
            if (j == digits) return std::string_view::npos;
        }
        // The caller compares this index with the text's length to see what follows: for
        // `07:32:00.5` read from 0 it is 10, the whole text.
        return j;
    }

    static bool valid_datetime(std::string_view t) {
        // A time on its own must fill the text, so an offset after it, as in `07:32:00Z`, is
        // refused; only a date joined with a time may carry one.
        if (t.size() >= 3 && t[2] == ':') return time_at(t, 0) == t.size();
        if (!digits_at(t, 0, 4) || t.size() < 10 || t[4] != '-' || !digits_at(t, 5, 2) ||
            t[7] != '-' || !digits_at(t, 8, 2)) {
            return false;
        }
        const int month = two(t, 5);
        const int day = two(t, 8);
        if (month < 1 || month > 12 || day < 1 || day > 31) return false;
        if (t.size() == 10) return true;
        if (t[10] != 'T' && t[10] != 't' && t[10] != ' ') return false;
        std::size_t j = time_at(t, 11);
        if (j == std::string_view::npos) return false;
        if (j == t.size()) return true;
        if ((t[j] == 'Z' || t[j] == 'z') && j + 1 == t.size()) return true;
        // A numeric offset is exactly six characters: in `1979-05-27T07:32:00-07:00` the time ends
        // at 19, and 19 + 6 is the length, 25.
        if ((t[j] == '+' || t[j] == '-') && j + 6 == t.size() && digits_at(t, j + 1, 2) &&
            t[j + 3] == ':' && digits_at(t, j + 4, 2)) {
            return two(t, j + 1) <= 23 && two(t, j + 4) <= 59;
        }
        return false;
    }
};

}  // namespace

// Each call makes its own parser, so nothing carries over from one text to the next.
std::expected<Node, Problem> parse(std::string_view text) { return Parser(text).run(); }

// `text` must be the text the problem came from, since its line, column and span refer to that
// text.
std::string problem_text(std::string_view text, const Problem& problem) {
    return toml_error_text(text, problem.at.line, problem.at.column, problem.span, problem.message);
}

}  // namespace toml_read
