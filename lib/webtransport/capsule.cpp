#include "lib/webtransport/capsule.h"

#include "lib/base/text.h"
#include "lib/webtransport/varint.h"

namespace webtransport {
namespace {
constexpr std::size_t max_close_reason = 1024;  // bytes
}

base::Result<std::optional<Tlv>> read_capsule(std::span<const std::uint8_t> bytes,
                                              std::uint64_t max_value) {
    return read_tlv(bytes, max_value, "capsule");
}

base::Result<SessionClose> decode_session_close(std::span<const std::uint8_t> value) {
    if (value.size() < 4) return base::fail("close capsule shorter than its error code");
    const std::uint32_t code = (std::uint32_t{value[0]} << 24) | (std::uint32_t{value[1]} << 16) |
                               (std::uint32_t{value[2]} << 8) | value[3];
    const std::string reason(value.begin() + 4, value.end());
    if (reason.size() > max_close_reason) return base::fail("close capsule reason too long");
    if (!base::is_valid_utf8(reason)) return base::fail("close capsule reason is not UTF-8");
    return SessionClose{code, reason};
}

void append_session_close(std::vector<std::uint8_t>& out, const SessionClose& close) {
    const std::string_view reason = base::cut_at_byte_limit(close.reason, max_close_reason);
    append_varint(out, capsule_type::close_session);
    append_varint(out, 4 + reason.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(close.code >> shift));
    out.insert(out.end(), reason.begin(), reason.end());
}

}  // namespace webtransport
