/*
 * Turns animation text into a SpriteAnimation and back, and checks the two kinds of image
 * reference. Parsing first cuts the text into words, then takes them in a fixed order: name, frame
 * list, optional @rate, optional once. The first word that doesn't fit ends the parse with a
 * message, so a caller gets either a whole animation or one error. Image paths and stock
 * references share one segment rule, which is looser than the rule for animation names because it
 * also lets "-" through. Nothing is kept between calls.
 */
#include "dravo/dravo-package/sprite_animation.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "lib/base/number_text.h"
#include "lib/base/text.h"

namespace dravo::package {

namespace {

/// The longest segment of an image path or half of a stock reference (bytes).
constexpr std::size_t max_segment_bytes = 64;
// Counts just the part between "images/" and ".png": "images/a/b.png" has two segments.
constexpr std::size_t max_image_segments = 5;

// Tests single bytes, so upper-case letters and every byte of a non-ASCII character fail.
bool is_name_byte(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

// Dots are refused, so "..", "a.b" and a second extension can't be part of a segment; an empty
// segment, as in "a//b", fails too.
bool is_segment(std::string_view text) {
    if (text.empty() || text.size() > max_segment_bytes) return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return is_name_byte(c) || c == '-'; });
}

// The code points with the Unicode White_Space property. The zero-width space U+200B isn't one of
// them and stays part of a word.
bool is_unicode_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

/// The words of `text`, split at runs of white space.
std::vector<std::string_view> split_words(std::string_view text) {
    // The words are views into `text`, so they last only as long as the caller's buffer does.
    std::vector<std::string_view> words;
    // Decided once for the whole text: a single malformed byte anywhere switches all of it to
    // byte-by-byte reading, where only ASCII white space separates words.
    const bool utf8 = base::is_valid_utf8(text);
    // `npos` means that no word is open at the moment.
    std::size_t start = std::string_view::npos;
    for (std::size_t pos = 0; pos < text.size();) {
        // Taken before `pos` moves on, so a word ends in front of a space character that is
        // several bytes long.
        std::size_t here = pos;
        char32_t c = 0;
        if (utf8) {
            c = base::decode_utf8(text, pos);
        } else {
            c = static_cast<unsigned char>(text[pos++]);
            // Without this, the stray bytes 0x85 and 0xA0 would match code points in
            // `is_unicode_space` and cut a word in two.
            if (c >= 0x80) c = 'x';  // not a space
        }
        if (is_unicode_space(c)) {
            // In a run of spaces only the first one finds an open word, so no empty words are
            // made.
            if (start != std::string_view::npos) words.push_back(text.substr(start, here - start));
            start = std::string_view::npos;
        } else if (start == std::string_view::npos) {
            start = here;
        }
    }
    // A word that reaches the end of the text has no space after it to close it.
    if (start != std::string_view::npos) words.push_back(text.substr(start));
    return words;
}

/// Decimal digits with an optional single leading "+", 0 to 65535.
std::optional<std::uint16_t> frame_number(std::string_view text) {
    // Only one sign goes: "+7" gives 7, while "++7" and "-7" fail at the digit test below.
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        // Tested after each digit, so `value` never gets past 655359 and can't overflow, however
        // many digits follow. Leading zeros are fine: "007" gives 7.
        if (value > 65535) return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

/// A decimal float with an optional sign; also the written forms of infinity and NaN.
std::optional<double> read_rate(std::string_view text) {
    // `std::from_chars` doesn't take a leading "+", so it is removed by hand. A minus sign is
    // read, and the caller refuses the negative rate.
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty() || text.starts_with('+')) return std::nullopt;
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // `from_chars` stops at the first byte it can't use, so "8fps" leaves a rest and is refused.
    if (end != text.data() + text.size()) return std::nullopt;
    // `from_chars` leaves `value` unchanged on a range error, so 1e999 would otherwise come back
    // as 0. The string copy gives `strtod` the terminating null that a view may lack.
    if (error == std::errc::result_out_of_range) {
        // The syntax was read; strtod gives the magnitude (infinity or zero) that is refused.
        return std::strtod(std::string(text).c_str(), nullptr);
    }
    if (error != std::errc()) return std::nullopt;
    return value;
}

}  // namespace

// For example, "walk 3-0,7 @200 once" gives the frames 3, 2, 1, 0, 7 at 120 frames per second, not
// looping. Without "@" and "once" the defaults of SpriteAnimation stay: 8 frames per second,
// looping.
std::expected<SpriteAnimation, std::string> parse_animation(std::string_view text) {
    const std::vector<std::string_view> words = split_words(text);
    if (words.empty()) return std::unexpected("an animation needs a name and frames");
    SpriteAnimation animation;
    const std::string_view name = words[0];
    // No test for an empty name is needed, because `split_words` returns no empty words.
    if (name.size() > max_animation_name_bytes ||
        !std::all_of(name.begin(), name.end(), is_name_byte)) {
        return std::unexpected(fmt::format("animation name \"{}\" must match [a-z0-9_]{{1,{}}}",
                                           name, max_animation_name_bytes));
    }
    animation.name = std::string(name);
    if (words.size() < 2) {
        return std::unexpected(
            fmt::format("{}: no frames; write them like \"{} 0-3\"", name, name));
    }

    auto refuse_frame = [&](std::string_view number) {
        return std::unexpected(
            fmt::format("{}: \"{}\" isn't a frame index (0 to 65535)", name, number));
    };
    // Frames past the 64th are dropped without an error, but the items after them are still read
    // and a bad one still fails the parse.
    auto add = [&](std::uint16_t frame) {
        if (animation.frames.size() < max_animation_frames) animation.frames.push_back(frame);
    };
    // The whole list is one word, so it can't contain spaces: "walk 0, 1" fails on the empty item
    // after the comma.
    std::string_view list = words[1];
    for (std::size_t start = 0;;) {
        std::size_t comma = list.find(',', start);
        std::string_view item =
            list.substr(start, comma == std::string_view::npos ? comma : comma - start);
        // Splits at the first dash, so "1-2-3" is refused for its second half "2-3", and "-3" for
        // its empty first half.
        if (std::size_t dash = item.find('-'); dash != std::string_view::npos) {
            std::string_view first = item.substr(0, dash);
            std::string_view last = item.substr(dash + 1);
            auto from = frame_number(first);
            if (!from) return refuse_frame(first);
            auto to = frame_number(last);
            if (!to) return refuse_frame(last);
            // A range may run backwards: "3-0" plays 3, 2, 1, 0.
            const int step = *from <= *to ? 1 : -1;
            // The end is tested after the frame is added, so "5-5" gives one frame and the last
            // index is included. The `int` counter can't wrap at 65535 as the 16-bit type would.
            for (int frame = *from;; frame += step) {
                // Ends a long range such as "0-65535" once the list is full, instead of stepping
                // through the rest.
                if (animation.frames.size() >= max_animation_frames) break;
                add(static_cast<std::uint16_t>(frame));
                if (frame == *to) break;
            }
        } else {
            auto frame = frame_number(item);
            if (!frame) return refuse_frame(item);
            add(*frame);
        }
        // Leaves only after an item was read, so a trailing comma leads to one more, empty item,
        // which is refused.
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }

    auto unexpected_word = [&](std::string_view word) {
        return std::unexpected(fmt::format(
            "{}: unexpected \"{}\"; after the frames comes @<fps>, then once", name, word));
    };
    // Each optional word is looked for once and in this order, so "walk 0-3 once @8" fails at
    // "@8".
    std::size_t next = 2;
    if (next < words.size() && words[next].starts_with('@')) {
        std::string_view rate_text = words[next].substr(1);
        auto rate = read_rate(rate_text);
        // Stays 0, the refused value, when the rate is unreadable, infinite, NaN, zero or
        // negative.
        float fps = 0;
        if (rate && std::isfinite(*rate) && *rate > 0) {
            // Capped while still a double, so a huge rate such as 1e300 becomes 120 and never
            // overflows the float.
            fps = static_cast<float>(std::min<double>(*rate, max_animation_fps));
        }
        // Tested on the float, which also catches a rate above 0 that is too small for one: 1e-60
        // rounds to 0.
        if (!(fps > 0)) {
            return std::unexpected(fmt::format("{}: @{} isn't a speed above 0", name, rate_text));
        }
        animation.fps = fps;
        ++next;
    }
    if (next < words.size() && words[next] == "once") {
        animation.looping = false;
        ++next;
    }
    // Also refuses a repeated "once" and a second rate.
    if (next < words.size()) return unexpected_word(words[next]);
    return animation;
}

// Ranges aren't rebuilt: an animation read from "0-3" is written with "0,1,2,3". The rate is
// written even when it is the default, so texts that differ only in such shorthand come out the
// same.
std::string animation_text(const SpriteAnimation& animation) {
    return fmt::format("{} {} @{}{}", animation.name, fmt::join(animation.frames, ","),
                       base::number_text_f32(animation.fps), animation.looping ? "" : " once");
}

// Strips the fixed head and tail, then walks the segments between them. Only the form of the path
// is tested; the file itself isn't looked up.
bool is_image_path(std::string_view text) {
    constexpr std::string_view head = "images/";
    constexpr std::string_view tail = ".png";
    // The size is tested before the head and tail are cut off, which keeps the unsigned
    // subtraction below from wrapping. "images/.png" passes here and is refused later for its
    // empty segment.
    if (text.size() < head.size() + tail.size() || !text.starts_with(head) ||
        !text.ends_with(tail)) {
        return false;
    }
    std::string_view inner = text.substr(head.size(), text.size() - head.size() - tail.size());
    std::size_t segments = 0;
    for (std::size_t start = 0;;) {
        std::size_t slash = inner.find('/', start);
        std::string_view piece =
            inner.substr(start, slash == std::string_view::npos ? slash : slash - start);
        // The count goes up only after a good segment, and the sixth one ends the walk with false.
        if (!is_segment(piece) || ++segments > max_image_segments) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

// Looks at the form alone, so a well-formed reference to a picture that no manifest lists still
// returns a pair.
std::optional<std::pair<std::string_view, std::string_view>> parse_stock_ref(
    std::string_view text) {
    constexpr std::string_view head = "stock:";
    if (!text.starts_with(head)) return std::nullopt;
    std::string_view rest = text.substr(head.size());
    // Splits at the first slash; any further slash ends up in `name`, where `is_segment` refuses
    // it, as in "stock:lab/coin/x".
    std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    std::string_view set = rest.substr(0, slash);
    std::string_view name = rest.substr(slash + 1);
    if (!is_segment(set) || !is_segment(name)) return std::nullopt;
    return std::pair{set, name};
}

}  // namespace dravo::package
