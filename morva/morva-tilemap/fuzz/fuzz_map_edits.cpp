// Random sequences of edits and paints on a small map: no crash, and every layer keeps
// width × height cells.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "morva/morva-tilemap/edit.h"
#include "morva/morva-tilemap/paint.h"
#include "morva/morva-tilemap/read.h"

namespace {

namespace mt = morva::tilemap;

// The abort is how a wrong size shows up to the fuzzer; the number of decor layers is held to its
// limit as well.
void check_sizes(const mt::TileMap& m) {
    const std::size_t cells = static_cast<std::size_t>(m.width) * m.height;
    bool ok = m.ground.size() == cells && m.overhead.size() == cells && m.collision.size() == cells &&
              m.decor.size() <= mt::max_decor_layers;
    for (const auto& layer : m.decor) ok = ok && layer.size() == cells;
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    // Past the end of the input this gives 0, so an operation begun on the last byte still gets
    // all its arguments, and the loop then ends.
    auto next = [&]() -> std::uint32_t { return at < size ? data[at++] : 0; };
    mt::TileMap m = *mt::new_tile_map("f", "F", 1 + next() % 16, 1 + next() % 16, "images/t.png", 0);
    while (at < size) {
        const std::uint32_t op = next() % 6;
        const mt::MapLayer layer{static_cast<mt::LayerKind>(next() % 4),
                                 static_cast<std::uint8_t>(next() % 6)};
        // One byte picks the factor, so values reach 255 × 64 = 16320 and go far beyond what a
        // single byte could test.
        const std::uint32_t value = next() * (next() % 4 == 0 ? 64 : 1);
        // Starts as the current map, so a resize or a tileset reference that is refused below
        // simply leaves the map unchanged.
        std::expected<mt::TileMap, mt::Issue> result = m;
        switch (op) {
            case 0: {
                // Coordinates run to 19 while the first map has at most 16 cells a side, so cells
                // off the map come up too.
                std::vector<mt::TileCell> cells{{next() % 20, next() % 20}, {next() % 20, next() % 20}};
                result = mt::set_cells(m, layer, cells, value);
                break;
            }
            case 1: result = mt::fill_rect(m, layer, {next() % 20, next() % 20, next() % 9, next() % 9}, value); break;
            case 2: result = mt::flood_fill(m, layer, next() % 20, next() % 20, value); break;
            case 3: {
                auto resized = mt::resize_map(m, next() % 20, next() % 20);
                if (resized) result = std::move(resized->map);
                break;
            }
            case 4: {
                mt::Legend legend{{U'a', mt::LegendEntry{.ground = value % 4097}},
                                  {U'b', mt::LegendEntry{.area = next() % 4000}},
                                  {U'c', mt::LegendEntry{.decor = value, .decor_layer = static_cast<std::uint8_t>(next() % 6)}}};
                std::vector<std::string> rows;
                for (std::uint32_t r = 0, n = next() % 4; r < n; ++r) {
                    std::string row;
                    // Of these five characters a, b and c have legend entries, a space leaves its
                    // cell alone, and x has no entry, which makes draw_rows refuse the rows.
                    for (std::uint32_t c = 0, w = next() % 6; c < w; ++c) row += "abc x"[next() % 5];
                    rows.push_back(row);
                }
                result = mt::draw_rows(m, next() % 8, next() % 8, rows, legend);
                break;
            }
            default: {
                auto added = mt::add_tileset_ref(m, "images/" + std::to_string(next() % 20) + ".png");
                if (added) result = std::move(added->first);
                break;
            }
        }
        // A refused edit is dropped and the sequence goes on from the last good map.
        if (result) {
            m = std::move(*result);
            check_sizes(m);
        }
    }
    return 0;
}
