/*
 * Writes and removes files in a game folder, refusing a bad name before the file system is
 * touched. A map file goes through the id check and the link check first; then its text is handed
 * to the atomic writer, which checks the name again, or the file is removed. Failures come back as
 * results that start with the file's name.
 */
#include "dravo/dravo-package/save/file_writes.h"

#include <fmt/format.h>

#include <system_error>

#include "dravo/dravo-package/loader/folder_listing.h"
#include "dravo/dravo-package/save/maps.h"
#include "lib/sys/files.h"

namespace dravo::package {
namespace fs = std::filesystem;

bool is_plain_file_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The explicit length 3 keeps the NUL in the searched set; a view built from the bare literal
    // would end before it.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool is_inside_relative_path(std::string_view path) {
    if (path.empty()) return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        const std::string_view part = path.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // "images//box.png" fails on its second part, which is empty; a leading or trailing slash
        // fails the same way.
        if (!is_plain_file_name(part)) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

std::string system_text(const base::Error& error) {
    return error.causes().empty() ? error.message() : error.causes().back();
}

base::Result<void> write_file_atomically(const fs::path& folder, std::string_view name,
                                         std::string_view bytes) {
    if (!is_plain_file_name(name)) return base::fail("{}: not a plain file name", name);
    auto written = sys::write_file_atomic(folder / fs::path(std::string(name)), bytes);
    if (!written) return base::fail("{}: {}", name, system_text(written.error()));
    return {};
}

base::Result<void> write_map_file(const fs::path& game_folder, std::string_view id,
                                  const std::optional<DataValue>& map) {
    const std::string name = fmt::format("{}.json", id);
    // The id is tested, not `name`: with ".json" appended, an empty id would become ".json" and
    // ".." would become "...json", and both pass as plain names.
    if (!is_plain_file_name(id)) return base::fail("maps/{}: not a plain file name", name);
    // A `maps` folder linked elsewhere neither receives nor loses files.
    if (auto link = link_out_of(game_folder, "maps/" + name)) {
        return base::fail("{}: {}", *link, outside_link_message);
    }
    const fs::path folder = game_folder / "maps";
    // With an error code passed in, the file system calls below report failures through it instead
    // of throwing.
    std::error_code error;
    if (map) {
        fs::create_directories(folder, error);
        if (error) return base::fail("maps/{}: {}", name, error.message());
        return write_file_atomically(folder, name, map_file_text(*map));
    }
    fs::remove(folder / name, error);
    if (error && error != std::errc::no_such_file_or_directory) {
        return base::fail("maps/{}: {}", name, error.message());
    }
    return {};
}

}  // namespace dravo::package
