/*
 * Holds the phrase tables with their timing and deals phrase indexes from shuffled decks.
 * `draw_phrase` walks a deck's `order` by `next` and calls `reshuffle` once the order is used up,
 * which includes the first draw from a new deck. Randomness comes from the caller's `rng` state,
 * so the same seed and the same sequence of calls give the same phrases.
 */
#include "morva/morva-zib/deck.h"

#include <array>
#include <utility>

namespace morva::zib {

namespace {

// No phrase here has a `{name}` slot, because a mention is queued with an empty name and a slot
// would be filled with nothing. The `invite` pool follows the same rule.
constexpr std::string_view mentioned[] = {
    "you called? Zib the host bot, reporting for duty!",
    "hi hi! that's me! I'm the host bot here",
    "did someone say Zib? I'm right here! probably falling off something",
    "yes hello, it's me, Zib! having fun?",
    "Zib here! I'm a bot, but a very enthusiastic one",
    "that's my name! don't wear it out",
    "present! what'd I miss?",
};

constexpr std::string_view welcome[] = {
    "hiii {name}! welcome in, I'm Zib, the host bot here!",
    "{name} just arrived! okay everyone act cool",
    "welcome {name}! I've been practising this level all day. kind of.",
    "oh hey {name}! perfect timing, it was getting way too quiet",
    "{name}!! hi! I'm Zib, I host here. I know like three things, ask me",
    "a wild {name} appears! welcome to the server!",
    "yay, {name} is here! the vibes just went up a lot",
    "hey {name}, welcome! I promise I'm better at this than I look",
};

constexpr std::string_view win[] = {
    "{name} wins!! absolute legend",
    "WINNER: {name}! and I'd like to thank myself for hosting",
    "{name} takes it! gg everyone, that was close",
    "{name} won?! okay I'm officially a fan",
    "gg {name}! that's a W",
    "the crown goes to {name}! ...we don't have a crown. imagine one",
};

constexpr std::string_view finish[] = {
    "{name} finished! okay that was actually clean",
    "{name} made it to the end! I'm not crying, you're crying",
    "and {name} crosses the line! I totally saw that coming",
    "{name} finished!! someone clip that",
    "gg {name}! that run was smooth",
    "{name} did it! writing that down in my host notebook",
};

constexpr std::string_view checkpoint[] = {
    "checkpoint! nice one {name}",
    "{name} hit a checkpoint! saved, safe, sorted",
    "ooh, {name} is making progress!",
    "{name} reached a checkpoint, the hype is real",
    "{name} just locked in a checkpoint. no turning back now",
    "checkpoint for {name}! keep going, you've got this",
};

constexpr std::string_view respawn[] = {
    "{name}'s back! we don't talk about what just happened",
    "welcome back {name}, the floor missed you",
    "{name} respawned! character development",
    "that was a warm-up, right {name}? right??",
    "it's okay {name}, I fall off stuff constantly. like, constantly",
    "{name} is back and stronger. probably",
};

constexpr std::string_view invite[] = {
    "psst, this is way more fun with friends. send them this page's link!",
    "bring a friend next round! just copy the link up top and send it",
    "fun fact: friends make every round 200% louder. send them the link!",
    "having fun? copy this page's link and drag a friend in here",
    "more players = more chaos. paste the link in your group chat!",
    "your friends are missing this. the link up top works for them too!",
};

// Rows are indexed by the value of `Pool`, so their order must follow the enum. The first row
// reads: sayable until 10 s after its due time, at least 60 s apart. Spacing is checked in
// `may_say` for `Mentioned` and `Invite` alone, so a non-zero value in another row has no effect
// by itself.
const std::array<PoolInfo, pool_count> pools = {{
    {10, 60, mentioned},
    {60, 0, welcome},
    {8, 0, win},
    {8, 0, finish},
    {8, 0, checkpoint},
    {8, 0, respawn},
    {30, 180, invite},
}};

}  // namespace

const PoolInfo& pool_info(Pool pool) { return pools[static_cast<std::size_t>(pool)]; }

// The state just steps by a fixed constant, wrapping at 64 bits, and the mixing works on a copy. A
// seed of 0 is therefore as usable as any other.
std::uint64_t split_mix64(std::uint64_t& state) {
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void reshuffle(Deck& deck, std::uint64_t& rng) {
    // Taken before `order` is overwritten. The flag is needed because 0 is also a real phrase
    // index and can't stand for "no last phrase".
    const bool before = !deck.order.empty();
    const std::uint32_t last = before ? deck.order.back() : 0;
    deck.order.resize(deck.size);
    for (std::uint32_t i = 0; i < deck.size; ++i) deck.order[i] = i;
    // The test reads `i` before the decrement, so the body sees size - 1 down to 1. With size 3 it
    // swaps position 2 with one of 0 to 2, then position 1 with one of 0 to 1; sizes 0 and 1 skip
    // the body.
    for (std::uint32_t i = deck.size; i-- > 1;) {
        const auto j = static_cast<std::uint32_t>(split_mix64(rng) % (std::uint64_t{i} + 1));
        std::swap(deck.order[i], deck.order[j]);
    }
    // Indexes are distinct, so swapping the ends is enough to put another phrase first: after a
    // last phrase of 2, the order 2, 0, 1 becomes 1, 0, 2. A deck of one has nothing to swap.
    if (before && deck.size > 1 && deck.order.front() == last) {
        std::swap(deck.order.front(), deck.order.back());
    }
}

std::uint32_t draw_phrase(Deck& deck, std::uint64_t& rng) {
    if (deck.next >= deck.order.size()) {
        reshuffle(deck, rng);
        deck.next = 0;
    }
    // A deck of size 0 is still empty after the reshuffle; the 0 returned then is a filler, not a
    // valid index.
    if (deck.order.empty()) return 0;
    return deck.order[deck.next++];
}

}  // namespace morva::zib
