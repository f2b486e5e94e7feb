// Reads HTTP/3 frames one after another as a stream would; SETTINGS payloads are decoded and a
// decoded SETTINGS must encode back to a payload that decodes to the same list.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "lib/webtransport/frames.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace webtransport;
    std::span<const std::uint8_t> rest(data, size);
    for (;;) {
        auto frame = read_frame(rest, 16 * 1024);
        if (!frame || !*frame) return 0;
        if ((*frame)->size == 0 || (*frame)->size > rest.size()) std::abort();
        if ((*frame)->type == frame_type::settings) {
            if (auto settings = decode_settings((*frame)->value)) {
                auto again = decode_settings(encode_settings(*settings));
                if (!again || *again != *settings) std::abort();
            }
        }
        rest = rest.subspan((*frame)->size);
    }
}
