#include "apps/cli/commands/platform/listing_rules.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "lib/base/text.h"

namespace cli {
namespace {

/// `text` without Unicode white space at either end. `text` is valid UTF-8.
std::string_view trim_unicode_space(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t next = start;
        if (!u_isUWhiteSpace(static_cast<UChar32>(base::decode_utf8(text, next)))) break;
        start = next;
    }
    // Walk forward remembering where the last non-space character ended.
    std::size_t end = start;
    for (std::size_t pos = start; pos < text.size();) {
        if (!u_isUWhiteSpace(static_cast<UChar32>(base::decode_utf8(text, pos)))) end = pos;
    }
    return text.substr(start, end - start);
}

std::string unicode_lower(std::string_view text) {
    std::string out;
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(out);
    return out;
}

bool tag_char_allowed(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

}  // namespace

std::string_view listing_problem_name(ListingProblem problem) {
    switch (problem) {
        case ListingProblem::Length:
            return "Length";
        case ListingProblem::Characters:
            return "Characters";
        case ListingProblem::Dashes:
            return "Dashes";
        case ListingProblem::TooMany:
            return "TooMany";
        case ListingProblem::Range:
            return "Range";
    }
    return "Length";
}

std::expected<std::vector<std::string>, ListingProblem> normalize_listing_tags(
    const std::vector<std::string>& tags) {
    std::vector<std::string> kept;
    for (const std::string& tag : tags) {
        if (!base::is_valid_utf8(tag)) return std::unexpected(ListingProblem::Characters);
        std::string text = unicode_lower(trim_unicode_space(tag));
        if (text.size() < 2 || text.size() > 20) return std::unexpected(ListingProblem::Length);
        if (!std::all_of(text.begin(), text.end(), tag_char_allowed)) {
            return std::unexpected(ListingProblem::Characters);
        }
        if (std::find(kept.begin(), kept.end(), text) == kept.end())
            kept.push_back(std::move(text));
    }
    if (kept.size() > max_listing_tags) return std::unexpected(ListingProblem::TooMany);
    return kept;
}

std::expected<std::string, ListingProblem> normalize_listing_description(std::string_view text) {
    if (!base::is_valid_utf8(text) || base::count_chars(text) > max_description_chars) {
        return std::unexpected(ListingProblem::Length);
    }
    return std::string(trim_unicode_space(text));
}

}  // namespace cli
