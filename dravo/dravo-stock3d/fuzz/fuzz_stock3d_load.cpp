// The stock library loader over texts: the fuzzer's bytes as they are (first byte even), or a
// prefix of the built-in text with bytes replaced at positions the input picks (first byte
// odd). The result is a library or one message; a library's models keep at most four zones.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dravo/dravo-stock3d/builtin.h"
#include "dravo/dravo-stock3d/load.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string text;
    if (data[0] % 2 == 0) {
        text.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    } else {
        const std::string_view builtin = dravo::stock3d::builtin_stock3d_text();
        std::size_t length = 0;
        for (std::size_t i = 1; i < size && i < 4; ++i) length = length * 256 + data[i];
        text.assign(builtin.substr(0, std::min<std::size_t>(length * 16, 1 << 16)));
        for (std::size_t i = 4; i + 2 < size && !text.empty(); i += 3) {
            const std::size_t at = (std::size_t{data[i]} << 8 | data[i + 1]) % text.size();
            text[at] = static_cast<char>(data[i + 2]);
        }
    }
    const auto library = dravo::stock3d::load_stock3d_library(text);
    if (library) {
        for (const auto& model : library->models) {
            if (model.zones.size() > 4) std::abort();
        }
    } else if (library.error().empty()) {
        std::abort();
    }
    return 0;
}
