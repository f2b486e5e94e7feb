// Any JSON as the op list of edit_map on a small map with events and a door to it: a set_map
// edit whose map reads back without a problem, or a non-empty reason; never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dravo/dravo-mcp/maps/ops.h"
#include "dravo/dravo-package/values/data_text.h"
#include "lib/json/reader.h"
#include "morva/morva-tilemap/read.h"

namespace {

using dravo::mcp_tools::DocMaps;

const DocMaps& fixture() {
    static const DocMaps maps = [] {
        DocMaps out;
        auto add = [&](const char* id, std::string_view text) {
            auto value = dravo::package::parse_json_value("fuzz", text);
            if (!value) std::abort();
            out.emplace(id, *value);
        };
        add("town", R"({"size": [4, 3], "tileset_refs": ["stock:tiles_town/tileset"],
            "layers": {"ground": [1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 3, 3]}, "collision": [0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0],
            "events": [{"id": "sign", "x": 1, "y": 1, "pages": [{"commands": [{"cmd": "text", "text": "hi"}]}]}]})");
        add("hall", R"({"size": [2, 2], "events": [{"id": "door", "x": 0, "y": 0,
            "pages": [{"commands": [{"cmd": "travel", "map": "town", "x": 3, "y": 2}]}]}]})");
        return out;
    }();
    return maps;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto value = json::parse(text);
    if (!value || !value->as_array()) return 0;
    for (const char* id : {"town", "cave"}) {
        auto edit = dravo::mcp_tools::apply_map_ops(fixture(), id, *value->as_array(),
                                                    dravo::mcp_tools::stock_tile_names());
        if (!edit) {
            if (edit.error().empty()) std::abort();
            continue;
        }
        if (edit->op.map && !morva::tilemap::parse_map_file(id, *edit->op.map)) std::abort();
    }
    return 0;
}
