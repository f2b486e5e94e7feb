// Writing a whole package into a folder. Every name that comes from the package (script
// paths, image and sound paths, section folders and file ids) is checked to stay inside the
// folder before anything is written: a package may come from a downloaded bundle.

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>

#include "dravo/dravo-package/bundle/read_back_losses.h"
#include "dravo/dravo-package/values/data_text.h"
#include "dravo/dravo-package/loader/folder_listing.h"
#include "dravo/dravo-package/loader/loader.h"
#include "dravo/dravo-package/save/file_writes.h"
#include "dravo/dravo-package/save/json_text.h"
#include "dravo/dravo-package/save/maps.h"
#include "dravo/dravo-package/save/save.h"
#include "dravo/dravo-package/save/unchanged.h"

namespace dravo::package {
namespace fs = std::filesystem;
namespace {

std::unexpected<PackageError> io_error(std::string text) {
    return std::unexpected(PackageError::io(std::move(text)));
}

// `shown` is the name put into the error text, while `path` is what gets created. A folder that
// already exists is no error, so callers may repeat the call.
std::expected<void, PackageError> create_folder(const fs::path& path, std::string_view shown) {
    std::error_code error;
    fs::create_directories(path, error);
    if (error) return io_error(fmt::format("{}: {}", shown, error.message()));
    return {};
}

// Media files are written in place (create or truncate, then every byte), not through a
// temporary file.
std::expected<void, PackageError> write_directly(const fs::path& path, std::string_view shown,
                                                 const std::vector<std::uint8_t>& bytes) {
    // O_TRUNC empties an existing file first, so a shorter image leaves no tail of the longer one
    // it replaces.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return io_error(fmt::format("{}: {}", shown, std::strerror(errno)));
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked for, so each round goes on from `done`.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            // A signal arrived before any byte was written; the same piece is tried again.
            if (errno == EINTR) continue;
            // close may change errno, so the cause of the failed write is kept before it.
            const int err = errno;
            ::close(fd);
            return io_error(fmt::format("{}: {}", shown, std::strerror(err)));
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close, so its result counts too.
    if (::close(fd) != 0) return io_error(fmt::format("{}: {}", shown, std::strerror(errno)));
    return {};
}

// The first name of the package that would lead a write out of the folder.
std::optional<std::string> unsafe_name(const Package& package) {
    // A script path becomes one file name inside its side folder. Image and sound paths may have
    // subfolders, which is why they get the looser check below.
    for (const Script& script : package.scripts) {
        if (!is_plain_file_name(script.path)) {
            return fmt::format("{}/{}.luau: not a plain file name", side_name(script.side),
                               script.path);
        }
    }
    // The list holds pointers so that the file bytes are not copied.
    for (const auto* files : {&package.images, &package.sounds}) {
        for (const PackageFile& file : *files) {
            if (!is_inside_relative_path(file.path)) {
                return fmt::format("{}: not a path inside the game folder", file.path);
            }
        }
    }
    for (const auto& [section, files] : package.sections) {
        // The section becomes a folder and the id a file in it, so each is checked on its own.
        if (!is_plain_file_name(section))
            return fmt::format("{}: not a plain folder name", section);
        for (const SectionFile& file : files) {
            if (!is_plain_file_name(file.id)) {
                return fmt::format("{}/{}.json: not a plain file name", section, file.id);
            }
        }
    }
    return std::nullopt;
}

// The first place the package would be written through a link that leads out of the folder:
// a folder that was linked elsewhere must not receive the files.
std::optional<std::string> linked_out_place(const fs::path& folder, const Package& package) {
    // These two are looked at for every package, whatever else it holds. The list has to match the
    // paths that write_package_folder builds: a new kind of file there needs an entry here, or its
    // link check is skipped.
    std::vector<std::string> places = {manifest_file_name(folder), "scene.json"};
    for (const Script& script : package.scripts) {
        places.push_back(fmt::format("{}/{}.luau", side_name(script.side), script.path));
    }
    for (const auto* files : {&package.images, &package.sounds}) {
        for (const PackageFile& file : *files) places.push_back(file.path);
    }
    for (const auto& [section, files] : package.sections) {
        for (const SectionFile& file : files) {
            places.push_back(fmt::format("{}/{}.json", section, file.id));
        }
    }
    for (const std::string& place : places) {
        if (auto link = link_out_of(folder, place)) {
            return fmt::format("{}: {}", *link, outside_link_message);
        }
    }
    return std::nullopt;
}

// Writes one image or sound, making the subfolders its path asks for.
std::expected<void, PackageError> write_media(const fs::path& folder, const PackageFile& file) {
    const fs::path target = folder / fs::path(file.path);
    // A view of the same bytes as characters, for the comparison only; nothing is copied.
    const std::string_view bytes(reinterpret_cast<const char*>(file.bytes.data()),
                                 file.bytes.size());
    // Must come before write_directly, whose open would already have emptied the file.
    if (file_holds(target, bytes)) return {};
    if (auto made = create_folder(target.parent_path(), file.path); !made) return made;
    return write_directly(target, file.path, file.bytes);
}

// Bridges the two error types: of a failed file write only the message is carried over.
std::expected<void, PackageError> as_package_error(base::Result<void> result) {
    if (!result) return io_error(result.error().message());
    return {};
}

/// The value as the JSON writer and reader carry it.
DataValue through_json(const DataValue& value) {
    auto read = parse_json_value("", json_value_text(value));
    // A text that does not parse back counts as a null value, so the comparison sees it as a
    // difference instead of stopping.
    return read ? std::move(*read) : DataValue();
}

}  // namespace

// Finds the losses without touching the disk: a copy of the package has its component and section
// values sent through JSON text and back, and is then compared with the original. The other parts
// of the copy stay as they were, because they are not stored as JSON here.
Issues folder_text_losses(const Package& package) {
    Package written = package;
    for (SceneEntity& entity : written.entities) {
        for (SceneComponent& component : entity.components) {
            component.value = through_json(component.value);
        }
    }
    for (auto& [folder, files] : written.sections) {
        for (SectionFile& file : files) file.value = through_json(file.value);
    }
    return read_back_losses(package, written);
}

// Both checks go through the whole package before the first write. After that each step returns on
// failure, and the files written up to then stay in place.
std::expected<void, PackageError> write_package_folder(const fs::path& folder,
                                                       const Package& package,
                                                       const ManifestChecks& checks) {
    if (auto bad = unsafe_name(package)) return io_error(*bad);
    // Runs after the name check because its places are built from those same names.
    if (auto bad = linked_out_place(folder, package)) return io_error(*bad);
    // write_file_atomically does not create a missing folder, so this one has to exist before the
    // manifest and the scene are saved.
    if (auto made = create_folder(folder, folder.string()); !made) return made;
    if (auto saved = save_package(folder, package.manifest, checks); !saved) return saved;
    if (auto scene = write_scene_json(folder, package.entities); !scene) return scene;

    for (const Script& script : package.scripts) {
        const std::string side(side_name(script.side));
        const std::string name = fmt::format("{}.luau", script.path);
        // Made inside the loop, so a side without scripts gets no folder.
        if (auto made = create_folder(folder / side, side); !made) return made;
        if (script_file_holds(folder / side / name, script.source)) continue;
        auto written = as_package_error(write_file_atomically(folder / side, name, script.source));
        if (!written) return written;
    }
    for (const PackageFile& image : package.images) {
        if (auto written = write_media(folder, image); !written) return written;
    }
    for (const PackageFile& sound : package.sounds) {
        if (auto written = write_media(folder, sound); !written) return written;
    }
    for (const auto& [section, files] : package.sections) {
        // Made outside the file loop, so a section without files still gets its folder.
        if (auto made = create_folder(folder / section, section); !made) return made;
        for (const SectionFile& file : files) {
            const std::string name = fmt::format("{}.json", file.id);
            // The check takes the value itself, so map_file_text runs only for a file that has to
            // be written.
            if (json_file_holds(folder / section / name, file.value)) continue;
            // Section files all share the map layout; one without a usable `size` has its long
            // lists cut at 32.
            auto written = as_package_error(
                write_file_atomically(folder / section, name, map_file_text(file.value)));
            if (!written) return written;
        }
    }
    return {};
}

}  // namespace dravo::package
