// Feeds arbitrary bytes to every reader of the hosted services' answers (receipts, passes, the
// billboard ad, score results, board pages, trades posted): each must give a record or a
// failure text, never a crash, a hang or unbounded memory.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dravo/dravo-platform-api/hosted/client_commerce.h"
#include "dravo/dravo-platform-api/hosted/client_leaderboards.h"
#include "dravo/dravo-platform-api/hosted/client_trades.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dravo::platform_api;
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    (void)deserialize_receipts(json);
    (void)deserialize_passes(json);
    (void)deserialize_billboard_ad(json);
    (void)deserialize_boards_posted(json);
    (void)deserialize_board_page(json);
    (void)deserialize_trades_posted(json);
    return 0;
}
