/*
 * Checks that the README's layout lines agree with the libraries of the build and with the
 * includes in their files. Headers are first assigned to the library owning their folder, so that
 * a following search for uses reads them along with the sources. That search records which library
 * includes which other, and the final check compares links, includes and line order, returning
 * each disagreement as a sentence. Includes and header assignment rest on the same folder
 * ownership map.
 */
#include "tools/layout-check/check.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <set>
#include <string_view>

namespace layout {
namespace {

/// The path inside `#include "..."` on one line, if the line is such an include.
std::optional<std::string_view> quoted_include(std::string_view line) {
    // Blanks may stand before and after the hash, so an indented "# include" counts. A line
    // commented out with slashes does not, and neither does an include in angle brackets.
    const std::size_t hash = line.find_first_not_of(" \t");
    if (hash == std::string_view::npos || line[hash] != '#') return std::nullopt;
    line.remove_prefix(hash + 1);
    // When only blanks remain the search gives npos; the minimum caps it at the size, since
    // removing more than the view holds is undefined.
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    if (!line.starts_with("include")) return std::nullopt;
    line.remove_prefix(std::string_view("include").size());
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    if (!line.starts_with('"')) return std::nullopt;
    const std::size_t close = line.find('"', 1);
    if (close == std::string_view::npos) return std::nullopt;
    // The opening quote is at 0 and the search began at 1, so close - 1 is the length of the path:
    // with "a.h" the closing quote is at 4 and three characters are taken.
    return line.substr(1, close - 1);
}

std::string_view parent_of(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    // A path without a slash gives an empty view, which is what stops the climb in owner_of.
    return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
}

/// Which library each folder belongs to: the folders a library compiles, and the folders of
/// its sources (the first library to claim a folder keeps it).
std::map<std::string, std::string, std::less<>> folder_owners(
    const std::vector<Library>& libraries) {
    // emplace leaves an existing entry alone. Since the declared folders of all libraries go in
    // first, they win over a folder claimed only through a source file, even one of an earlier
    // library.
    std::map<std::string, std::string, std::less<>> owners;
    for (const Library& library : libraries)
        for (const std::string& folder : library.folders) owners.emplace(folder, library.name);
    for (const Library& library : libraries)
        for (const std::string& file : library.files)
            owners.emplace(std::string(parent_of(file)), library.name);
    return owners;
}

const std::string* owner_of(const std::map<std::string, std::string, std::less<>>& owners,
                            std::string_view header) {
    // Climbs from the nearest folder outwards: for a/b/c.h it tries a/b, then a. A header with no
    // folder has no owner. The result points into the map and lasts only as long as the map does.
    for (std::string_view folder = parent_of(header); !folder.empty(); folder = parent_of(folder)) {
        const auto found = owners.find(folder);
        if (found != owners.end()) return &found->second;
    }
    return nullptr;
}

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::ranges::find(list, name) != list.end();
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "`" : ", `") + name + "`";
    return text;
}

}  // namespace

void assign_headers(std::vector<Library>& libraries, const std::vector<std::string>& headers) {
    const auto owners = folder_owners(libraries);
    std::map<std::string, Library*, std::less<>> by_name;
    // Holds pointers to the vector's elements, so the vector itself must not grow or be reordered
    // here; only the file lists inside it change.
    for (Library& library : libraries) by_name.emplace(library.name, &library);
    for (const std::string& header : headers) {
        const std::string* owner = owner_of(owners, header);
        // A header outside every library's folders is passed over without a report.
        if (!owner) continue;
        std::vector<std::string>& files = by_name.at(*owner)->files;
        // Keeps a header that the build lists already, or that appears twice in the input, from
        // being added again.
        if (std::ranges::find(files, header) == files.end()) files.push_back(header);
    }
}

Uses find_uses(const std::vector<Library>& libraries,
               const std::map<std::string, std::string>& texts) {
    const auto owners = folder_owners(libraries);
    Uses uses;
    for (const Library& library : libraries) {
        // Indexing creates the entry, so a library that includes no other still appears in the
        // result with an empty map.
        std::map<std::string, Use>& found = uses[library.name];
        for (const std::string& file : library.files) {
            const auto text = texts.find(file);
            // A file whose text was not supplied is skipped and adds no uses.
            if (text == texts.end()) continue;
            std::string_view rest = text->second;
            while (!rest.empty()) {
                // The last line may lack a newline: the end is then the size of the rest, and the
                // cap on end + 1 below empties the view and finishes the loop.
                const std::size_t end = std::min(rest.find('\n'), rest.size());
                const auto header = quoted_include(rest.substr(0, end));
                rest.remove_prefix(std::min(end + 1, rest.size()));
                if (!header) continue;
                const std::string* owner = owner_of(owners, *header);
                // Only the first include of each other library is kept, as the example a report
                // can quote. Includes of the library's own headers and of headers without an owner
                // are left out.
                if (owner && *owner != library.name)
                    found.emplace(*owner, Use{.file = file, .header = std::string(*header)});
            }
        }
    }
    return uses;
}

std::vector<std::string> check_layout(const std::vector<Library>& libraries, const Uses& uses,
                                      const std::vector<LayoutLine>& lines) {
    std::vector<std::string> problems;
    std::map<std::string, std::size_t> position;  // library -> index of its line
    std::set<std::string> under_all;
    std::map<std::string, const Library*> by_name;
    for (const Library& library : libraries) by_name.emplace(library.name, &library);

    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (const std::string& name : lines[i].libraries) {
            if (!by_name.contains(name)) {
                problems.push_back(fmt::format("README line {}: `{}` is no library of the build",
                                               lines[i].line, name));
                continue;
            }
            // The first line naming a library stays its place for the order rule; a repeat is
            // reported, also when it is on the same line.
            const auto [at, added] = position.emplace(name, i);
            if (!added)
                problems.push_back(fmt::format("README line {}: `{}` has a line already (line {})",
                                               lines[i].line, name, lines[at->second].line));
            if (lines[i].under_all) under_all.insert(name);
        }
    }
    // The lookup throws for a library without a line, so callers must know that it has a position.
    const auto line_of = [&](const std::string& name) { return lines[position.at(name)].line; };

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LayoutLine& line = lines[i];
        std::vector<std::string> members;
        // Only names whose first line is this one count as members, so a repeated library is not
        // checked a second time.
        for (const std::string& name : line.libraries)
            if (by_name.contains(name) && position.at(name) == i) members.push_back(name);
        if (members.empty()) continue;  // its names are reported above
        for (const std::string& use : line.uses) {
            if (!by_name.contains(use)) {
                problems.push_back(
                    fmt::format("{} (README line {}) names `{}`, which is no "
                                "library of the build",
                                joined(members), line.line, use));
                continue;
            }
            // A line may cover several libraries; a name it uses is accepted if any one of them
            // links it or if it is itself a member.
            const bool linked = std::ranges::any_of(members, [&](const std::string& member) {
                return contains(by_name.at(member)->links, use);
            });
            if (!linked && !contains(members, use))
                problems.push_back(
                    fmt::format("{} (README line {}) names `{}`, which it does not "
                                "link",
                                joined(members), line.line, use));
        }
        for (const std::string& member : members) {
            const Library& library = *by_name.at(member);
            // A library from a line marked under_all need not be named by those that use it. This
            // lifts only the naming rule; the order rule below still applies to it.
            const auto named = [&](const std::string& other) {
                return contains(line.uses, other) || contains(members, other) ||
                       under_all.contains(other);
            };
            // Everything the library reaches, for the order rule: links, includes, its line.
            std::set<std::string> reached(line.uses.begin(), line.uses.end());
            for (const std::string& link : library.links) {
                reached.insert(link);
                if (!named(link))
                    problems.push_back(
                        fmt::format("`{}` links `{}`, which its line (README line "
                                    "{}) does not name",
                                    member, link, line.line));
            }
            if (const auto found = uses.find(member); found != uses.end()) {
                for (const auto& [other, use] : found->second) {
                    reached.insert(other);
                    // A linked library is left to the loop above, which has already reported it if
                    // the line does not name it.
                    if (!named(other) && !contains(library.links, other))
                        problems.push_back(fmt::format(
                            "`{}` includes \"{}\" of `{}` (in {}), which its line (README line "
                            "{}) does not name",
                            member, use.header, other, use.file, line.line));
                }
            }
            // Using a library on the same or an earlier line is fine: from index 2, one at index 5
            // is reported and one at 2 is not. Being a set, reached gives one report for a library
            // that is both linked and included. Names without a position are skipped, because
            // there is no place to compare.
            for (const std::string& other : reached) {
                if (!position.contains(other) || position.at(other) <= i) continue;
                problems.push_back(
                    fmt::format("`{}` (README line {}) uses `{}`, which is listed "
                                "after it (README line {})",
                                member, line.line, other, line_of(other)));
            }
        }
    }
    // The map is sorted, so these reports come in order of name.
    for (const auto& [name, library] : by_name)
        if (!position.contains(name))
            problems.push_back(fmt::format("`{}` has no line in the README's Layout", name));
    return problems;
}

}  // namespace layout
