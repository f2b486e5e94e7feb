#include "morva/morva-names/tag.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace morva::names {
namespace {

using icu::UnicodeString;

// Characters that show nothing: controls, assigned default-ignorable code points (soft hyphen,
// zero-width spaces and joiners, the word joiner, the byte-order mark, variation selectors,
// Hangul fillers ...) and two blanks that fonts draw empty.
bool is_invisible(UChar32 c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    if (c == 0x2800 || c == 0x115F) return true;
    return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) &&
           u_charType(c) != U_UNASSIGNED;
}

bool is_white_space(UChar32 c) { return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE); }

bool is_alphanumeric(UChar32 c) {
    return u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || (U_GET_GC_MASK(c) & U_GC_N_MASK) != 0;
}

template <typename Keep>
UnicodeString filtered(const UnicodeString& text, Keep keep) {
    UnicodeString out;
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        if (keep(c)) out.append(c);
        i += U16_LENGTH(c);
    }
    return out;
}

UnicodeString without_invisible(const UnicodeString& text) {
    return filtered(text, [](UChar32 c) { return !is_invisible(c); });
}

// `text` in the form of `normalizer`; unchanged when the normalizer is unavailable.
UnicodeString normalized_by(const icu::Normalizer2* normalizer, const UnicodeString& text) {
    if (normalizer == nullptr) return text;
    UErrorCode status = U_ZERO_ERROR;
    UnicodeString out = normalizer->normalize(text, status);
    return U_SUCCESS(status) ? out : text;
}

const icu::Normalizer2* nfkc() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFKCInstance(status);
    return U_SUCCESS(status) ? n : nullptr;
}

const icu::Normalizer2* nfd() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFDInstance(status);
    return U_SUCCESS(status) ? n : nullptr;
}

UnicodeString trimmed_end(const UnicodeString& text) {
    int32_t end = text.length();
    while (end > 0) {
        const UChar32 c = text.char32At(end - 1);
        if (!is_white_space(c)) break;
        end -= U16_LENGTH(c);
    }
    return UnicodeString(text, 0, end);
}

UnicodeString trimmed(const UnicodeString& text) {
    int32_t start = 0;
    while (start < text.length()) {
        const UChar32 c = text.char32At(start);
        if (!is_white_space(c)) break;
        start += U16_LENGTH(c);
    }
    return trimmed_end(UnicodeString(text, start));
}

UnicodeString normalized(std::string_view text) {
    const UnicodeString raw =
        UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    return trimmed(without_invisible(normalized_by(nfkc(), without_invisible(raw))));
}

std::string to_utf8(const UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::vector<UChar32> code_points(const UnicodeString& text) {
    std::vector<UChar32> out;
    out.reserve(static_cast<std::size_t>(text.length()));
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        out.push_back(c);
        i += U16_LENGTH(c);
    }
    return out;
}

// Latin small capitals and the ASCII capitals they stand for; no small capital X exists.
constexpr std::array<std::pair<UChar32, char>, 25> small_capitals{{
    {0x1D00, 'A'}, {0x0299, 'B'}, {0x1D04, 'C'}, {0x1D05, 'D'}, {0x1D07, 'E'},
    {0xA730, 'F'}, {0x0262, 'G'}, {0x029C, 'H'}, {0x026A, 'I'}, {0x1D0A, 'J'},
    {0x1D0B, 'K'}, {0x029F, 'L'}, {0x1D0D, 'M'}, {0x0274, 'N'}, {0x1D0F, 'O'},
    {0x1D18, 'P'}, {0xA7AF, 'Q'}, {0x0280, 'R'}, {0xA731, 'S'}, {0x1D1B, 'T'},
    {0x1D1C, 'U'}, {0x1D20, 'V'}, {0x1D21, 'W'}, {0x028F, 'Y'}, {0x1D22, 'Z'},
}};

UChar32 without_small_capital(UChar32 c) {
    for (const auto& [from, to] : small_capitals)
        if (from == c) return static_cast<UChar32>(to);
    return c;
}

UnicodeString upper(UnicodeString text) { return text.toUpper(icu::Locale::getRoot()); }

// The confusable-skeleton checker, made once; it is never changed afterwards, so concurrent
// skeleton calls on it are safe.
const USpoofChecker* spoof_checker() {
    struct Close {
        void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
    };
    static const std::unique_ptr<USpoofChecker, Close> checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        USpoofChecker* made = uspoof_open(&status);
        if (U_FAILURE(status)) {
            uspoof_close(made);
            made = nullptr;
        }
        return std::unique_ptr<USpoofChecker, Close>(made);
    }();
    return checker.get();
}

// The skeleton of `plain` with combining marks removed, upper-cased; empty when unavailable.
UnicodeString folded(const UnicodeString& plain) {
    const USpoofChecker* checker = spoof_checker();
    if (checker == nullptr) return {};
    const UnicodeString decomposed = filtered(normalized_by(nfd(), plain), [](UChar32 c) {
        return !u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
    });
    UErrorCode status = U_ZERO_ERROR;
    UnicodeString skeleton;
    uspoof_getSkeletonUnicodeString(checker, 0, decomposed, skeleton, &status);
    if (U_FAILURE(status)) return {};
    return upper(
        filtered(skeleton, [](UChar32 c) { return (U_GET_GC_MASK(c) & U_GC_M_MASK) == 0; }));
}

bool is_stroke_lookalike(UChar32 c) {
    switch (c) {
        case '1':
        case 'I':
        case 'L':
        case 0x0196:
        case 0x01C0:
        case 0x0399:
        case 0x04C0:
        case 0x0627:
        case 0x0661:
        case 0x16C1:
            return true;
        default:
            return false;
    }
}

bool starts_bot_at(const std::vector<UChar32>& text, std::size_t i) {
    return i + 3 <= text.size() && text[i] == 'B' && text[i + 1] == 'O' && text[i + 2] == 'T';
}

// A run B, O, T whose nearest neighbours past any stroke lookalikes are absent or not
// alphanumeric on both sides.
bool has_standalone_bot(const std::vector<UChar32>& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!starts_bot_at(text, i)) continue;
        std::size_t left = i;
        while (left > 0 && is_stroke_lookalike(text[left - 1])) --left;
        if (left > 0 && is_alphanumeric(text[left - 1])) continue;
        std::size_t right = i + 3;
        while (right < text.size() && is_stroke_lookalike(text[right])) ++right;
        if (right < text.size() && is_alphanumeric(text[right])) continue;
        return true;
    }
    return false;
}

// The alphanumeric words of the text joined, one-character words as themselves and longer
// words as one space, contain BOT: catches "B.O.T", "b o t", "x-b-o-t".
bool has_spelled_bot(const std::vector<UChar32>& text) {
    std::vector<UChar32> joined;
    for (std::size_t i = 0; i < text.size();) {
        if (!is_alphanumeric(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && is_alphanumeric(text[end])) ++end;
        joined.push_back(end - i == 1 ? text[i] : UChar32{' '});
        i = end;
    }
    for (std::size_t i = 0; i < joined.size(); ++i)
        if (starts_bot_at(joined, i)) return true;
    return false;
}

bool passes(const UnicodeString& form) {
    const std::vector<UChar32> chars = code_points(form);
    return has_standalone_bot(chars) || has_spelled_bot(chars);
}

}  // namespace

std::string normalize_name(std::string_view text) { return to_utf8(normalized(text)); }

std::string display_name(std::string_view text) {
    const UnicodeString name = normalized(text);
    constexpr int32_t max_chars = 16;
    constexpr std::size_t max_bytes = 32;
    int32_t end = 0;
    std::size_t bytes = 0;
    for (int32_t chars = 0; chars < max_chars && end < name.length(); ++chars) {
        const UChar32 c = name.char32At(end);
        const std::size_t size = static_cast<std::size_t>(U8_LENGTH(c));
        if (bytes + size > max_bytes) break;
        bytes += size;
        end += U16_LENGTH(c);
    }
    return to_utf8(trimmed_end(UnicodeString(name, 0, end)));
}

bool looks_like_bot_tag(std::string_view text) {
    const UnicodeString name = normalized(text);
    UnicodeString plain;
    for (int32_t i = 0; i < name.length();) {
        const UChar32 c = name.char32At(i);
        plain.append(without_small_capital(c));
        i += U16_LENGTH(c);
    }
    plain = upper(plain);
    return passes(plain) || passes(folded(plain));
}

}  // namespace morva::names
