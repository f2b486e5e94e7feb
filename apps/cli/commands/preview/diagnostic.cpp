#include "apps/cli/commands/preview/diagnostic.h"

#include "lib/base/text.h"

namespace cli {

std::string clean_diagnostic(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t c = base::decode_utf8(text, pos);
        if ((c < 0x20 && c != U'\n') || (c >= 0x7f && c <= 0x9f)) continue;
        out.append(text.substr(start, pos - start));
    }
    return out;
}

}  // namespace cli
