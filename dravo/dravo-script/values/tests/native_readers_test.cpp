// Every function a script calls charges its work through the one interface of
// lib/luau/runtime/charge.h, and a new one cannot miss it:
// - the script host's natives read a script's texts and tables only through the charged readers
//   of native_work.h: no other source of the host reaches a string's bytes (lua_tolstring and
//   its kin), walks a table's entries (lua_next) or reads its items one after another (a
//   positional lua_rawgeti, a lua_rawget or lua_gettable in a loop, a lambda or an algorithm's
//   call), and the bytes `text_bytes` gives are used only for their length, a byte, a compare or
//   a charged reader that native_work.h declares (a helper of a native's own may not take the
//   name `charged_...`);
// - the Luau layer's functions (lib/luau/runtime and its library) and the test runner's
//   (tools/tovlen-test) charge every walk over a script's table (a read in a loop, a lambda or
//   an algorithm's call) in the function that walks or in every function that calls it;
// - the blocks' and kits' libraries get a script's values converted by the host (charged there)
//   and never reach the Lua API themselves;
// - no source outside the charge's own says one of its former names.
//
// The scan reads tokens, not lines: comments and literals are left out, spaces and line breaks
// between a name and its parenthesis do not hide a call, and a view of the bytes kept in a
// variable is followed to its every use in its block.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Token {
    std::string text;
    int line = 0;
};

// Identifiers, numbers and punctuation ("==", "!=", "::" and "->" as one token); comments,
// string and character literals (raw ones included) and preprocessor lines give none.
std::vector<Token> tokens_of(std::string_view source) {
    std::vector<Token> out;
    int line = 1;
    bool line_start = true;
    std::size_t at = 0;
    const auto skip_to = [&](std::size_t end) {
        for (; at < end && at < source.size(); ++at) line += source[at] == '\n';
    };
    while (at < source.size()) {
        const char c = source[at];
        if (c == '\n') {
            ++line;
            ++at;
            line_start = true;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++at;
            continue;
        }
        if (c == '#' && line_start) {
            // To the end of the line, past escaped line ends.
            while (at < source.size() && source[at] != '\n') {
                if (source[at] == '\\' && at + 1 < source.size())
                    skip_to(at + 2);
                else
                    ++at;
            }
            continue;
        }
        line_start = false;
        const std::string_view rest = source.substr(at);
        if (rest.starts_with("//")) {
            const std::size_t end = source.find('\n', at);
            at = end == std::string_view::npos ? source.size() : end;
            continue;
        }
        if (rest.starts_with("/*")) {
            const std::size_t end = source.find("*/", at + 2);
            skip_to(end == std::string_view::npos ? source.size() : end + 2);
            continue;
        }
        if (c == 'R' && rest.size() > 1 && rest[1] == '"') {
            const std::size_t open = source.find('(', at);
            if (open != std::string_view::npos) {
                const std::string close =
                    ")" + std::string(source.substr(at + 2, open - at - 2)) + "\"";
                const std::size_t end = source.find(close, open);
                skip_to(end == std::string_view::npos ? source.size() : end + close.size());
                continue;
            }
        }
        if (c == '"' || c == '\'') {
            std::size_t end = at + 1;
            while (end < source.size() && source[end] != c && source[end] != '\n') {
                end += source[end] == '\\' ? 2 : 1;
            }
            skip_to(end + 1);
            continue;
        }
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t end = at;
            while (end < source.size() &&
                   (std::isalnum(static_cast<unsigned char>(source[end])) || source[end] == '_')) {
                ++end;
            }
            out.push_back({std::string(source.substr(at, end - at)), line});
            at = end;
            continue;
        }
        std::size_t length = 1;
        for (std::string_view pair : {"==", "!=", "::", "->"}) {
            if (rest.starts_with(pair)) length = 2;
        }
        out.push_back({std::string(rest.substr(0, length)), line});
        at += length;
    }
    return out;
}

// The index of the token that closes the bracket opened at `open`, or the end.
std::size_t closing(const std::vector<Token>& tokens, std::size_t open) {
    const std::string& o = tokens[open].text;
    const std::string c = o == "(" ? ")" : o == "{" ? "}" : "]";
    int depth = 0;
    for (std::size_t k = open; k < tokens.size(); ++k) {
        if (tokens[k].text == o) ++depth;
        if (tokens[k].text == c && --depth == 0) return k;
    }
    return tokens.size();
}

bool is_name(const std::string& t) {
    return !t.empty() && (std::isalpha(static_cast<unsigned char>(t[0])) || t[0] == '_');
}

// The name of the call whose argument list holds the token at `k`, or "" outside any call.
std::string enclosing_call(const std::vector<Token>& tokens, std::size_t k) {
    int depth = 0;
    for (std::size_t j = k; j-- > 0;) {
        const std::string& t = tokens[j].text;
        if (t == ")" || t == "]" || t == "}") ++depth;
        if (t == "(" || t == "[" || t == "{") {
            if (depth == 0) {
                if (t != "(" || j == 0) return "";
                return tokens[j - 1].text;
            }
            --depth;
        }
        if (depth == 0 && (t == ";")) return "";
    }
    return "";
}

// The index of the `{` that opens the body of a lambda whose capture list opens at `open`, or 0
// where the bracket is no capture list (a subscript, an attribute).
std::size_t lambda_body(const std::vector<Token>& tokens, std::size_t open) {
    if (open == 0) return 0;
    const std::string& before = tokens[open - 1].text;
    if ((is_name(before) && before != "return") || before == ")" || before == "]" ||
        before == "[" || (open + 1 < tokens.size() && tokens[open + 1].text == "[")) {
        return 0;
    }
    std::size_t k = closing(tokens, open) + 1;
    if (k < tokens.size() && tokens[k].text == "(") k = closing(tokens, k) + 1;
    // Specifiers and a trailing return type.
    while (k < tokens.size() && tokens[k].text != "{") {
        const std::string& t = tokens[k].text;
        if (!is_name(t) && t != "->" && t != "::" && t != "<" && t != ">" && t != "*" && t != "&") {
            return 0;
        }
        ++k;
    }
    return k < tokens.size() ? k : 0;
}

// The algorithms whose call runs a function over a range, as a loop does.
const std::set<std::string>& range_algorithms() {
    static const std::set<std::string> names = {
        "for_each", "for_each_n", "transform", "generate",   "generate_n", "all_of",
        "any_of",   "none_of",    "find_if",   "count_if",   "accumulate", "reduce",
        "copy_if",  "remove_if",  "partition", "find_if_not"};
    return names;
}

// Whether each token may run many times in one call: it lies in a loop (a `for`, `while` or
// `do` with its head and body), in a lambda's body (whoever calls it may call it in a loop) or
// in the call of an algorithm that runs over a range.
std::vector<bool> in_loops(const std::vector<Token>& tokens) {
    std::vector<bool> in(tokens.size(), false);
    const auto mark = [&](std::size_t from, std::size_t to) {
        for (std::size_t j = from; j <= to && j < tokens.size(); ++j) in[j] = true;
    };
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const std::string& t = tokens[k].text;
        if (t == "[") {
            // The visitor of a charged walk runs once an entry or item, each charged by it.
            static const std::set<std::string> walks = {"for_each_entry", "for_each_item",
                                                        "for_each_position"};
            const std::size_t body = lambda_body(tokens, k);
            if (body != 0 && !walks.contains(enclosing_call(tokens, k))) {
                mark(k, closing(tokens, body));
            }
            continue;
        }
        if (range_algorithms().contains(t) && k + 1 < tokens.size() && tokens[k + 1].text == "(") {
            mark(k, closing(tokens, k + 1));
            continue;
        }
        if (t != "for" && t != "while" && t != "do") continue;
        std::size_t body = k + 1;
        if (t != "do") {
            if (body >= tokens.size() || tokens[body].text != "(") continue;
            body = closing(tokens, body) + 1;
        }
        std::size_t end = body;
        if (end < tokens.size() && tokens[end].text == "{") {
            end = closing(tokens, end);
        } else {
            // One statement: to its semicolon, over the brackets inside it.
            while (end < tokens.size() && tokens[end].text != ";") {
                const std::string& u = tokens[end].text;
                end = u == "(" || u == "{" || u == "[" ? closing(tokens, end) + 1 : end + 1;
            }
        }
        mark(k, end);
    }
    return in;
}

// The tokens of the call at `k` (a name followed by its parenthesis) split at its top-level
// commas: the text of each argument.
std::vector<std::string> arguments_of(const std::vector<Token>& tokens, std::size_t k) {
    std::vector<std::string> out;
    if (k + 1 >= tokens.size() || tokens[k + 1].text != "(") return out;
    const std::size_t close = closing(tokens, k + 1);
    std::string current;
    int depth = 0;
    for (std::size_t j = k + 2; j < close; ++j) {
        const std::string& t = tokens[j].text;
        if (t == "(" || t == "[" || t == "{") ++depth;
        if (t == ")" || t == "]" || t == "}") --depth;
        if (t == "," && depth == 0) {
            out.push_back(current);
            current.clear();
            continue;
        }
        current += t;
    }
    out.push_back(current);
    return out;
}

// Whether the call at `k` reads a script's table, not the registry.
bool reads_a_table(const std::vector<Token>& tokens, std::size_t k) {
    static const std::set<std::string> reads = {"lua_rawgeti", "lua_rawget", "lua_gettable",
                                                "lua_next"};
    if (!reads.contains(tokens[k].text)) return false;
    const std::vector<std::string> arguments = arguments_of(tokens, k);
    return arguments.size() < 2 || arguments[1] != "LUA_REGISTRYINDEX";
}

bool is_number(const std::string& t) {
    return !t.empty() && std::isdigit(static_cast<unsigned char>(t[0]));
}

// The readers native_work.h declares: the only `charged_...` names a native may trust.
std::set<std::string> declared_readers(std::string_view header) {
    std::set<std::string> names;
    for (const Token& token : tokens_of(header)) {
        if (token.text.starts_with("charged_")) names.insert(token.text);
    }
    return names;
}

// Whether the bytes at tokens [first, last] (a `text_bytes` call or a view of its bytes) are
// used only for their length, one byte, a compare or a declared charged reader.
bool read_unwalked(const std::vector<Token>& tokens, std::size_t first, std::size_t last,
                   const std::set<std::string>& readers) {
    const auto at = [&](std::size_t k) -> std::string {
        return k < tokens.size() ? tokens[k].text : "";
    };
    const std::string after = at(last + 1);
    if (after == "." &&
        (at(last + 2) == "size" || at(last + 2) == "empty" || at(last + 2) == "length")) {
        return true;
    }
    if (after == "[" || after == "==" || after == "!=") return true;
    if (first > 0 && (at(first - 1) == "==" || at(first - 1) == "!=")) return true;
    return readers.contains(enclosing_call(tokens, first));
}

// The budget's own counts behind charge.h and the names the charge went by before it, said only
// where they are defined.
const std::set<std::string>& former_names() {
    static const std::set<std::string> names = {
        "spend_bytes",         "spend_budget",        "stop_if_spent",     "BudgetSteps",
        "ByteSteps",           "spend_native_work",   "spend_slots",       "spend_next",
        "spend_walk",          "charge_native_bytes", "charge_text_work",  "charge_entry_work",
        "charge_name_lookups", "charge_entity_list",  "spend_nanoseconds", "charge_table_walk"};
    return names;
}

void place(std::vector<std::string>& found, const Token& token, std::string_view what) {
    found.push_back(std::to_string(token.line) + ": " + std::string(what));
}

// The budget's counts and the charge's former names said in `tokens` (a call, a type, a
// declaration).
void former_names_in(const std::vector<Token>& tokens, std::vector<std::string>& found) {
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const std::string& t = tokens[k].text;
        const bool member = k > 0 && (tokens[k - 1].text == "." || tokens[k - 1].text == "->");
        if (!member && former_names().contains(t)) {
            place(found, tokens[k], t + " (charge through lib/luau/runtime/charge.h)");
        }
    }
}

// The places of the host's `source` where a native reads a script's value past the charged
// readers that `readers` names.
std::vector<std::string> uncharged_reads(std::string_view source,
                                         const std::set<std::string>& readers) {
    static const std::vector<std::string> raw = {
        "lua_next",        "lua_tolstring",    "lua_tostring",  "luaL_checklstring",
        "luaL_optlstring", "luaL_checkstring", "luaL_optstring"};
    static const std::set<std::string> not_a_type = {"return", "else",      "case",
                                                     "throw",  "co_return", "co_yield"};
    const std::vector<Token> tokens = tokens_of(source);
    const std::vector<bool> looped = in_loops(tokens);
    std::vector<std::string> found;
    former_names_in(tokens, found);
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const std::string& t = tokens[k].text;
        for (const std::string& name : raw) {
            if (t == name) place(found, tokens[k], name);
        }
        if (t == "lua_rawgeti" && reads_a_table(tokens, k)) {
            const std::vector<std::string> arguments = arguments_of(tokens, k);
            if (looped[k]) {
                place(found, tokens[k], "lua_rawgeti in a loop");
            } else if (arguments.size() == 3 && !is_number(arguments[2])) {
                place(found, tokens[k], "lua_rawgeti of a computed position");
            }
        }
        if ((t == "lua_rawget" || t == "lua_gettable") && looped[k]) {
            place(found, tokens[k], t + " in a loop");
        }
        // A function of the host's own named as a charged reader.
        if (t.starts_with("charged_") && k > 0 && k + 1 < tokens.size() &&
            tokens[k + 1].text == "(") {
            const std::string& before = tokens[k - 1].text;
            const std::string& type = k > 1 ? tokens[k - 2].text : "";
            const bool pointer = (before == "*" || before == "&") &&
                                 ((is_name(type) && !not_a_type.contains(type)) || type == ">");
            if ((is_name(before) && !not_a_type.contains(before)) || before == ">" || pointer) {
                place(found, tokens[k], t + " defined outside native_work");
            }
        }
        if (t != "text_bytes" || k + 1 >= tokens.size() || tokens[k + 1].text != "(") continue;
        const std::size_t close = closing(tokens, k + 1);
        std::size_t first = k;
        while (first >= 2 && tokens[first - 1].text == "::") first -= 2;
        if (read_unwalked(tokens, first, close, readers)) continue;
        // Kept in a variable: `<type> name = text_bytes(...);`, each use of it in its block.
        const bool kept = first >= 2 && tokens[first - 1].text == "=" &&
                          is_name(tokens[first - 2].text) && close + 1 < tokens.size() &&
                          tokens[close + 1].text == ";";
        if (!kept) {
            place(found, tokens[k], "text_bytes walked");
            continue;
        }
        const std::string& variable = tokens[first - 2].text;
        int depth = 0;
        for (std::size_t j = close + 1; j < tokens.size() && depth >= 0; ++j) {
            const std::string& u = tokens[j].text;
            depth += u == "{" ? 1 : u == "}" ? -1 : 0;
            if (u != variable) continue;
            const std::string& before = tokens[j - 1].text;
            if (before == "." || before == "->" || before == "::") continue;
            if (!read_unwalked(tokens, j, j, readers)) {
                place(found, tokens[j], variable + " (text_bytes) walked");
            }
        }
    }
    return found;
}

// One function body at namespace or class level of a source (lambdas in it included).
struct Unit {
    std::string name;               ///< the name before its parameter list
    bool native = false;            ///< `int name(lua_State* l)`: a function scripts call
    bool charges = false;           ///< a charge in its body (or in its class's members)
    std::vector<Token> walks;       ///< reads of a script's table that may run many times
    std::set<std::string> callees;  ///< the names it calls
    std::string source;             ///< the source it is in
};

// The function bodies of `tokens`: a `{` that opens no namespace, class or linkage block, met
// where every block around it is one.
std::vector<Unit> units_of(const std::vector<Token>& tokens) {
    static const std::set<std::string> charges = {"charge",     "charge_deferred", "StepCharge",
                                                  "TextCharge", "charge_next",     "charge_walks"};
    const std::vector<bool> looped = in_loops(tokens);
    std::vector<Unit> units;
    struct Block {
        bool container;
        bool charges;       ///< a class whose members charge
        std::size_t first;  ///< the first unit inside it
    };
    std::vector<Block> blocks;
    const auto at_top = [&] {
        return std::ranges::all_of(blocks, [](const Block& b) { return b.container; });
    };
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const std::string& t = tokens[k].text;
        const bool top = at_top();
        const bool names_a_charge = charges.contains(t) && k + 1 < tokens.size() &&
                                    (tokens[k + 1].text == "(" || is_name(tokens[k + 1].text));
        if (t == "{") {
            bool container = false;
            for (std::size_t j = k; j-- > 0 && k - j <= 8;) {
                const std::string& u = tokens[j].text;
                if (u == ";" || u == "{" || u == "}" || u == ")" || u == "=") break;
                if (u == "namespace" || u == "class" || u == "struct" || u == "union" ||
                    u == "enum" || u == "extern") {
                    container = true;
                    break;
                }
            }
            if (top && !container) {
                Unit unit;
                // The name before the parameter list: `name ( ... ) [specifiers] {`.
                std::size_t j = k;
                while (j > 0 && tokens[j - 1].text != ")" && tokens[j - 1].text != ";" &&
                       tokens[j - 1].text != "}" && tokens[j - 1].text != "{") {
                    --j;
                }
                if (j > 0 && tokens[j - 1].text == ")") {
                    int depth = 0;
                    std::size_t open = j - 1;
                    for (; open > 0; --open) {
                        if (tokens[open].text == ")") ++depth;
                        if (tokens[open].text == "(" && --depth == 0) break;
                    }
                    if (open > 0) unit.name = tokens[open - 1].text;
                    unit.native = open >= 2 && tokens[open - 2].text == "int" &&
                                  j - 1 - open == 4 && tokens[open + 1].text == "lua_State" &&
                                  tokens[open + 2].text == "*";
                }
                units.push_back(std::move(unit));
            }
            blocks.push_back({container, false, units.size()});
            continue;
        }
        if (t == "}") {
            if (blocks.empty()) continue;
            // The methods of a class that charges, before and after the member, charge.
            if (blocks.back().charges) {
                for (std::size_t u = blocks.back().first; u < units.size(); ++u) {
                    units[u].charges = true;
                }
            }
            blocks.pop_back();
            continue;
        }
        if (top) {
            // A member of a class that charges (a StepCharge its methods step).
            if (names_a_charge && !blocks.empty()) blocks.back().charges = true;
            continue;
        }
        Unit& unit = units.back();
        if (names_a_charge) unit.charges = true;
        if (looped[k] && reads_a_table(tokens, k)) unit.walks.push_back(tokens[k]);
        if (is_name(t) && k + 1 < tokens.size() && tokens[k + 1].text == "(")
            unit.callees.insert(t);
    }
    return units;
}

// A source by its name.
struct Source {
    std::string name;
    std::string text;
};

// The places of the Luau library's `sources` where a function that scripts call walks a
// script's table (a read in a loop, a lambda or an algorithm's call) uncharged: a native, or a
// helper that a native calls (by its name, in any of the sources), whose walk is charged neither
// in its own body nor in every function that calls it.
std::vector<std::string> uncharged_walks(const std::vector<Source>& sources) {
    std::vector<std::string> found;
    std::vector<Unit> units;
    for (const Source& source : sources) {
        const std::vector<Token> tokens = tokens_of(source.text);
        std::vector<std::string> former;
        former_names_in(tokens, former);
        for (const std::string& place : former) found.push_back(source.name + ":" + place);
        for (Unit& unit : units_of(tokens)) {
            unit.source = source.name;
            units.push_back(std::move(unit));
        }
    }
    // The functions scripts reach: the natives and what they call, by name.
    std::vector<bool> reached(units.size(), false);
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t u = 0; u < units.size(); ++u) {
            if (reached[u]) continue;
            bool reach = units[u].native;
            for (std::size_t c = 0; c < units.size() && !reach; ++c) {
                reach = reached[c] && units[c].callees.contains(units[u].name);
            }
            if (reach) reached[u] = grew = true;
        }
    }
    // Charged: a charge in its body, or called only by charged functions (at least one).
    std::vector<bool> charged(units.size(), false);
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t u = 0; u < units.size(); ++u) {
            if (charged[u]) continue;
            bool by_callers = !units[u].native && !units[u].name.empty();
            bool called = false;
            for (std::size_t c = 0; c < units.size() && by_callers; ++c) {
                if (c == u || !reached[c] || !units[c].callees.contains(units[u].name)) continue;
                called = true;
                by_callers = charged[c];
            }
            if (units[u].charges || (by_callers && called)) charged[u] = grew = true;
        }
    }
    for (std::size_t u = 0; u < units.size(); ++u) {
        if (!reached[u] || charged[u]) continue;
        for (const Token& walk : units[u].walks) {
            found.push_back(units[u].source + ":" + std::to_string(walk.line) + ": " + walk.text +
                            " walks a table in " + units[u].name + ", charged nowhere");
        }
    }
    return found;
}

std::vector<std::string> uncharged_walks(std::string_view source) {
    return uncharged_walks(std::vector<Source>{{"", std::string(source)}});
}

// The places of a block's or kit's `source` that reach the Lua API.
std::vector<std::string> lua_api_uses(std::string_view source) {
    std::vector<std::string> found;
    for (const Token& token : tokens_of(source)) {
        if (token.text.starts_with("lua_") || token.text.starts_with("luaL_") ||
            token.text.starts_with("LUA_")) {
            place(found, token, token.text);
        }
    }
    return found;
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::set<std::string>& readers() {
    static const std::set<std::string> names = declared_readers(
        read_text(fs::path(TOVLEN_SOURCE_DIR) / "dravo/dravo-script/values/native_work.h"));
    return names;
}

std::string in_a_native(const std::string& source) {
    return "int f(lua_State* lua) {\n" + source + "\nreturn 0;\n}";
}

// Each way an uncharged read has been spelled is caught, and the reads that stay unwalked are
// not.
TEST(NativeReaders, TheScanCatchesEverySpellingOfAnUnchargedRead) {
    const std::vector<std::string> caught = {
        "const char* s = lua_tolstring(lua, 1, &n);",
        "const char* s = lua_tolstring (lua, 1, &n);",
        "const char* s = lua_tolstring\n    (lua, 1, &n);",
        "return std::string(text_bytes(lua, index));",
        "if (!base::is_valid_utf8(text_bytes(lua, 1))) return;",
        "const std::string_view text = text_bytes(lua, index);\n"
        "charge_text_work(lua, text.size());\n"
        "return base::quoted(text);",
        "luau::charge(lua, text_work(2 * lua_objlen(lua, 1)));\n"
        "std::string text = lossy_utf8(text_bytes(lua, 1));",
        "for (int k = 1;; ++k) {\n  lua_rawgeti(lua, 1, k);\n  if (lua_isnil(lua, -1)) break;\n}",
        "while (more) lua_rawgeti(lua, 1, k++);",
        "while (lua_next(lua, 1) != 0) lua_pop(lua, 1);",
        "std::string_view name = text_bytes(lua, 2);\nstd::string copy(name);",
        // A positional read in a lambda that a loop calls.
        "const auto item = [&](int k) { lua_rawgeti(lua, 1, k); lua_pop(lua, 1); };\n"
        "for (int k = 1; k <= n; ++k) item(k);",
        // A positional read in a helper that a loop calls.
        "lua_rawgeti(lua, 1, position);",
        // A loop of raw reads by a pushed key.
        "for (int k = 1; k <= n; ++k) {\n  lua_pushinteger(lua, k);\n  lua_rawget(lua, 1);\n"
        "  lua_pop(lua, 1);\n}",
        "while (more) {\n  lua_pushvalue(lua, key);\n  lua_gettable(lua, 1);\n}",
        // An algorithm over a script's list.
        "std::ranges::for_each(std::views::iota(1, n + 1), [&](int k) {\n"
        "  lua_rawgeti(lua, 1, k);\n  lua_pop(lua, 1);\n});",
        "std::ranges::for_each(positions, std::bind_front(lua_rawgeti, lua, 1));",
        // A helper of the native's own named as a charged reader, and what it is handed.
        "std::string charged_name(std::string_view text) { return std::string(text); }",
        "return charged_name(text_bytes(lua, 1));",
        // The charge's former names.
        "charge_entry_work(lua, count);",
        "luau::spend_native_work(lua, 100);",
    };
    for (const std::string& source : caught) {
        EXPECT_FALSE(uncharged_reads(in_a_native(source), readers()).empty()) << source;
    }
    const std::vector<std::string> passed = {
        "if (text_bytes(lua, 1) != \"count\") return;",
        "const bool id = text_bytes(lua, key) == \"id\";",
        "std::size_t n = text_bytes(lua, 1).size();",
        "if (!charged_utf8(lua, text_bytes(lua, key))) return;",
        "const std::string_view text = text_bytes(lua, 1);\n"
        "if (text.size() == 7 && text[0] == '#') return;\n"
        "for (auto& name : names) if (text == name) return;\n"
        "return charged_shown(lua, text);",
        "// lua_tolstring(lua, 1, &n) in a comment\nconst char* t = \"lua_next(\";",
        "lua_rawgeti(lua, 1, 1);\nfor (int k = 0; k < 3; ++k) lua_pushnil(lua);",
        "luau::protected_call(lua, [&](lua_State* l) { lua_rawgeti(l, LUA_REGISTRYINDEX, ref); });",
        "for (const Field& field : fields) lua_rawgeti(lua, LUA_REGISTRYINDEX, field.ref);",
        "std::optional<std::string> text = charged_copy(lua, 1);",
        "return charged_text(lua, 2, fault);",
        "luau::charge(lua, entry_work(count));",
    };
    for (const std::string& source : passed) {
        EXPECT_EQ(uncharged_reads(in_a_native(source), readers()), std::vector<std::string>{})
            << source;
    }
}

// A library function that walks a script's table charges the walk in the same function, and a
// block's library never reaches the Lua API.
TEST(NativeReaders, TheScanCatchesUnchargedWalksOfTheLibraryAndTheBlocks) {
    const std::vector<std::string> caught = {
        "const auto item = [&](int k) { lua_rawgeti(lua, 1, k); lua_pop(lua, 1); };\n"
        "for (int k = 1; k <= n; ++k) item(k);",
        "for (int k = 1; k <= n; ++k) {\n  lua_pushinteger(lua, k);\n  lua_rawget(lua, 1);\n}",
        "std::ranges::for_each(std::views::iota(1, n + 1), [&](int k) {\n"
        "  lua_rawgeti(lua, 1, k);\n  lua_pop(lua, 1);\n});",
        "lua_pushnil(lua);\nwhile (lua_next(lua, 1) != 0) lua_pop(lua, 1);",
        // A helper named as if it charged is no charge.
        "charged_walk(lua, 1);\nfor (int k = 1; k <= n; ++k) lua_rawgeti(lua, 1, k);",
        "detail::spend_bytes(lua, 64);",
        "detail::BudgetSteps steps(lua);",
    };
    for (const std::string& source : caught) {
        EXPECT_FALSE(uncharged_walks("namespace luau {\n" + in_a_native(source) + "\n}").empty())
            << source;
    }
    const std::vector<std::string> passed = {
        "charge(lua, Work::slots_of(lua, 1));\n"
        "lua_pushnil(lua);\nwhile (lua_next(lua, 1) != 0) lua_pop(lua, 1);",
        "StepCharge steps(lua);\n"
        "std::ranges::for_each(std::views::iota(1, n + 1), [&](int k) {\n"
        "  steps.step();\n  lua_rawgeti(lua, 1, k);\n  lua_pop(lua, 1);\n});",
        "for (int k = 0; k < 4; ++k) lua_rawgeti(lua, LUA_REGISTRYINDEX, refs[k]);",
        "lua_rawgeti(lua, 1, 1);\nlua_pushvalue(lua, 2);\nlua_rawget(lua, 1);",
    };
    for (const std::string& source : passed) {
        EXPECT_EQ(uncharged_walks("namespace luau {\n" + in_a_native(source) + "\n}"),
                  std::vector<std::string>{})
            << source;
    }
    // The walk and the charge of one function do not pass for another's.
    EXPECT_FALSE(uncharged_walks("namespace luau {\nint charged(lua_State* lua) {\n"
                                 "charge(lua, Work::bytes(8));\nreturn 0;\n}\n" +
                                 in_a_native("while (lua_next(lua, 1)) lua_pop(lua, 1);") + "\n}")
                     .empty());
    EXPECT_FALSE(lua_api_uses("BlockCallResult f(World& w, std::span<const Value> args) {\n"
                              "lua_State* lua = nullptr;\nreturn {};\n}")
                     .empty());
    EXPECT_EQ(lua_api_uses("BlockCallResult f(World& w, std::span<const Value> args) {\n"
                           "for (const Value& v : args) use(v);\nreturn {};\n}"),
              std::vector<std::string>{});
}

// What each folder that defines functions scripts call is held to.
enum class Rule { Host, Library, Block };

struct Folder {
    const char* path;
    Rule rule;
};

// Whether a source is scanned: tests, fuzz drivers and the charge's own sources are not.
bool scanned(const std::string& relative) {
    if (relative.find("tests/") != std::string::npos || relative.starts_with("fuzz/") ||
        relative.find("/fuzz/") != std::string::npos) {
        return false;
    }
    static const std::set<std::string> own = {"dravo/dravo-script/values/native_work.cpp",
                                              "dravo/dravo-script/values/native_work.h",
                                              "lib/luau/runtime/charge.h",
                                              "lib/luau/runtime/charge.cpp",
                                              "lib/luau/runtime/native_charge.h",
                                              "lib/luau/runtime/budget.cpp",
                                              "lib/luau/runtime/state_impl.h",
                                              "lib/luau/runtime/libraries/slot_charges.h"};
    return !own.contains(relative);
}

TEST(NativeReaders, EveryFunctionScriptsCallChargesItsWork) {
    const fs::path root = fs::path(TOVLEN_SOURCE_DIR);
    const Folder folders[] = {
        {"dravo/dravo-script", Rule::Host},
        {"lib/luau/runtime", Rule::Library},
        {"tools/tovlen-test", Rule::Library},
        {"morva", Rule::Block},
    };
    std::vector<std::string> found;
    for (const Folder& folder : folders) {
        std::vector<Source> sources;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder.path)) {
            const fs::path& path = entry.path();
            const std::string ext = path.extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".inc")) {
                continue;
            }
            const std::string relative = fs::relative(path, root).generic_string();
            const std::string inside = fs::relative(path, root / folder.path).generic_string();
            if (scanned(relative) && scanned(inside))
                sources.push_back({relative, read_text(path)});
        }
        EXPECT_GT(sources.size(), 10u) << folder.path;
        if (folder.rule == Rule::Library) {
            std::ranges::copy(uncharged_walks(sources), std::back_inserter(found));
            continue;
        }
        for (const Source& source : sources) {
            const std::vector<std::string> places = folder.rule == Rule::Host
                                                        ? uncharged_reads(source.text, readers())
                                                        : lua_api_uses(source.text);
            for (const std::string& place : places) found.push_back(source.name + ":" + place);
        }
    }
    std::ostringstream listed;
    for (const std::string& place : found) listed << place << "\n";
    EXPECT_TRUE(found.empty()) << listed.str();
}

}  // namespace
