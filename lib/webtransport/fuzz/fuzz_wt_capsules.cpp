// Reads capsules one after another; close capsules are decoded, and a decoded close must
// encode back to the same code and reason.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "lib/webtransport/capsule.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace webtransport;
    std::span<const std::uint8_t> rest(data, size);
    for (;;) {
        auto capsule = read_capsule(rest, 64 * 1024);
        if (!capsule || !*capsule) return 0;
        if ((*capsule)->type == capsule_type::close_session) {
            if (auto close = decode_session_close((*capsule)->value)) {
                std::vector<std::uint8_t> bytes;
                append_session_close(bytes, *close);
                auto back = read_capsule(bytes, 64 * 1024);
                if (!back || !*back) std::abort();
                auto decoded = decode_session_close((**back).value);
                if (!decoded || decoded->code != close->code || decoded->reason != close->reason) {
                    std::abort();
                }
            }
        }
        rest = rest.subspan((*capsule)->size);
    }
}
