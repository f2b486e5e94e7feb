// Any text into the layout readers: a layout request, a layout file or an error text, never a
// crash; a request that reads is placed (or refused) without a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dravo/dravo-studio/layouts/layout_request.h"
#include "dravo/dravo-studio/layouts/placement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)dravo::studio::is_layout_request(text);
    if (auto request = dravo::studio::read_layout_request(text)) {
        std::vector<dravo::studio::StudioEntity> one{
            {"e",
             std::nullopt,
             {{"Transform", dravo::studio::DataValue(dravo::studio::DataMap{
                                {"position", dravo::studio::DataValue(dravo::studio::DataList{
                                                 1.0, 2.0, 3.0})}})}}}};
        (void)dravo::studio::place_layout_entities(one, request->instance, request->position,
                                                   request->yaw);
    } else if (request.error().empty()) {
        std::abort();
    }
    if (auto file = dravo::studio::read_layout_file(text)) {
        (void)dravo::studio::place_layout_entities(file->entities, "a", {0, 0, 0}, 1.0);
    } else if (file.error().empty()) {
        std::abort();
    }
    return 0;
}
