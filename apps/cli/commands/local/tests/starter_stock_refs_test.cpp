// Every stock picture a starter names is in the built-in library, and every tile its maps draw is
// a named cell of the sheet it points at: a wrong reference draws nothing and no check reports it.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apps/cli/commands/local/embedded_files.h"
#include "dravo/dravo-package/media/stock_images.h"
#include "dravo/dravo-package/values/data_text.h"
#include "dravo/dravo-package/values/data_value.h"

namespace cli {
namespace {

namespace pkg = dravo::package;

struct Library {
    std::set<std::string> sets;
    // Every entry by "set/name", with its named cells' frames (empty for a plain picture).
    std::map<std::string, std::set<std::uint32_t>, std::less<>> entries;
};

const Library& library() {
    static const Library lib = [] {
        Library out;
        auto images = pkg::load_stock_images();
        EXPECT_TRUE(images.has_value()) << images.error();
        if (!images) return out;
        for (const pkg::StockImage& image : *images) {
            out.sets.insert(image.set);
            auto& frames = out.entries[image.set + "/" + image.name];
            for (const pkg::StockTile& tile : image.tiles) frames.insert(tile.frame);
        }
        return out;
    }();
    return lib;
}

bool is_text(std::string_view path) {
    return path.ends_with(".json") || path.ends_with(".toml") || path.ends_with(".luau");
}

// The quoted texts "stock:..." of a file, each without the quotes and the "stock:" head.
std::vector<std::string> stock_texts(std::string_view text) {
    std::vector<std::string> found;
    constexpr std::string_view head = "\"stock:";
    for (std::size_t at = text.find(head); at != std::string_view::npos;
         at = text.find(head, at + 1)) {
        std::size_t begin = at + head.size();
        std::size_t end = text.find('"', begin);
        if (end == std::string_view::npos) break;
        found.emplace_back(text.substr(begin, end - begin));
    }
    return found;
}

TEST(StarterStockRefs, EveryStockPictureAStarterNamesIsInTheLibrary) {
    const Library& lib = library();
    std::size_t seen = 0;
    for (const base::EmbeddedFile& row : starter_files()) {
        if (!is_text(row.path)) continue;
        std::vector<std::string> refs = stock_texts(row.bytes);
        seen += refs.size();
        for (const std::string& ref : std::set<std::string>(refs.begin(), refs.end())) {
            // A bare set names a character ("stock:hero_fox"); the rest name one picture.
            bool known = ref.find('/') == std::string::npos ? lib.sets.contains(ref)
                                                            : lib.entries.contains(ref);
            EXPECT_TRUE(known) << row.group << "/" << row.path << " names stock:" << ref
                               << ", which the stock library lacks";
        }
    }
    EXPECT_GT(seen, 100u);
}

// The tile numbers of one layer: 0 is empty, n names cell (n - 1) mod 4096 of sheet
// (n - 1) div 4096.
void expect_named_cells(std::string_view where, const pkg::DataValue& layer,
                        const std::vector<std::string>& sheets) {
    const pkg::DataList* tiles = layer.as_list();
    ASSERT_NE(tiles, nullptr) << where;
    std::set<std::pair<std::uint32_t, std::uint32_t>> wrong;
    for (const pkg::DataValue& tile : *tiles) {
        const double* n = tile.as_number();
        ASSERT_NE(n, nullptr) << where;
        if (*n == 0) continue;
        auto index = static_cast<std::uint32_t>(*n) - 1;
        std::uint32_t sheet = index / 4096;
        std::uint32_t cell = index % 4096;
        auto found =
            sheet < sheets.size() ? library().entries.find(sheets[sheet]) : library().entries.end();
        if (found == library().entries.end() || !found->second.contains(cell)) {
            wrong.insert({sheet, cell});
        }
    }
    for (const auto& [sheet, cell] : wrong) {
        ADD_FAILURE() << where << " draws cell " << cell << " of sheet " << sheet
                      << ", which is not a named cell of a stock tile sheet";
    }
}

TEST(StarterStockRefs, EveryMapTileIsANamedCellOfItsSheet) {
    std::size_t maps = 0;
    for (const base::EmbeddedFile& row : starter_files()) {
        if (!row.path.starts_with("maps/") || !row.path.ends_with(".json")) continue;
        ++maps;
        std::string where = std::string(row.group) + "/" + std::string(row.path);
        auto value = pkg::parse_json_value(row.path, row.bytes);
        ASSERT_TRUE(value.has_value()) << where;
        std::vector<std::string> sheets;
        if (const pkg::DataValue* refs = value->find("tileset_refs"); refs && refs->as_list()) {
            for (const pkg::DataValue& ref : *refs->as_list()) {
                const std::string* text = ref.as_string();
                ASSERT_TRUE(text && text->starts_with("stock:")) << where;
                sheets.push_back(text->substr(6));
            }
        }
        const pkg::DataValue* layers = value->find("layers");
        ASSERT_TRUE(layers && layers->as_map()) << where;
        for (const char* key : {"ground", "overhead"}) {
            if (const pkg::DataValue* layer = layers->find(key)) {
                expect_named_cells(where + " " + key, *layer, sheets);
            }
        }
        if (const pkg::DataValue* decor = layers->find("decor"); decor && decor->as_list()) {
            for (const pkg::DataValue& layer : *decor->as_list()) {
                expect_named_cells(where + " decor", layer, sheets);
            }
        }
    }
    EXPECT_EQ(maps, 4u);
}

}  // namespace
}  // namespace cli
