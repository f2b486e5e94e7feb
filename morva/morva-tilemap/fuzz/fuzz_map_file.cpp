// The map reader over any JSON text: it never crashes, and a map it accepts writes back to a
// value that reads as the same map.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dravo/dravo-package/values/data_text.h"
#include "morva/morva-tilemap/edit.h"
#include "morva/morva-tilemap/read.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto value = dravo::package::parse_json_value("fuzz", text);
    if (!value) return 0;
    auto read = morva::tilemap::parse_map_file("fuzz", *value);
    if (!read) return 0;
    auto again = morva::tilemap::parse_map_file("fuzz", morva::tilemap::tile_map_to_json(read->map));
    if (!again || again->map != read->map) std::abort();
    return 0;
}
