/*
 * Renders an encoder refusal as one line of text; the doubled braces in the format strings print
 * as single ones.
 */
#include "dravo/dravo-net/codec/encode_error.h"

#include <fmt/format.h>

namespace dravo::net {

std::string encode_error_text(const EncodeError& error) {
    if (const auto* big = std::get_if<FrameTooLarge>(&error)) {
        return fmt::format("FrameTooLarge {{ tag: \"{}\", len: {}, limit: {} }}", big->tag,
                           big->len, big->limit);
    }
    return fmt::format("TooDeep {{ limit: {} }}", std::get<TooDeep>(error).limit);
}

}  // namespace dravo::net
