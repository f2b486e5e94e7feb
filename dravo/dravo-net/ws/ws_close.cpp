/*
 * Limits a Close reason by bytes, not characters, through the shared text helper.
 */
#include "dravo/dravo-net/ws/ws_close.h"

#include "lib/base/text.h"

namespace dravo::net {

std::string_view cut_close_reason(std::string_view reason) {
    return base::cut_at_byte_limit(reason, max_close_reason);
}

}  // namespace dravo::net
