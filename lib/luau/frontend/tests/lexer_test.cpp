// The lexer alone: token kinds, texts and positions.
#include "lib/luau/frontend/parser/lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace luau {
namespace {

/// Each token as "<line>:<column> <text for messages>".
std::vector<std::string> tokens(std::string_view source) {
    Lexer lexer(source);
    std::vector<std::string> out;
    for (const Token* token = &lexer.current(); token->type != t_eof; token = &lexer.next())
        out.push_back(std::to_string(token->begin.line) + ":" +
                      std::to_string(token->begin.column) + " " + token_text(*token));
    return out;
}

TEST(LexerTest, OperatorsAndCompoundAssignments) {
    EXPECT_EQ(tokens("a //= b // c ..= d ... -> :: ~= == <= >= ^= %="),
              (std::vector<std::string>{"1:1 'a'", "1:3 '//='", "1:7 'b'", "1:9 '//'", "1:12 'c'",
                                        "1:14 '..='", "1:18 'd'", "1:20 '...'", "1:24 '->'",
                                        "1:27 '::'", "1:30 '~='", "1:33 '=='", "1:36 '<='",
                                        "1:39 '>='", "1:42 '^='", "1:45 '%='"}));
}

TEST(LexerTest, CommentsAndLongStringsCountLines) {
    EXPECT_EQ(tokens("-- line\n--[[ block\n]] x --[==[\n\n]==] [[a\nb]] y"),
              (std::vector<std::string>{"3:4 'x'", "5:6 \"a\nb\"", "6:5 'y'"}));
}

TEST(LexerTest, NumbersKeepTheirText) {
    EXPECT_EQ(tokens("0x1F 0b1010 1_000 1e-3 .5 3."),
              (std::vector<std::string>{"1:1 '0x1F'", "1:6 '0b1010'", "1:13 '1_000'", "1:19 '1e-3'",
                                        "1:24 '.5'", "1:27 '3.'"}));
}

TEST(LexerTest, InterpolatedStringsFollowBraces) {
    EXPECT_EQ(tokens("`a{ {x} }b{y}c` `plain` `\\u{41}`"),
              (std::vector<std::string>{"1:1 `a{", "1:5 '{'", "1:6 'x'", "1:7 '}'", "1:9 }b{",
                                        "1:12 'y'", "1:13 }c`", "1:17 `plain`", "1:25 `\\u{41}`"}));
}

TEST(LexerTest, BrokenInputBecomesBrokenTokens) {
    EXPECT_EQ(tokens("'abc\n"), (std::vector<std::string>{"1:1 malformed string"}));
    EXPECT_EQ(tokens("--[[ x"), (std::vector<std::string>{"1:1 unfinished comment"}));
    EXPECT_EQ(
        tokens("\xE2\x82\xAC \xFF"),
        (std::vector<std::string>{"1:1 Unicode character U+20ac", "1:5 invalid UTF-8 sequence"}));
    EXPECT_EQ(tokens("@native @"), (std::vector<std::string>{"1:1 'native'", "1:9 '@'"}));
}

TEST(LexerTest, EscapedLineEndsStayInTheString) {
    EXPECT_EQ(tokens("'a\\\nb\\z\n  c' d"),
              (std::vector<std::string>{"1:1 \"a\\\nb\\z\n  c\"", "3:6 'd'"}));
}

}  // namespace
}  // namespace luau
