#include "morva/morva-blocks/blocks/chat/chat_text.h"

#include "lib/base/text.h"

namespace morva::blocks {

std::string clean_chat_text(std::string_view text, std::size_t max_len) {
    const std::string_view cut = base::cut_at_byte_limit(base::trim_white_space(text), max_len);
    return std::string(base::trim_white_space(cut));
}

}  // namespace morva::blocks
