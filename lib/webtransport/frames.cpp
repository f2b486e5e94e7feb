#include "lib/webtransport/frames.h"

#include <algorithm>

#include "lib/webtransport/varint.h"

namespace webtransport {

base::Result<std::optional<Tlv>> read_frame(std::span<const std::uint8_t> bytes,
                                            std::uint64_t max_payload) {
    return read_tlv(bytes, max_payload, "HTTP/3 frame");
}

void append_frame(std::vector<std::uint8_t>& out, std::uint64_t type,
                  std::span<const std::uint8_t> payload) {
    append_varint(out, type);
    append_varint(out, payload.size());
    out.insert(out.end(), payload.begin(), payload.end());
}

base::Result<Settings> decode_settings(std::span<const std::uint8_t> payload) {
    Settings settings;
    while (!payload.empty()) {
        const auto id = read_varint(payload);
        if (!id) return base::fail("truncated SETTINGS identifier");
        payload = payload.subspan(id->size);
        const auto value = read_varint(payload);
        if (!value) return base::fail("truncated SETTINGS value");
        payload = payload.subspan(value->size);
        if (id->value >= 0x02 && id->value <= 0x05) {
            return base::fail("SETTINGS holds the HTTP/2 identifier {:#x}", id->value);
        }
        if (find_setting(settings, id->value)) {
            return base::fail("SETTINGS repeats the identifier {:#x}", id->value);
        }
        settings.emplace_back(id->value, value->value);
    }
    return settings;
}

std::vector<std::uint8_t> encode_settings(const Settings& settings) {
    std::vector<std::uint8_t> out;
    for (const auto& [id, value] : settings) {
        append_varint(out, id);
        append_varint(out, value);
    }
    return out;
}

std::optional<std::uint64_t> find_setting(const Settings& settings, std::uint64_t id) {
    const auto it = std::find_if(settings.begin(), settings.end(),
                                 [id](const auto& entry) { return entry.first == id; });
    if (it == settings.end()) return std::nullopt;
    return it->second;
}

}  // namespace webtransport
