#pragma once
// What the avatar goldens share: a float as the hexadecimal digits of its bits, and the check of
// a text against its golden file (TOVLEN_UPDATE_GOLDEN=1 rewrites the file).

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace morva::avatar::testing {

inline std::string bits(float f) {
    std::ostringstream out;
    out << std::hex << std::bit_cast<std::uint32_t>(f);
    return out.str();
}

inline void expect_golden(const std::string& got, const std::string& name) {
    const std::string path = std::string(TOVLEN_SOURCE_DIR) + "/morva/morva-avatar/tests/" + name;
    if (std::getenv("TOVLEN_UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << got;
    std::stringstream want;
    want << std::ifstream(path, std::ios::binary).rdbuf();
    EXPECT_EQ(got, want.str()) << name;
}

}  // namespace morva::avatar::testing
