/*
 * Goes through the facts text once, splitting each line into words and adding what it says to the
 * libraries read so far. A `library` line opens an entry and the other kinds look theirs up by
 * name, so the order of lines matters. The first line that fits no form ends the reading with an
 * error, and the libraries read until then are dropped.
 */
#include "tools/layout-check/facts.h"

#include <algorithm>
#include <cstddef>

namespace layout {
namespace {

/// The words of one line, split at runs of spaces.
std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(' ', at);
        if (start == std::string_view::npos) break;
        const std::size_t end = std::min(line.find(' ', start), line.size());
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

// The pointer holds only until a library is added, as the vector may then move its elements.
Library* find(std::vector<Library>& libraries, std::string_view name) {
    for (Library& library : libraries)
        if (library.name == name) return &library;
    return nullptr;
}

}  // namespace

base::Result<std::vector<Library>> read_facts(std::string_view text) {
    std::vector<Library> libraries;
    std::size_t line_number = 0;
    while (!text.empty()) {
        ++line_number;
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::vector<std::string_view> words = words_of(text.substr(0, end));
        // Only the view moves, so `words` stays valid. A last line without a line break has `end`
        // at the text's size, and the `min` stops the cut there.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (words.empty()) continue;
        if (words[0] == "library" && words.size() == 2) {
            if (find(libraries, words[1]))
                return base::fail("line {}: library `{}` named twice", line_number, words[1]);
            libraries.emplace_back().name = words[1];
            continue;
        }
        const bool known_kind = words[0] == "folder" || words[0] == "source" || words[0] == "link";
        if (!known_kind || words.size() != 3)
            return base::fail(
                "line {}: expected \"library <name>\" or \"folder|source|link "
                "<library> <value>\"",
                line_number);
        Library* library = find(libraries, words[1]);
        if (!library)
            return base::fail("line {}: `{}` is not a library named before", line_number, words[1]);
        // The value is stored unchecked: a link may name a library whose own line comes later.
        std::vector<std::string>& list = words[0] == "folder"   ? library->folders
                                         : words[0] == "source" ? library->files
                                                                : library->links;
        list.emplace_back(words[2]);
    }
    return libraries;
}

}  // namespace layout
