// The piece and key readers over any text (invalid UTF-8 included): a piece is a box of six
// lengths or a hull of four or more points, a key has ten finite numbers; otherwise a message.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "dravo/dravo-stock3d/load.h"
#include "dravo/dravo-stock3d/pieces/parse_piece.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto piece = dravo::stock3d::parse_piece(text, "m")) {
        if (const auto* hull = std::get_if<dravo::stock3d::HullPiece>(&*piece)) {
            if (hull->points.size() < 4) std::abort();
        }
    } else if (!piece.error().starts_with("model m: piece ")) {
        std::abort();
    }
    if (const auto key = dravo::stock3d::parse_clip_key(text)) {
        for (float v : {key->t, key->pos[0], key->rot[1], key->scale[2]}) {
            if (!std::isfinite(v)) std::abort();
        }
    } else if (!key.error().starts_with("key ")) {
        std::abort();
    }
    return 0;
}
