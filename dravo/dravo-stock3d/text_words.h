#pragma once
// Lower-cased words of a text for the stock searches: a word is a run of Unicode letters and
// digits; everything else (spaces, punctuation, bytes that are no valid UTF-8) cuts. ASCII is
// handled inline; other letters go through ICU's full lower-case mapping.

#include <string>
#include <string_view>
#include <vector>

namespace dravo::stock3d {

/// The words of one or more texts, kept in one buffer.
class TextWords {
  public:
    /// Forgets every word.
    void clear();
    /// Adds the words of `text`.
    void add(std::string_view text);
    /// Whether some word begins with `prefix` (byte for byte).
    bool any_begins_with(std::string_view prefix) const;
    /// The words, in order.
    std::vector<std::string_view> words() const;

  private:
    void end_word(std::size_t start, bool needs_icu);
    std::string buffer_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans_;
};

/// The text in lower case (Unicode full mapping; ASCII fast).
std::string lower_text(std::string_view text);

/// The text without white space at either end (ASCII white space only when the text is no
/// valid UTF-8).
std::string_view trim_text(std::string_view text);

}  // namespace dravo::stock3d
