// Values in request paths and the notes header.
#include "dravo/dravo-platform-api/path_encoding.h"

#include <gtest/gtest.h>

namespace dravo::platform_api {
namespace {

TEST(PathEncoding, PathValues) {
    struct Case {
        std::string value;
        std::string encoded;  // empty: refused
    };
    const Case cases[] = {
        {"my-game_2.0~x", "my-game_2.0~x"},
        {"a/../../admin", "a%2F..%2F..%2Fadmin"},
        {"a b?c#d", "a%20b%3Fc%23d"},
        {"%2e", "%252e"},
        {"é", "%C3%A9"},
        {"...", "..."},
        {"", ""},
        {".", ""},
        {"..", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto encoded = encode_path_value(c.value);
        if (c.encoded.empty()) {
            EXPECT_FALSE(encoded);
        } else {
            EXPECT_EQ(encoded.value(), c.encoded);
        }
    }
}

TEST(PathEncoding, NotesHeader) {
    EXPECT_EQ(encode_notes_header("Fix: a & b ~c"), "Fix%3A%20a%20%26%20b%20%7Ec");
    EXPECT_EQ(encode_notes_header("v1.2-beta_3"), "v1.2-beta_3");
    EXPECT_EQ(encode_notes_header("caf\xC3\xA9\nok"), "caf%C3%A9%0Aok");
    EXPECT_EQ(encode_notes_header(""), "");
}

}  // namespace
}  // namespace dravo::platform_api
