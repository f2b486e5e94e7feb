/*
 * Prepares short notices for the client under two policies: toast, banner and share texts that
 * break a rule are refused with a reason, while navigation data is quietly cut down to its limits.
 * share_text turns a moment into a dare sentence after checking its name, first character by
 * character and then word by word. check_ui_message runs the same function to judge a share, so
 * both give the same refusals. share_card wraps a finished dare in a confirm menu.
 */
#include "morva/morva-gameui/notices.h"

#include <fmt/format.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cmath>
#include <vector>

#include "lib/base/text.h"
#include "morva/morva-rotation/vec3_math.h"

namespace morva::gameui {
namespace {

std::optional<std::string> text_limit(std::string_view label, std::string_view text) {
    return notice_text_refusal(label, text.size());
}

// The code points of a text; an ill-formed sequence reads as U+FFFD.
std::vector<char32_t> code_points(std::string_view text) {
    std::vector<char32_t> out;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    // U8_NEXT moves i past each sequence itself, which is why the loop has no step of its own. It
    // sets c below zero for ill-formed bytes.
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        out.push_back(c < 0 ? 0xFFFD : static_cast<char32_t>(c));
    }
    return out;
}

// Works for all scripts, not just ASCII. The N mask takes in every number category, so a character
// such as ½ passes as well as the decimal digits.
bool is_letter_or_digit(char32_t c) {
    const auto cp = static_cast<UChar32>(c);
    return u_hasBinaryProperty(cp, UCHAR_ALPHABETIC) || (U_GET_GC_MASK(cp) & U_GC_N_MASK) != 0;
}

// The point, colon and slash are not among these marks, so a name with a written-out address fails
// on its characters; reads_as_link handles the words that are left.
bool is_name_mark(char32_t c) {
    return c == ' ' || c == '\'' || c == '-' || c == '!' || c == '&' || c == ',' || c == '*';
}

// Expects a lower-case word. Apart from the "www" prefix it compares whole words, so "com" is
// caught but "comet" is not.
bool reads_as_link(std::string_view word) {
    return word == "http" || word == "https" || word == "www" || word == "dot" || word == "com" ||
           word == "net" || word == "org" || word.starts_with("www");
}

std::string lower_word(const std::vector<char32_t>& word) {
    std::string out;
    for (const char32_t c : word) {
        base::append_utf8(out, static_cast<char32_t>(u_tolower(static_cast<UChar32>(c))));
    }
    return out;
}

// Hours appear only from 3600 seconds on: 3599 gives "59:59" and 3725 gives "1:02:05".
std::string clock_text(std::uint32_t seconds) {
    if (seconds < 3600) return fmt::format("{}:{:02}", seconds / 60, seconds % 60);
    return fmt::format("{}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

void cut(std::string& text) { text.resize(base::cut_at_byte_limit(text, nav_text_limit).size()); }

}  // namespace

std::optional<std::string> notice_text_refusal(std::string_view label, std::size_t bytes) {
    if (bytes <= notice_text_limit) return std::nullopt;
    return fmt::format("{} is {} bytes; a text field holds at most {}", label, bytes,
                       notice_text_limit);
}

// The first failing field is reported, so a toast's icon is looked at only when its text passes.
// Kinds without a branch here pass unchecked.
std::optional<std::string> check_ui_message(const UiMessage& message) {
    if (const auto* toast = std::get_if<ui::kind::Toast>(&message)) {
        if (auto r = text_limit("the toast's text", toast->text)) return r;
        return text_limit("the toast's icon", toast->icon);
    }
    if (const auto* banner = std::get_if<ui::kind::Banner>(&message)) {
        return text_limit("the banner", banner->text);
    }
    if (const auto* share = std::get_if<ui::kind::Share>(&message)) {
        // The sentence is thrown away; share_text is called only for its refusal.
        auto dare = share_text(*share);
        if (!dare) return dare.error().message();
    }
    return std::nullopt;
}

base::Result<std::string> share_text(const Moment& moment) {
    const std::string_view name = base::trim_white_space(moment.name);
    const std::vector<char32_t> chars = code_points(name);
    // The limit counts code points after trimming, not bytes. A name of nothing but white space is
    // empty by now and is refused.
    if (chars.empty() || chars.size() > moment_name_limit) {
        return base::fail("a moment's name is 1 to {} characters", moment_name_limit);
    }
    for (const char32_t c : chars) {
        if (!is_letter_or_digit(c) && !is_name_mark(c)) {
            return base::fail(
                "a moment's name can't hold {}: letters, digits, spaces and ' - ! & , only",
                base::quoted_char(c));
        }
    }
    std::vector<char32_t> word;
    // Runs one step past the end so that the last word is tested by the same code as the others.
    // Any mark ends a word: "my-com" is read as "my" and "com" and is refused for the second.
    for (std::size_t i = 0; i <= chars.size(); ++i) {
        if (i < chars.size() && is_letter_or_digit(chars[i])) {
            word.push_back(chars[i]);
            continue;
        }
        if (word.empty()) continue;
        const std::string lower = lower_word(word);
        if (reads_as_link(lower)) {
            return base::fail("a moment's name can't hold {}: it reads as a link", lower);
        }
        word.clear();
    }
    // The kind arrives as a plain number, so a value outside the enum matches no case and reaches
    // the refusal below the switch.
    switch (static_cast<MomentKind>(moment.kind)) {
        case MomentKind::time:
            // Only a time has its value limited; a score is printed as it is, and the last two
            // kinds ignore the value.
            if (moment.value < 1 || moment.value > moment_time_limit) {
                return base::fail("a time is 1 to {} seconds", moment_time_limit);
            }
            return fmt::format("I ran {} in {}. Can you beat my time?", name,
                               clock_text(moment.value));
        case MomentKind::score:
            return fmt::format("I scored {} in {}. Can you beat it?", moment.value, name);
        case MomentKind::reached:
            return fmt::format("I reached {}. Can you get there?", name);
        case MomentKind::unlocked:
            return fmt::format("I unlocked {}. Can you do it too?", name);
    }
    return base::fail("a moment's kind {} is unknown", moment.kind);
}

// Uses a fixed id instead of one from the menu book's counter. can_send changes only the label of
// the yes button.
OpenMenu share_card(std::string_view dare, bool can_send) {
    return OpenMenu{
        share_menu_id, "Challenge a friend",
        ui::menu_body::Confirm{std::string(dare), can_send ? "Send invite" : "Copy", "Not now"}};
}

NavView trim_nav_view(NavView view) {
    // Marks name entities, so they carry no point of their own to test.
    if (view.marks.size() > nav_mark_limit) view.marks.resize(nav_mark_limit);
    for (auto& mark : view.marks) {
        cut(mark.label);
        cut(mark.icon);
    }
    if (view.waypoint) {
        // A point that isn't finite can't be repaired by trimming, so the whole waypoint is
        // dropped, label and icon included.
        if (!finite(view.waypoint->point)) {
            view.waypoint.reset();
        } else {
            cut(view.waypoint->label);
            cut(view.waypoint->icon);
        }
    }
    // Bad points go before the length is cut, so they don't take places from good ones; what
    // remains is the start of the trail in its original order.
    std::erase_if(view.trail, [](const morva::schema::Vec3& p) { return !finite(p); });
    if (view.trail.size() > nav_path_limit) view.trail.resize(nav_path_limit);
    return view;
}

}  // namespace morva::gameui
