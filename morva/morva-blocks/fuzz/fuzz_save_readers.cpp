// Feeds arbitrary bytes to the world save, player save and saved value readers. Each must give
// a record or a message, never a crash; whatever reads must write a document that reads back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "morva/morva-blocks/host/save_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace morva::saves;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (auto world = parse_world_save(input)) {
        if (!parse_world_save(encode_world_document(*world).document)) std::abort();
    }
    if (auto player = parse_player_save(input)) {
        if (!parse_player_save(encode_player_save(player->save, 0, "fuzz").document)) std::abort();
    }
    if (auto value = read_saved_value_text(input)) {
        if (auto text = saved_value_text(*value); text && !read_saved_value_text(*text)) {
            std::abort();
        }
    }
    return 0;
}
