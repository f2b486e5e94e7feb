/*
 * Decodes bundle bytes into a Package in stages, each of which ends the read with an error if it
 * fails: total size, header, record, agreement of the parts, core nodes, names, size without
 * images, media, and last the caller's own validation. The decoded record is an intermediate form
 * whose strings and values are moved into the package, so it is used up on the way. The package is
 * returned only after the last stage, so a caller never receives a partly checked one.
 */
#include "dravo/dravo-package/bundle/bundle_reader.h"

#include <fmt/format.h>

#include <string>
#include <utility>

#include "dravo/dravo-package/bundle/bundle_paths.h"
#include "dravo/dravo-package/bundle/bundle_size.h"
#include "dravo/dravo-package/bundle/part_checks.h"
#include "dravo/dravo-package/bundle/version_records.h"
#include "dravo/dravo-package/media/media_folders.h"
#include "lib/binser/reader.h"

namespace dravo::package {
namespace {

std::unexpected<PackageError> bundle_failure(std::string message) {
    return std::unexpected(PackageError::bundle(std::move(message)));
}

std::unexpected<PackageError> problems(Issues issues) {
    return std::unexpected(PackageError::problems(std::move(issues)));
}

// Fills the manifest scalars, pins, entities and scripts from the core record; the core
// nodes are checked against their roots (pins' settings, then components) first.
std::expected<void, PackageError> apply_core(BundleCoreDto& core, Package& package) {
    // The roots are listed as fill_core in the writer pushes them: first the settings of the pins,
    // then the components entity by entity.
    std::vector<std::uint32_t> roots;
    for (const BlockPinDto& pin : core.blocks) roots.push_back(pin.settings);
    for (const SceneEntityDto& entity : core.entities) {
        for (const NamedNodeDto& component : entity.components) roots.push_back(component.node);
    }
    // This must come before the loops below, which pass node indices taken from the bytes to
    // take_value_node.
    if (auto problem = check_value_nodes(core.nodes, roots)) {
        return problems({Issue{"bundle", std::move(*problem)}});
    }
    Manifest& m = package.manifest;
    m.name = std::move(core.name);
    m.engine_api = core.engine_api;
    m.tick_hz = core.tick_hz;
    m.max_players = core.max_players;
    m.voice = core.voice;
    m.relevance_radius = core.relevance_radius;
    for (BlockPinDto& pin : core.blocks) {
        m.blocks.push_back(
            BlockPin{std::move(pin.name), take_value_node(core.nodes, pin.settings), pin.version});
    }
    for (SceneEntityDto& dto : core.entities) {
        SceneEntity entity{std::move(dto.id), std::move(dto.folder), {}};
        for (NamedNodeDto& component : dto.components) {
            entity.components.push_back(SceneComponent{
                std::move(component.name), take_value_node(core.nodes, component.node)});
        }
        package.entities.push_back(std::move(entity));
    }
    for (ScriptDto& script : core.scripts) {
        package.scripts.push_back(Script{static_cast<Side>(script.side), std::move(script.path),
                                         std::move(script.source)});
    }
    return {};
}

// Fills the manifest fields and file lists that apply_core leaves alone. It moves them out, so
// `content` must not be read afterwards.
void apply_content(BundleContent& content, Package& package) {
    Manifest& m = package.manifest;
    m.actions = std::move(content.actions);
    m.items = std::move(content.items);
    m.quick_use = content.quick_use;
    m.quick_use_off = std::move(content.quick_use_off);
    m.tables = std::move(content.tables);
    m.view = content.view;
    package.images = std::move(content.images);
    package.sounds = std::move(content.sounds);
    package.sections = std::move(content.sections);
}

}  // namespace

Issues check_bundle_images(const std::vector<PackageFile>& images) {
    Issues issues;
    // A bad image does not stop the loop, so one call reports all of them.
    for (const PackageFile& image : images) {
        const auto size = png_size(image.bytes);
        if (!size) {
            issues.push_back(Issue{image.path, "not a PNG"});
        } else if (auto problem = check_image_size(size->first, size->second)) {
            issues.push_back(Issue{image.path, std::move(*problem)});
        }
    }
    return issues;
}

std::expected<Package, PackageError> read_bundle(std::span<const std::uint8_t> bytes,
                                                 const ReadBundleOptions& options) {
    // Too large: refused before any byte is looked at.
    if (bytes.size() > max_bundle_bytes) return problems({bundle_too_large(bytes.size())});

    // Bytes without a header are version 1, whose core record starts at the first byte.
    std::uint8_t version = 1;
    std::size_t start = 0;
    // The size test comes first so that the four header bytes exist before they are read.
    if (bytes.size() >= 4 && bytes[0] == bundle_magic && bytes[1] == 'T' && bytes[2] == 'B') {
        version = bytes[3];
        start = 4;
        // A header that says 1 is refused as well, since that version is written without one.
        if (version < 2 || version > max_bundle_version) {
            return bundle_failure(fmt::format("bundle format version {}; this build reads up to {}",
                                              version, max_bundle_version));
        }
    }

    binser::Reader reader(bytes.subspan(start));
    // Every list element has at least one byte of its own outside any image's bytes, so a
    // bundle within the size limits never holds more elements than it has bytes besides its
    // images. Bounding them keeps a forged bundle of tiny elements from claiming far more
    // memory than its bytes.
    reader.set_element_budget(max_bundle_bytes_besides_images);
    // Errors are kept in the reader and looked at after the call, so the record may be half filled
    // until the tests below have passed.
    BundleRecord record = read_version_record(reader, version);
    // Tested ahead of the general error so that running out of the element budget is reported as a
    // size issue on "bundle" and not as a decoding message.
    if (reader.error() == binser::DecodeError::too_many_elements) {
        return problems(
            {Issue{"bundle",
                   fmt::format("more than {} bytes besides its images; at most {}",
                               max_bundle_bytes_besides_images, max_bundle_bytes_besides_images)}});
    }
    if (!reader.ok()) return bundle_failure(std::string(binser::message(*reader.error())));
    // The record must use up the input exactly; otherwise different byte strings could decode to
    // the same package.
    if (reader.remaining() != 0) {
        return bundle_failure(fmt::format("{} trailing bytes", reader.remaining()));
    }

    // Runs while the record is still whole, because apply_core moves names, scripts and values out
    // of record.core.
    auto content = check_bundle_parts(record, version);
    if (!content) return bundle_failure(std::move(content.error()));

    Package package;
    if (auto ok = apply_core(record.core, package); !ok)
        return std::unexpected(std::move(ok.error()));
    apply_content(*content, package);

    // Names from the bundle become file names when the package is written to a folder.
    if (auto unsafe = find_unsafe_bundle_path(package)) return problems({std::move(*unsafe)});

    // The total was already tested on entry, so what can fail here is the limit on bytes besides
    // the images, which needs the decoded image sizes.
    if (auto too_large = check_bundle_size(bytes.size(), package.images)) {
        return problems({std::move(*too_large)});
    }
    // Image and sound issues are gathered in one list, images first, and returned together.
    Issues media = check_bundle_images(package.images);
    for (const PackageFile& sound : package.sounds) {
        if (auto problem = check_sound_file(sound.bytes)) {
            media.push_back(Issue{sound.path, std::move(*problem)});
        }
    }
    if (!media.empty()) return problems(std::move(media));

    // An unset std::function would throw when called, so it is skipped. Since this check comes
    // last, it sees only packages that passed everything above.
    if (options.validate_package) {
        Issues issues = options.validate_package(package);
        if (!issues.empty()) return problems(std::move(issues));
    }
    return package;
}

}  // namespace dravo::package
