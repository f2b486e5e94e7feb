// libFuzzer target: sequences of offer entry changes keep an offer whose coins entries come
// last, with at most one entry per kind and id and only counts above 0, and a change reports
// exactly when the offer changed; any bytes read as an item spec give none or a spec within its
// bounds that reads back the same from its own text.

#include <fmt/format.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/blocks/inventory/item_spec.h"
#include "morva/morva-blocks/blocks/trading/offer_list.h"
#include "morva/morva-blocks/settings/settings_rules.h"

namespace {

using morva::blocks::OfferEntry;
using morva::blocks::OfferKind;

void check_offer(const std::vector<OfferEntry>& offer) {
    bool coins = false;
    for (std::size_t i = 0; i < offer.size(); ++i) {
        if (offer[i].count <= 0) std::abort();
        if (offer[i].kind == OfferKind::coins)
            coins = true;
        else if (coins)
            std::abort();
        for (std::size_t j = i + 1; j < offer.size(); ++j) {
            if (offer[j].kind == offer[i].kind && offer[j].id == offer[i].id) std::abort();
        }
    }
}

void check_spec(std::string_view text) {
    const auto spec = morva::blocks::parse_item_spec(text);
    if (!spec) return;
    if (!morva::blocks::is_plain_id(spec->id) || spec->min < 1 || spec->min > spec->max ||
        spec->max > 1000) {
        std::abort();
    }
    const std::string again = fmt::format("{}:{}-{}", spec->id, spec->min, spec->max);
    const auto read = morva::blocks::parse_item_spec(again);
    if (!read || read->id != spec->id || read->min != spec->min || read->max != spec->max) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check_spec(std::string_view(reinterpret_cast<const char*>(data), size));
    static const char* ids[] = {"wood", "stone", "", "coins", "pet:1"};
    std::vector<OfferEntry> offer;
    for (std::size_t i = 0; i + 2 < size; i += 3) {
        const auto kind = static_cast<OfferKind>(data[i] % 4);
        const std::string id = ids[data[i + 1] % 5];
        const std::int64_t count = static_cast<std::int8_t>(data[i + 2]);
        const std::vector<OfferEntry> before = offer;
        const bool changed =
            morva::blocks::set_offer_entry(offer, kind, id, count, static_cast<std::int64_t>(i));
        if (changed != (before != offer)) std::abort();
        check_offer(offer);
    }
    return 0;
}
