/*
 * Decides when the host bot speaks and what it says, with all state held in the `HostBot` passed
 * in. `observe` turns events into waiting lines and chat ticks; `next_line` prunes both, applies
 * the rules for silence and picks one line by pool rank and due tick. Events may be observed
 * before `activate`, but `next_line` returns nothing until it has run. Ticks are expected not to
 * go backwards between calls. Chances and shuffles share one `rng`, so an extra draw anywhere
 * changes what follows.
 */
#include "morva/morva-zib/host.h"

#include <algorithm>
#include <limits>

#include "morva/morva-moderation/text_chars.h"

namespace morva::zib {

namespace {

constexpr std::string_view persona = "Zib";
constexpr std::uint32_t welcome_delay_secs = 2;
constexpr std::uint32_t quiet_after_start_secs = 5;
constexpr std::uint32_t line_gap_secs = 20;
constexpr std::uint32_t busy_window_secs = 30;
constexpr std::size_t busy_lines = 4;

// Seconds as ticks, a rate of 0 counting as 1, saturating.
std::uint64_t ticks(std::uint32_t secs, std::uint32_t tick_hz) {
    return std::uint64_t{secs} * std::max<std::uint32_t>(tick_hz, 1);
}

// Ticks since `then`; 0 when `then` lies in the future.
std::uint64_t since(std::uint32_t then, std::uint32_t now) { return now >= then ? now - then : 0; }

// Caps at the largest tick, because a wrapped sum would make the line due at once.
std::uint32_t later(std::uint32_t now, std::uint64_t delta) {
    const std::uint64_t sum = std::uint64_t{now} + delta;
    return sum > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                          : static_cast<std::uint32_t>(sum);
}

// Uses up one output whatever the answer is. `n` must not be 0.
bool one_in(HostBot& bot, std::uint64_t n) { return split_mix64(bot.rng) % n == 0; }

// Replaces the waiting line of the pool (if any) by a new one at the end.
void queue(HostBot& bot, Pool pool, std::string name, std::uint32_t due) {
    // Keeps one waiting line per pool for everything queued here, so a second win replaces the
    // first. Welcomes don't come through this function.
    std::erase_if(bot.pending, [&](const PendingLine& line) { return line.pool == pool; });
    bot.pending.push_back({std::move(name), due, pool});
}

bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Whether a word of the text (a maximal run of letters and numbers) is the persona's name.
bool mentions_persona(std::string_view text) {
    std::size_t start = 0;
    std::size_t length = 0;
    const auto is_name = [&] { return ascii_equal_ignoring_case(text.substr(start, length), persona); };
    for (const moderation::TextChar& c : moderation::split_chars(text)) {
        // The byte offset comes from pointer subtraction, which relies on `bytes` being a view
        // into `text`.
        const auto at = static_cast<std::size_t>(c.bytes.data() - text.data());
        if (moderation::is_alphanumeric(c.ch)) {
            if (length == 0) start = at;
            // Counts bytes up to the end of this character, however many it has. In "hey ZIB!" the
            // word starts at 4 and grows to length 3 before `!` ends it.
            length = at + c.bytes.size() - start;
            continue;
        }
        if (length != 0 && is_name()) return true;
        length = 0;
    }
    // A word that runs to the end of the text has no separator after it, so it is compared here.
    return length != 0 && is_name();
}

bool may_say(const HostBot& bot, const PendingLine& line, std::uint32_t now,
             std::uint32_t tick_hz) {
    if (line.due > now) return false;
    const auto spaced = [&](const std::optional<std::uint32_t>& last) {
        return !last || since(*last, now) >= ticks(pool_info(line.pool).spacing_secs, tick_hz);
    };
    if (line.pool == Pool::Mentioned) return spaced(bot.last_mentioned);
    if (line.pool == Pool::Invite) return spaced(bot.last_invite);
    return true;
}

std::string with_name(std::string_view phrase, std::string_view name) {
    constexpr std::string_view slot = "{name}";
    std::string out;
    for (std::size_t pos = 0;;) {
        const std::size_t hit = phrase.find(slot, pos);
        // On the last round `hit` is `npos`, and `substr` cuts the oversized count down to the
        // rest of the phrase. For "gg {name}!" the slot is found at 3 and the search resumes at 9,
        // leaving "!". An inserted name isn't searched, so a name containing the slot text is
        // copied as it is.
        out += phrase.substr(pos, hit - pos);
        if (hit == std::string_view::npos) return out;
        out += name;
        pos = hit + slot.size();
    }
}

}  // namespace

HostBot host_bot_new(std::uint64_t seed) {
    HostBot bot;
    bot.rng = seed;
    for (std::size_t i = 0; i < pool_count; ++i) {
        const auto pool = static_cast<Pool>(i);
        // The empty order makes the first draw shuffle the deck, so creating a bot uses nothing
        // from the stream.
        bot.decks[pool] = Deck{{}, static_cast<std::uint32_t>(pool_info(pool).phrases.size()), 0};
    }
    return bot;
}

void activate(HostBot& bot, const std::vector<std::string>& names, std::uint32_t now,
              std::uint32_t tick_hz) {
    bot.started = now;
    for (const std::string& name : names) observe(bot, bot_event::Joined{name}, now, tick_hz);
}

void observe(HostBot& bot, const HostBotEvent& event, std::uint32_t now, std::uint32_t tick_hz) {
    using namespace bot_event;
    if (const auto* e = std::get_if<Joined>(&event)) {
        if (!bot.greeted.insert(e->name).second) return;
        // Pushed directly, because `queue` would keep just the latest newcomer when several join
        // together.
        bot.pending.push_back(
            {e->name, later(now, ticks(welcome_delay_secs, tick_hz)), Pool::Welcome});
    } else if (const auto* e = std::get_if<Chat>(&event)) {
        // Without this check the bot's own lines, many of which say its name, would count as
        // mentions and as busy chat.
        if (e->name.empty() || e->name == bot_display_name()) return;
        bot.recent_chat.push_back(now);
        if (mentions_persona(e->text)) queue(bot, Pool::Mentioned, "", now);
    } else if (const auto* e = std::get_if<Finished>(&event)) {
        queue(bot, Pool::Finish, e->name, now);
        if (one_in(bot, 3)) queue(bot, Pool::Invite, "", now);
    } else if (const auto* e = std::get_if<Won>(&event)) {
        queue(bot, Pool::Win, e->name, now);
    } else if (const auto* e = std::get_if<CheckpointReached>(&event)) {
        if (one_in(bot, 3)) queue(bot, Pool::Checkpoint, e->name, now);
    } else if (const auto* e = std::get_if<Respawned>(&event)) {
        if (one_in(bot, 3)) queue(bot, Pool::Respawn, e->name, now);
    } else if (std::holds_alternative<RoundOver>(event)) {
        if (one_in(bot, 2)) queue(bot, Pool::Invite, "", now);
    }
}

std::optional<std::string> next_line(HostBot& bot, std::uint32_t now, std::uint32_t tick_hz) {
    // Pruning comes before the early returns below, so lines expire and chat ticks are removed
    // even while the bot is silent. The comparison is strict: at 10 ticks a second a win is still
    // sayable 80 ticks after its due time and dropped at 81.
    std::erase_if(bot.pending, [&](const PendingLine& line) {
        return since(line.due, now) > ticks(pool_info(line.pool).lifetime_secs, tick_hz);
    });
    while (!bot.recent_chat.empty() &&
           since(bot.recent_chat.front(), now) >= ticks(busy_window_secs, tick_hz)) {
        bot.recent_chat.pop_front();
    }
    if (!bot.started || since(*bot.started, now) < ticks(quiet_after_start_secs, tick_hz)) {
        return std::nullopt;
    }
    if (bot.last_line && since(*bot.last_line, now) < ticks(line_gap_secs, tick_hz)) {
        return std::nullopt;
    }
    if (bot.recent_chat.size() >= busy_lines) return std::nullopt;
    auto chosen = bot.pending.end();
    for (auto it = bot.pending.begin(); it != bot.pending.end(); ++it) {
        if (!may_say(bot, *it, now, tick_hz)) continue;
        // The lower pool value wins, then the earlier due tick. On a full tie the line nearer the
        // front stays chosen.
        if (chosen == bot.pending.end() || it->pool < chosen->pool ||
            (it->pool == chosen->pool && it->due < chosen->due)) {
            chosen = it;
        }
    }
    if (chosen == bot.pending.end()) return std::nullopt;
    // Copied because the erase below invalidates `chosen`.
    const PendingLine line = *chosen;
    bot.pending.erase(chosen);
    bot.last_line = now;
    if (line.pool == Pool::Mentioned) bot.last_mentioned = now;
    if (line.pool == Pool::Invite) bot.last_invite = now;
    const PoolInfo& info = pool_info(line.pool);
    const std::uint32_t index = draw_phrase(bot.decks[line.pool], bot.rng);
    // The clamp keeps the index inside the table even if the deck's size disagrees with it. The
    // pool needs at least one phrase, as `size() - 1` would wrap on an empty one.
    return with_name(info.phrases[std::min<std::size_t>(index, info.phrases.size() - 1)],
                     line.name);
}

void forget_player(HostBot& bot, std::string_view name) {
    bot.greeted.erase(std::string(name));
    // Mentions and invites wait under an empty name, so they survive when a real player is
    // forgotten.
    std::erase_if(bot.pending, [&](const PendingLine& line) { return line.name == name; });
}

std::string bot_display_name() { return "[BOT] " + std::string(persona); }

}  // namespace morva::zib
