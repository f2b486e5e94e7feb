/*
 * Turns the JSON files of a game's data folders into parsed values, grouped by section folder and
 * keyed by file id. Two kinds of failure are kept apart: a problem with one entry goes into the
 * caller's issues and the loop moves on, while a folder or file that can't be read, or text that
 * isn't UTF-8, ends the whole read with an I/O error. Issues follow the listing order, and a
 * section's files follow id order.
 */
#include <fmt/format.h>

#include <algorithm>

#include "dravo/dravo-package/values/data_text.h"
#include "dravo/dravo-package/loader/folder_listing.h"
#include "dravo/dravo-package/media/media_folders.h"
#include "lib/base/text.h"
#include "lib/sys/files.h"

namespace dravo::package {

namespace fs = std::filesystem;

std::vector<DataSection> data_sections() { return {DataSection{"maps", 1048576}}; }

std::expected<std::map<std::string, std::vector<SectionFile>>, PackageError> read_data_sections(
    const fs::path& game, Issues& issues) {
    std::map<std::string, std::vector<SectionFile>> sections;
    for (const DataSection& section : data_sections()) {
        const fs::path folder = game / section.folder;
        if (folder_missing(folder)) continue;
        auto entries = list_folder(game, folder);
        if (!entries) {
            return std::unexpected(
                PackageError::io(fmt::format("{}: {}", section.folder, entries.error())));
        }
        std::vector<SectionFile> files;
        for (const FolderEntry& entry : *entries) {
            if (entry.name.starts_with(".")) continue;
            const std::string path = fmt::format("{}/{}", section.folder, entry.name);
            if (entry.kind == EntryKind::OutsideLink) {
                issues.push_back({path, outside_link_message});
                continue;
            }
            if (entry.kind != EntryKind::File || !entry.name.ends_with(".json")) {
                issues.push_back(
                    {path, fmt::format("{}/ may hold only <id>.json files, no other files or "
                                       "subdirectories",
                                       section.folder)});
                continue;
            }
            // The listed size decides before anything is read: 1048576 bytes pass and 1048577 are
            // refused.
            if (entry.size > section.max_file_bytes) {
                issues.push_back(
                    {path, fmt::format("{} bytes; a file in {}/ is at most {}", entry.size,
                                       section.folder, section.max_file_bytes)});
                continue;
            }
            auto bytes = sys::read_file(entry.path, section.max_file_bytes);
            if (!bytes) {
                return std::unexpected(
                    PackageError::io(fmt::format("{}: {}", path, bytes.error().to_string())));
            }
            std::string_view text = *bytes;
            if (!base::is_valid_utf8(text)) {
                return std::unexpected(
                    PackageError::io(fmt::format("{}: the file is not valid UTF-8 text", path)));
            }
            // The byte order mark is itself valid UTF-8, so it passes the check above and has to
            // be cut before parsing.
            if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
            auto value = parse_json_value(path, text);
            if (!value) {
                issues.push_back(std::move(value.error()));
                continue;
            }
            // Cuts the five bytes of ".json", so "town.json" gives "town". A bare ".json" was
            // skipped as hidden, so no id is empty.
            std::string id = entry.name.substr(0, entry.name.size() - 5);
            files.push_back(SectionFile{std::move(id), std::move(*value)});
        }
        // Sorting by id differs from sorting by file name: "a-b.json" precedes "a.json", but "a"
        // precedes "a-b".
        std::sort(files.begin(), files.end(),
                  [](const SectionFile& a, const SectionFile& b) { return a.id < b.id; });
        if (!files.empty()) sections[section.folder] = std::move(files);
    }
    return sections;
}

}  // namespace dravo::package
