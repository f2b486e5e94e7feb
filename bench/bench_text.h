#pragma once
// Texts the benches build from numbers.

#include <string>
#include <string_view>

namespace bench {

/// `prefix` followed by the digits of `n` ("p12"). Appended rather than written
/// `"p" + std::to_string(n)`: GCC 12's Release build takes that form's insertion at the front
/// for a copy of a string onto itself (-Wrestrict).
inline std::string numbered(std::string_view prefix, long long n) {
    std::string text(prefix);
    text += std::to_string(n);
    return text;
}

}  // namespace bench
