// Natives read a script's texts and tables only through the charged readers of native_work.h:
// no other source of the script host reaches a string's bytes (lua_tolstring and its kin),
// walks a table's entries (lua_next) or reads its list items one after another (lua_rawgeti in
// a loop) by itself, and the bytes `text_bytes` gives are used only for their length, a byte,
// a compare or a charged reader (`charged_...`), so a new native cannot copy, check, decode or
// quote a script's value without spending the walk as it goes.
//
// The scan reads tokens, not lines: comments and literals are left out, spaces and line breaks
// between a name and its parenthesis do not hide a call, and a view of the bytes kept in a
// variable is followed to its every use in its block.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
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
                if (source[at] == '\\' && at + 1 < source.size()) skip_to(at + 2);
                else ++at;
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

// Whether each token lies in a loop: a `for`, `while` or `do` with its head and body.
std::vector<bool> in_loops(const std::vector<Token>& tokens) {
    std::vector<bool> in(tokens.size(), false);
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const std::string& t = tokens[k].text;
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
        for (std::size_t j = k; j <= end && j < tokens.size(); ++j) in[j] = true;
    }
    return in;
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

bool is_name(const std::string& t) {
    return !t.empty() && (std::isalpha(static_cast<unsigned char>(t[0])) || t[0] == '_');
}

// Whether the bytes at tokens [first, last] (a `text_bytes` call or a view of its bytes) are
// used only for their length, one byte, a compare or a charged reader.
bool read_unwalked(const std::vector<Token>& tokens, std::size_t first, std::size_t last) {
    const auto at = [&](std::size_t k) -> std::string {
        return k < tokens.size() ? tokens[k].text : "";
    };
    const std::string after = at(last + 1);
    if (after == "." && (at(last + 2) == "size" || at(last + 2) == "empty" ||
                         at(last + 2) == "length")) {
        return true;
    }
    if (after == "[" || after == "==" || after == "!=") return true;
    if (first > 0 && (at(first - 1) == "==" || at(first - 1) == "!=")) return true;
    return enclosing_call(tokens, first).starts_with("charged_");
}

// The places of `source` where a native reads a script's value past the charged readers.
std::vector<std::string> uncharged_reads(std::string_view source) {
    static const std::vector<std::string> raw = {
        "lua_next",        "lua_tolstring",    "lua_tostring",  "luaL_checklstring",
        "luaL_optlstring", "luaL_checkstring", "luaL_optstring"};
    const std::vector<Token> tokens = tokens_of(source);
    const std::vector<bool> looped = in_loops(tokens);
    std::vector<std::string> found;
    const auto place = [&](std::size_t k, std::string_view what) {
        found.push_back(std::to_string(tokens[k].line) + ": " + std::string(what));
    };
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const std::string& t = tokens[k].text;
        for (const std::string& name : raw) {
            if (t == name) place(k, name);
        }
        if (t == "lua_rawgeti" && looped[k]) place(k, "lua_rawgeti in a loop");
        if (t != "text_bytes" || k + 1 >= tokens.size() || tokens[k + 1].text != "(") continue;
        const std::size_t close = closing(tokens, k + 1);
        std::size_t first = k;
        while (first >= 2 && tokens[first - 1].text == "::") first -= 2;
        if (read_unwalked(tokens, first, close)) continue;
        // Kept in a variable: `<type> name = text_bytes(...);`, each use of it in its block.
        const bool kept = first >= 2 && tokens[first - 1].text == "=" &&
                          is_name(tokens[first - 2].text) && close + 1 < tokens.size() &&
                          tokens[close + 1].text == ";";
        if (!kept) {
            place(k, "text_bytes walked");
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
            if (!read_unwalked(tokens, j, j)) place(j, variable + " (text_bytes) walked");
        }
    }
    return found;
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
        "charge_text_work(lua, 2 * lua_objlen(lua, 1));\n"
        "std::string text = lossy_utf8(text_bytes(lua, 1));",
        "for (int k = 1;; ++k) {\n  lua_rawgeti(lua, 1, k);\n  if (lua_isnil(lua, -1)) break;\n}",
        "while (more) lua_rawgeti(lua, 1, k++);",
        "while (lua_next(lua, 1) != 0) lua_pop(lua, 1);",
        "std::string_view name = text_bytes(lua, 2);\nstd::string copy(name);",
    };
    for (const std::string& source : caught) {
        EXPECT_FALSE(uncharged_reads("void f(lua_State* lua) {\n" + source + "\n}").empty())
            << source;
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
    };
    for (const std::string& source : passed) {
        EXPECT_EQ(uncharged_reads("void f(lua_State* lua) {\n" + source + "\n}"),
                  std::vector<std::string>{})
            << source;
    }
}

TEST(NativeReaders, OnlyTheChargedReadersReadScriptValuesRaw) {
    const fs::path root = fs::path(TOVLEN_SOURCE_DIR) / "dravo/dravo-script";
    std::vector<std::string> found;
    std::size_t sources = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::path& path = entry.path();
        const std::string ext = path.extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        const std::string relative = fs::relative(path, root).generic_string();
        // Tests and fuzz drivers read values to check them; the readers are the one way in.
        if (relative.find("tests/") != std::string::npos || relative.starts_with("fuzz/") ||
            relative == "values/native_work.cpp" || relative == "values/native_work.h") {
            continue;
        }
        ++sources;
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        for (const std::string& place : uncharged_reads(text.str())) {
            found.push_back(relative + ":" + place);
        }
    }
    EXPECT_GT(sources, 50u);
    std::ostringstream listed;
    for (const std::string& place : found) listed << place << "\n";
    EXPECT_TRUE(found.empty()) << listed.str();
}

}  // namespace
