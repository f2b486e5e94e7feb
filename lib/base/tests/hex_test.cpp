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

}  // namespace
}  // namespace base
