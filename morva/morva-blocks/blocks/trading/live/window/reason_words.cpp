/*
 * Looks a reason code up in a fixed table and builds the sentence a player reads for it.
 * reason_words picks one of the row's two wordings by whether the viewer is the subject, then
 * fills the keys in braces from the subject's name, the subject's trading record and the settings.
 * The list of codes is made from the same table at compile time, so the two can't drift apart.
 */
#include "morva/morva-blocks/blocks/trading/live/window/reason_words.h"

#include <fmt/format.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>

#include "morva/morva-blocks/blocks/trading/live/trader_record.h"
#include "morva/morva-blocks/blocks/trading/reads/trading_context.h"
#include "morva/morva-blocks/blocks/trading/trading_settings.h"
#include "morva/morva-blocks/runtime/player_reads.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

struct Words {
    std::string_view code;
    std::string_view own;
    /// Empty: the same words for everyone.
    std::string_view others;
};

// "{name}", "{n}", "{unit}", "{Currency}", "{currency}" and "{max_offer}" are filled in.
constexpr std::array<Words, 34> table{{
    {"off", "Trading is off in this game", ""},
    {"gift_off", "Gifts are off in this game", ""},
    {"spectating", "You can't trade while watching", "{name} is watching, not playing"},
    {"new", "Play {n} more {unit} before trading", "{name} can't trade yet"},
    {"busy", "Finish your trade first", "{name} is busy trading"},
    {"rate", "Wait a moment before asking again", ""},
    {"limit", "That's lots of trades! Try again later", "{name} can't trade right now"},
    {"self", "You can't trade with yourself", ""},
    {"far", "You're too far apart", "{name} is too far away"},
    {"friends", "You can only send gifts to friends", ""},
    {"full", "Your bag is full", "{name}'s bag is full"},
    {"missing", "You don't have that any more", "{name} doesn't have that any more"},
    {"untradable", "That can't be traded", ""},
    {"credit", "Things bought with credits can't be traded", ""},
    {"credit_coins", "{Currency} bought with credits can't be traded", ""},
    {"no_coins", "{Currency} can't be traded in this game", ""},
    {"too_many", "You can offer {max_offer} things at most", ""},
    {"wait", "Check the trade first", ""},
    {"changed", "The trade changed. Check it again", ""},
    {"not_ready", "You both need to be ready first", ""},
    {"left", "{name} left", ""},
    {"declined", "{name} said no", ""},
    {"expired", "{name} didn't answer", ""},
    {"cancelled", "You cancelled the trade", "{name} cancelled the trade"},
    {"no_trade", "You're not trading", ""},
    {"empty", "Add something first", ""},
    {"guest", "Sign up to trade", "{name} is playing as a guest"},
    {"pet_friends", "You can only trade pets with friends", ""},
    {"pet_coins", "Pets can't be traded for {currency}", ""},
    {"pet_gift", "Pets can only be traded, not gifted", ""},
    {"pets_full", "You have no room for more pets", "{name} has no room for more pets"},
    {"loading", "Your things are still loading", "{name}'s things are still loading"},
    {"bot", "Bots can't trade or take gifts", ""},
    {"visitor", "You can't trade while visiting", "{name} is visiting a base"},
}};

// Copies the codes in table order. The size is written both here and at the table, so a new row
// changes both; a table larger than this array would not compile.
constexpr std::array<std::string_view, 34> codes = [] {
    std::array<std::string_view, 34> out{};
    for (std::size_t i = 0; i < table.size(); ++i) out[i] = table[i].code;
    return out;
}();

// The search goes on behind the inserted value, so a value that holds the key itself isn't filled
// again and the loop ends. `key` must not be empty: an empty key is found at each place and the
// loop would not end.
void replace_all(std::string& text, std::string_view key, std::string_view value) {
    for (std::size_t at = text.find(key); at != std::string::npos;
         at = text.find(key, at + value.size())) {
        text.replace(at, key.size(), value);
    }
}

}  // namespace

std::span<const std::string_view> trade_reason_codes() { return codes; }

std::string capitalized_currency(std::string_view currency) {
    if (currency.empty()) return "Coins";
    // The first code point; a text that does not start with valid UTF-8 stays as it is.
    std::int32_t at = 0;
    UChar32 first = 0;
    const auto length = static_cast<std::int32_t>(currency.size());
    // Reads one code point and moves `at` past its bytes, to 1 for "gems" and 2 for "écus", so the
    // cut below doesn't split a multi-byte letter. Malformed bytes set `first` below 0.
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(currency.data()), at, length, first);
    if (first < 0) return std::string(currency);
    std::string upper;
    // The mapping goes through a string because one code point can become several. Without a
    // locale argument, toUpper follows ICU's default locale.
    icu::UnicodeString(first).toUpper().toUTF8String(upper);
    return upper + std::string(currency.substr(static_cast<std::size_t>(at)));
}

std::optional<std::string> reason_words(const world::World& world, ScriptId viewer,
                                        std::string_view reason, ScriptId subject) {
    const auto found = std::ranges::find(table, reason, &Words::code);
    if (found == table.end()) return std::nullopt;
    // For "far" the subject reads "You're too far apart" and others read "{name} is too far away";
    // "left" has no wording for others, so both get "{name} left".
    std::string text(viewer == subject || found->others.empty() ? found->own : found->others);
    // Most words fill nothing: each filling is looked up only when its key is there.
    const auto has = [&](std::string_view key) { return text.find(key) != std::string::npos; };
    const TradingSettings& settings = trading_settings_of(world);
    if (has("{name}")) replace_all(text, "{name}", player_name(world, subject).value_or(""));
    if (has("{n}")) {
        // With 10 minutes required and 9 played, 1 is left and the unit is "minute"; with 12
        // played the difference is -2 and the text shows 0 minutes.
        const std::int64_t left = settings.min_minutes - trader_of(world, subject).minutes;
        replace_all(text, "{unit}", left == 1 ? "minute" : "minutes");
        replace_all(text, "{n}", std::to_string(std::max<std::int64_t>(left, 0)));
    }
    if (has("{Currency}")) {
        replace_all(text, "{Currency}", capitalized_currency(settings.currency));
    }
    // The search is case-sensitive, so "{Currency}" and "{currency}" are separate keys. This
    // filling needs no check first, as the setting is already at hand.
    replace_all(text, "{currency}", settings.currency);
    if (has("{max_offer}")) {
        replace_all(text, "{max_offer}", std::to_string(settings.max_offer));
    }
    return text;
}

}  // namespace morva::blocks
