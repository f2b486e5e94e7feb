/*
 * Builds the text under which a peer address is counted and the text of a refusal, both without
 * any state. The sixteen-byte overload hands an IPv4-mapped address to the four-byte one, so the
 * same IPv4 peer has one text in either form.
 */
#include "morva/morva-moderation/connect_limit.h"

#include <fmt/format.h>

namespace morva::moderation {

std::string connect_source_text(const std::array<std::uint8_t, 4>& a) {
    return fmt::format("{}.{}.{}.{}", a[0], a[1], a[2], a[3]);
}

std::string connect_source_text(const std::array<std::uint8_t, 16>& a) {
    bool mapped = a[10] == 0xFF && a[11] == 0xFF;
    for (int i = 0; i < 10; ++i) mapped = mapped && a[i] == 0;
    if (mapped) return connect_source_text(std::array<std::uint8_t, 4>{a[12], a[13], a[14], a[15]});
    const auto group = [&](int i) { return (a[2 * i] << 8) | a[2 * i + 1]; };
    return fmt::format("{:x}:{:x}:{:x}:{:x}::/64", group(0), group(1), group(2), group(3));
}

std::string retry_message(std::uint64_t wait_ms) {
    // The remainder test rounds up without a prior addition that could wrap: 1001 ms gives 2, 0 ms
    // gives 1.
    const std::uint64_t secs = std::max<std::uint64_t>(1, wait_ms / 1000 + (wait_ms % 1000 != 0));
    return fmt::format("too many requests: try again in {} s", secs);
}

}  // namespace morva::moderation
