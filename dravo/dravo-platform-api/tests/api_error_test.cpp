// Error answers and their text: body forms, charsets, the made-up bodies and the text form.
#include "dravo/dravo-platform-api/api_error.h"

#include <gtest/gtest.h>

#include "dravo/dravo-platform-api/charset.h"

namespace dravo::platform_api {
namespace {

using namespace std::string_literals;

TEST(ApiErrors, AnswersToText) {
    struct Case {
        std::uint16_t status;
        std::string content_type;
        std::string body;
        std::string text;
    };
    const Case cases[] = {
        {400, "application/json", R"({"error":"x","message":"y"})", "x (400): y"},
        {400, "", R"({"error":"x","message":"y","problems":["a","b"]})", "x (400): y\n  a\n  b"},
        {403, "", R"({"message":"m","error":"e","other":{"deep":[1]}})", "e (403): m"},
        {409, "", R"(["e","m"])", "e (409): m"},
        {409, "", R"(["e","m",["p"]])", "e (409): m\n  p"},
        {500, "", "", "http (500): "},
        {502, "text/html", "<html><body>Bad gateway</body></html>",
         "http (502): <html><body>Bad gateway</body></html>"},
        {400, "", R"({"error":"x","message":"y","problems":null})",
         R"(http (400): {"error":"x","message":"y","problems":null})"},
        {400, "", R"({"error":"x","error":"x","message":"y"})",
         R"(http (400): {"error":"x","error":"x","message":"y"})"},
        {400, "", R"({"error":"x"})", R"(http (400): {"error":"x"})"},
        {400, "", R"({"error":"x","message":"y"} trailing)",
         R"(http (400): {"error":"x","message":"y"} trailing)"},
        {401, "text/plain; charset=windows-1252", "caf\xE9", "http (401): caf\xC3\xA9"},
        {401, "text/plain;charset=\"ISO-8859-1\"", "\xE9", "http (401): \xC3\xA9"},
        {401, "text/plain; charset=no-such-label", "caf\xC3\xA9", "http (401): caf\xC3\xA9"},
        {401, "", "bad \xFF byte", "http (401): bad \xEF\xBF\xBD byte"},
        {404, "application/json; charset=windows-1252",
         "\xFF\xFE{\0\"\0e\0r\0r\0o\0r\0\"\0:\0\"\0n\0\"\0,\0\"\0m\0e\0s\0s\0a\0g\0e\0"
         "\"\0:\0\"\0\xE9\0\"\0}\0"s,
         "n (404): \xC3\xA9"},
        {404, "", "\xFE\xFF\0h\0i"s, "http (404): hi"},
        {404, "", "\xEF\xBB\xBF{\"error\":\"e\",\"message\":\"m\"}", "e (404): m"},
        {300, "", "", "http (300): "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(api_error_from_answer(c.status, c.content_type, c.body).to_string(), c.text);
    }
    EXPECT_EQ(api_error_from_answer(500, "", R"({"error":"e","message":"m"})", false).to_string(),
              "http (500): ");
}

TEST(ApiErrors, ClientFailuresAndDebugForm) {
    const ApiError error = api_error_from_client("Couldn't connect to server");
    EXPECT_EQ(error.status, 0);
    EXPECT_EQ(error.to_string(), "unreachable (0): Couldn't connect to server");
    EXPECT_TRUE(error.body.problems.empty());
    const ApiError full{404, {"no_world", "say \"x\"", {"p"}}};
    EXPECT_EQ(
        full.debug_string(),
        R"(ApiError { status: 404, body: ErrorBody { error: "no_world", message: "say \"x\"", problems: ["p"] } })");
    EXPECT_EQ(full.to_error().to_string(), "no_world (404): say \"x\"\n  p");
}

TEST(Charsets, LabelsAndParameters) {
    EXPECT_EQ(encoding_for_label(" Latin1 "), "windows-1252");
    EXPECT_EQ(encoding_for_label("utf-16"), "UTF-16LE");
    EXPECT_EQ(encoding_for_label("x-sjis"), "Shift_JIS");
    EXPECT_EQ(encoding_for_label("utf-7"), "");
    EXPECT_EQ(charset_parameter("text/html; Charset=\"koi8-r\"; x=1"), "koi8-r");
    EXPECT_EQ(charset_parameter("text/html"), "");
    EXPECT_EQ(decode_answer_text("\xF0\xE9", "text/plain; charset=koi8-r"), "\xD0\x9F\xD0\x98");
    EXPECT_EQ(decode_answer_text("abc", "text/plain; charset=iso-2022-kr"), "\xEF\xBF\xBD");
    // A lone surrogate in UTF-16 becomes U+FFFD.
    EXPECT_EQ(decode_answer_text(std::string("\xFF\xFE\x00\xD8\x41\x00", 6), ""),
              "\xEF\xBF\xBD"
              "A");
}

}  // namespace
}  // namespace dravo::platform_api
