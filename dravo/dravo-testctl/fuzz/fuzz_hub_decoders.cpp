// The hub's decoders on any bytes: a decoded record's encoding decodes again and encodes to the
// same bytes (inputs may spell a varint longer than needed, so the first bytes may differ).

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "dravo/dravo-testctl/codec.h"

using namespace dravo::testctl;

namespace {
template <class T, class Encode, class Decode>
void check(const std::optional<T>& decoded, Encode&& encode, Decode&& decode) {
    if (!decoded) return;
    const Bytes once = encode(*decoded);
    const auto again = decode(std::span<const std::uint8_t>(once));
    if (!again || encode(*again) != once) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> in(data, size);
    check(
        decode_hub_greeting(in), [](const HubGreeting& g) { return encode_hub_greeting(g); },
        [](auto bytes) { return decode_hub_greeting(bytes); });
    check(
        decode_client_update(in), [](const ClientUpdate& u) { return encode_client_update(u); },
        [](auto bytes) { return decode_client_update(bytes); });
    check(
        decode_hub_request(in), [](const HubRequest& r) { return encode_hub_request(r); },
        [](auto bytes) { return decode_hub_request(bytes); });
    return 0;
}
