/*
 * Builds word filters from the lists built into the program or from a folder's files. Both ways
 * collect one row per tier in the order of `k_tier_files`, build the filter and add the allow list
 * last.
 */
#include "morva/morva-moderation/word_lists.h"

#include <array>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

#include "lib/base/embedded_file.h"
#include "lib/base/text.h"
#include "lib/sys/files.h"

namespace morva::moderation {

// Must stay outside the unnamed namespace, where it would declare a different function with
// internal linkage.
std::span<const base::EmbeddedFile> built_in_word_lists();

namespace {

// This order becomes the order of the filter's entries, and so of its hits.
constexpr std::array<std::pair<FilterTier, std::string_view>, 3> k_tier_files{{
    {FilterTier::Mild, "mild.txt"},
    {FilterTier::Strong, "strong.txt"},
    {FilterTier::Severe, "severe.txt"},
}};

// Largest list file read (bytes).
constexpr std::uint64_t k_list_limit = 16ull << 20;

}  // namespace

std::string_view built_in_list(std::string_view file_name) {
    for (const base::EmbeddedFile& file : built_in_word_lists()) {
        if (file.path == file_name) return file.bytes;
    }
    return {};
}

WordFilter default_word_filter() {
    std::vector<std::pair<FilterTier, std::string>> rows;
    for (const auto& [tier, name] : k_tier_files) rows.emplace_back(tier, built_in_list(name));
    return add_allow_list(build_word_filter(rows), built_in_list("allow.txt"));
}

base::Result<std::string> read_list_file(const std::filesystem::path& folder,
                                         std::string_view file_name) {
    const std::filesystem::path path = folder / file_name;
    std::error_code error;
    // Does not follow links, so a link whose target is gone does not pass for a missing file and
    // read as empty.
    const auto status = std::filesystem::symlink_status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return std::string();
    auto text = sys::read_file(path, k_list_limit);
    if (!text) return base::fail(std::move(text.error()).context(std::string(file_name)));
    if (!base::is_valid_utf8(*text)) return base::fail("{}: not valid UTF-8 text", file_name);
    return text;
}

base::Result<WordFilter> load_word_lists(const std::filesystem::path& folder) {
    std::error_code error;
    // The overload with an error code does not throw; a path that cannot be examined ends in the
    // same failure.
    if (!std::filesystem::is_directory(folder, error)) {
        return base::fail("no such folder");
    }
    std::vector<std::pair<FilterTier, std::string>> rows;
    bool any_tier_file = false;
    for (const auto& [tier, name] : k_tier_files) {
        // An empty tier file counts as present, as only existence is tested.
        if (std::filesystem::exists(std::filesystem::symlink_status(folder / name, error))) {
            any_tier_file = true;
        }
        auto text = read_list_file(folder, name);
        if (!text) return base::fail(std::move(text.error()));
        // A missing tier adds an empty row, which yields no entries; one tier file is enough.
        rows.emplace_back(tier, std::move(*text));
    }
    if (!any_tier_file) {
        return base::fail("none of mild.txt, strong.txt and severe.txt is in the folder");
    }
    WordFilter filter = build_word_filter(rows);
    // The allow list is optional: without the file its text is empty and nothing is added.
    auto allow = read_list_file(folder, "allow.txt");
    if (!allow) return base::fail(std::move(allow.error()));
    return add_allow_list(std::move(filter), *allow);
}

}  // namespace morva::moderation
