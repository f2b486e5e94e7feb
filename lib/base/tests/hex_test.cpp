#include "lib/base/hex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace base {
namespace {

TEST(HexString, LowerCaseDigitsWithoutSeparators) {
    EXPECT_EQ(hex_string(std::vector<std::uint8_t>{}), "");
    EXPECT_EQ(hex_string(std::vector<std::uint8_t>{0x00, 0xAB}), "00ab");
    EXPECT_EQ(hex_string(std::vector<std::uint8_t>(32, 0xF0)).size(), 64u);
}

TEST(BytesFromHex, ExactLengthEitherCase) {
    struct Case {
        const char* hex;
        std::size_t bytes;
        std::vector<std::uint8_t> want;  // empty: refused
    };
    const Case cases[] = {
        {"00aB", 2, {0x00, 0xAB}}, {"FF10", 2, {0xFF, 0x10}}, {"00a", 2, {}},
        {"00abc", 2, {}},          {"0g", 1, {}},             {" 0", 1, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out(c.bytes);
        const bool ok = bytes_from_hex(c.hex, out);
        EXPECT_EQ(ok, !c.want.empty()) << c.hex;
        if (ok) {
            EXPECT_EQ(out, c.want) << c.hex;
        }
    }
}

}  // namespace
}  // namespace base
