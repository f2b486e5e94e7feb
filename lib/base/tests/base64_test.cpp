#include "lib/base/base64.h"

#include <gtest/gtest.h>

#include <string_view>

namespace base {
namespace {

TEST(Base64, TheStandardVectors) {
    struct Case {
        std::string_view bytes, text;
    };
    for (const Case& c : {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"},
                          Case{"foob", "Zm9vYg=="}, Case{"fooba", "Zm9vYmE="}, Case{"foobar", "Zm9vYmFy"},
                          Case{"\xff\xfe\xfd", "//79"}}) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
        EXPECT_EQ(base64_encode({data, c.bytes.size()}), c.text) << c.text;
    }
}

}  // namespace
}  // namespace base
