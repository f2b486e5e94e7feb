/*
 * Builds a Package from a game folder and checks that it can travel as a bundle. Content problems
 * gather in one list while reading goes on, whereas a PackageError from a reader ends the load at
 * once. The manifest, scene and scripts are read first; media and data sections follow only when
 * manifest and scene were accepted. Then come the optional validation, the refusal if problems
 * were found, and the bundle check, whose losses become warnings. The text files read here pass a
 * size check and then read_package_text, which checks links and encoding.
 */
#include "dravo/dravo-package/loader/loader.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "dravo/dravo-package/bundle/bundle_reader.h"
#include "dravo/dravo-package/bundle/bundle_size.h"
#include "dravo/dravo-package/bundle/bundle_writer.h"
#include "dravo/dravo-package/bundle/read_back_losses.h"
#include "dravo/dravo-package/values/data_text.h"
#include "dravo/dravo-package/loader/folder_listing.h"
#include "dravo/dravo-package/media/media_folders.h"
#include "dravo/dravo-package/loader/respelt_path.h"
#include "dravo/dravo-package/loader/scene_reader.h"
#include "lib/base/text.h"
#include "lib/sys/files.h"

namespace dravo::package {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

/// CRLF line ends become LF; a lone CR stays.
std::string normalise_line_ends(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only the CR of a CRLF pair is dropped; its LF is copied on the next turn, so "a\r\nb\rc"
        // becomes "a\nb\rc". The bounds test keeps a CR that ends the text.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

/// The issue of a text file that no bundle could carry, found before it is read: text files
/// all travel in the part of a bundle besides its images.
std::optional<Issue> oversized_text(const fs::path& folder, const std::string& relative) {
    if (link_out_of(folder, relative)) return std::nullopt;  // refused when it is read
    std::error_code error;
    const fs::path path = folder / relative;
    // A missing file or a folder gives no issue here and is left to the read that follows.
    if (!fs::is_regular_file(fs::status(path, error))) return std::nullopt;
    const std::uintmax_t size = fs::file_size(path, error);
    // A file of exactly the limit passes. A larger one becomes an issue that can be listed with
    // others, where a failed read would end the load.
    if (error || size <= max_bundle_bytes_besides_images) return std::nullopt;
    return Issue{relative, fmt::format("{} bytes; a bundle holds at most {} besides its images",
                                       size, max_bundle_bytes_besides_images)};
}

/// The manifest, or the issues that refuse it.
std::expected<std::expected<Manifest, Issues>, PackageError> load_manifest(
    const fs::path& folder, const ManifestChecks& checks) {
    const std::string name = manifest_file_name(folder);
    if (auto too_large = oversized_text(folder, name)) {
        // The outer result carries I/O failures and the inner one content issues, so the inner
        // type is spelt out: the load goes on with a refused manifest.
        return std::expected<Manifest, Issues>(std::unexpect, Issues{std::move(*too_large)});
    }
    auto text = read_package_text(folder, name);
    if (!text) return std::unexpected(std::move(text.error()));
    auto value = parse_toml_value(name, *text);
    if (!value) return std::expected<Manifest, Issues>(std::unexpect, Issues{value.error()});
    return read_manifest(std::move(*value), checks);
}

/// The scene's entities (none without `scene.json`), or the issues that refuse it.
std::expected<std::expected<std::vector<SceneEntity>, Issues>, PackageError> load_scene(
    const fs::path& folder) {
    constexpr const char* name = "scene.json";
    // Only a scene that is really absent gives an empty list. A dangling link counts as present
    // and is then refused by read_package_text.
    if (folder_missing(folder / name)) return std::vector<SceneEntity>{};
    if (auto too_large = oversized_text(folder, name)) {
        return std::expected<std::vector<SceneEntity>, Issues>(std::unexpect,
                                                               Issues{std::move(*too_large)});
    }
    auto text = read_package_text(folder, name);
    if (!text) return std::unexpected(std::move(text.error()));
    auto value = parse_json_value(name, *text);
    if (!value) {
        return std::expected<std::vector<SceneEntity>, Issues>(std::unexpect,
                                                               Issues{value.error()});
    }
    return read_scene(std::move(*value));
}

/// Reads one side's folder into `scripts`; its problems go to `issues`.
std::expected<void, PackageError> load_side(const fs::path& folder, Side side,
                                            std::vector<Script>& scripts, Issues& issues) {
    const std::string side_folder(side_name(side));
    const fs::path path = folder / side_folder;
    if (folder_missing(path)) return {};
    auto entries = list_folder(folder, path);
    if (!entries) {
        return std::unexpected(
            PackageError::io(fmt::format("{}: {}", side_folder, entries.error())));
    }
    for (const FolderEntry& entry : *entries) {
        // `entry.name` may hold replacement characters and so differ from the name on disk. That
        // is enough for a message; the file is opened by this path only after `utf8_name` has been
        // required below.
        const std::string relative = fmt::format("{}/{}", side_folder, entry.name);
        if (entry.kind == EntryKind::OutsideLink) {
            issues.push_back({relative, outside_link_message});
            continue;
        }
        const fs::path file_name = entry.path.filename();
        // Only the last extension is removed: main.server.luau gives the script path
        // "main.server".
        const std::string stem = file_name.stem().string();
        const bool is_script = entry.kind == EntryKind::File && entry.utf8_name &&
                               file_name.extension() == ".luau" && !stem.empty();
        if (!is_script) {
            issues.push_back(
                {relative, fmt::format("{}/ may hold only .luau files, no other files or "
                                       "subdirectories",
                                       side_folder)});
            continue;
        }
        if (auto too_large = oversized_text(folder, relative)) {
            issues.push_back(std::move(*too_large));
            continue;
        }
        auto text = read_package_text(folder, relative);
        if (!text) return std::unexpected(std::move(text.error()));
        std::string_view source = *text;
        // The mark is itself valid UTF-8, so it passes the encoding check and has to be removed
        // here to stay out of the script. `source` is only a view into `text`; normalise_line_ends
        // makes the copy that is kept.
        if (source.starts_with(byte_order_mark)) source.remove_prefix(byte_order_mark.size());
        scripts.push_back(Script{side, stem, normalise_line_ends(source)});
    }
    return {};
}

}  // namespace

std::string manifest_file_name(const fs::path& folder) {
    // When neither spelling exists the plain name comes back, so the failing read names the file
    // that was expected.
    const fs::path resolved = resolve_respelt_path(folder / std::string(manifest_name));
    const std::string name = resolved.filename().string();
    if (name.empty() || !base::is_valid_utf8(name)) return std::string(manifest_name);
    return name;
}

std::expected<std::string, PackageError> read_package_text(const fs::path& folder,
                                                           const std::string& relative) {
    const fs::path path = folder / relative;
    // Control characters are escaped for messages only; the link check and the read use `relative`
    // as given.
    const std::string shown = base::escape_controls(relative);
    // The link check comes before the read so that no bytes are taken through a link that leaves
    // the folder.
    if (link_out_of(folder, relative)) {
        return std::unexpected(
            PackageError::io(fmt::format("{}: {}", shown, outside_link_message)));
    }
    auto bytes = sys::read_file(path, max_bundle_bytes_besides_images);
    if (!bytes) {
        return std::unexpected(
            PackageError::io(fmt::format("{}: {}", shown, bytes.error().to_string())));
    }
    if (!base::is_valid_utf8(*bytes)) {
        return std::unexpected(
            PackageError::io(fmt::format("{}: the file is not valid UTF-8 text", shown)));
    }
    return std::move(*bytes);
}

std::expected<LoadedPackage, PackageError> load_package_folder(const fs::path& folder,
                                                               const LoadFolderOptions& options) {
    auto manifest = load_manifest(folder, options.checks);
    if (!manifest) return std::unexpected(std::move(manifest.error()));
    auto scene = load_scene(folder);
    if (!scene) return std::unexpected(std::move(scene.error()));

    Issues problems;
    std::vector<Script> scripts;
    // Scripts are read even when the manifest or scene was refused, so that their problems are
    // reported together.
    for (Side side : {Side::Server, Side::Client, Side::Shared}) {
        auto read = load_side(folder, side, scripts, problems);
        if (!read) return std::unexpected(std::move(read.error()));
    }
    // Sides sort by name (client, server, shared), not in the order they were read. Sorting by
    // stem also differs from the listing order: a-b.luau is listed before a.luau, since "-" is
    // below ".", yet script "a" comes before "a-b" here.
    std::sort(scripts.begin(), scripts.end(), [](const Script& a, const Script& b) {
        if (a.side != b.side) return side_name(a.side) < side_name(b.side);
        return a.path < b.path;
    });

    if (!*manifest) {
        for (Issue& issue : manifest->error()) problems.push_back(std::move(issue));
    }
    if (!*scene) {
        for (Issue& issue : scene->error()) problems.push_back(std::move(issue));
    }
    // The package cannot be filled without both parts, so the load stops with what was found so
    // far; problems of the media folders are not in this list.
    if (!*manifest || !*scene) return std::unexpected(PackageError::problems(std::move(problems)));

    Package package;
    package.manifest = std::move(**manifest);
    package.entities = std::move(**scene);
    package.scripts = std::move(scripts);

    auto images = read_images_folder(folder, "images", 0, package.images, problems);
    if (!images) return std::unexpected(std::move(images.error()));
    std::sort(package.images.begin(), package.images.end(),
              [](const PackageFile& a, const PackageFile& b) { return a.path < b.path; });

    auto sounds = read_sounds_folder(folder, problems);
    if (!sounds) return std::unexpected(std::move(sounds.error()));
    package.sounds = std::move(*sounds);

    auto sections = read_data_sections(folder, problems);
    if (!sections) return std::unexpected(std::move(sections.error()));
    package.sections = std::move(*sections);

    Issues warnings;
    // Validation runs even when problems were already found, so its issues join the same list. Its
    // warnings reach the caller only if the load succeeds.
    if (options.validate_package) {
        auto validated = options.validate_package(package);
        if (validated) {
            warnings = std::move(*validated);
        } else {
            for (Issue& issue : validated.error()) problems.push_back(std::move(issue));
        }
    }
    if (!problems.empty()) return std::unexpected(PackageError::problems(std::move(problems)));

    // A package that loads must also travel as a bundle: write it, check its size and read it
    // back, so a local run never accepts what players could not receive. The copy read back
    // is compared with the package, then dropped.
    const std::vector<std::uint8_t> bundle = write_bundle(package);
    if (auto too_large = check_bundle_size(bundle.size(), package.images)) {
        return std::unexpected(PackageError::problems({std::move(*too_large)}));
    }
    auto read_back = read_bundle(bundle);
    // A bundle that cannot be read back refuses the package with the bundle reader's own error.
    if (!read_back) return std::unexpected(std::move(read_back.error()));
    // The bundle's layout is fixed; what it cannot carry is told, so that a publish or a pull
    // never drops a value in silence.
    for (Issue& loss : read_back_losses(package, *read_back)) warnings.push_back(std::move(loss));
    // `package` is moved only now, after the bundle writer and the loss comparison have used it.
    return LoadedPackage{std::move(package), std::move(warnings)};
}

}  // namespace dravo::package
