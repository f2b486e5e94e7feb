// Any bytes as a join ticket and as a ticket's payload: a refusal or claims, never a crash,
// and never claims whose lists hold more entries than the payload has bytes (a declared length
// buys no memory beyond what the data holds).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "morva/morva-moderation/tickets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A fixed valid key (the neutral point); signatures rarely verify, so the same bytes are
    // also decoded as a payload, as a signed one would be.
    static const morva::moderation::TicketKey key = [] {
        morva::moderation::TicketKey k;
        k.bytes[0] = 1;
        return k;
    }();
    const std::span<const std::uint8_t> input(data, size);
    (void)morva::moderation::decode_join_ticket(key, input);
    if (const auto claims = morva::moderation::decode_ticket_claims(input)) {
        if (claims->blocked.size() + claims->friends.size() > size) std::abort();
        if (claims->handle.size() + claims->shown_name.size() > size) std::abort();
    }
    return 0;
}
