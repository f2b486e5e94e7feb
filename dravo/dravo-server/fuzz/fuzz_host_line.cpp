// Any bytes as one line of standard input: a bots count or nothing, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dravo/dravo-server/session/stdin_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    (void)dravo::server::parse_host_line(line);
    return 0;
}
