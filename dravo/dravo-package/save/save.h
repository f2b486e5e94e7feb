#pragma once
// The package writer: puts an in-memory Package back into a game folder. The manifest is
// written only when it says something else than the file already does, and then merged into
// the existing text so that the creator's comments, order, spacing and line ends survive.
// Text files go through a temporary file beside the target; nothing is ever deleted.

#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/manifest.h"
#include "dravo/dravo-package/package.h"

namespace dravo::package {

/// Whether `text` reads back (TOML, then `read_manifest` with `checks`) as `manifest`, field
/// by field. Not-a-number values count as equal to themselves here, so that a manifest that
/// holds one still matches its own file.
bool manifest_matches(std::string_view text, const Manifest& manifest,
                      const ManifestChecks& checks = {});

/// Writes the folder's manifest (`manifest_file_name`): nothing when the file already reads
/// as `manifest`; else the merged or the fresh text, in the file's line ends. A manifest that
/// TOML cannot carry without loss is refused and nothing is written.
std::expected<void, PackageError> save_package(const std::filesystem::path& folder,
                                               const Manifest& manifest,
                                               const ManifestChecks& checks = {});

/// The text of `scene.json`: one entity per line.
std::string scene_json_text(const std::vector<SceneEntity>& entities);

/// One entity's line of `scene.json` (without its separator), and the whole text from such
/// lines: `scene_json_text` is the two together, for writers that keep lines of unchanged
/// entities.
std::string scene_entity_line(const SceneEntity& entity);
std::string scene_json_from_lines(std::span<const std::string> lines);

/// Writes `scene.json` in the folder, unless the file already reads as `entities`.
std::expected<void, PackageError> write_scene_json(const std::filesystem::path& folder,
                                                   const std::vector<SceneEntity>& entities);

/// What the package's JSON files (the scene and the data-section files) cannot hold: each
/// non-finite number, which they write as null, as a warning at its place, such as
/// ("scene.json: entities[0].components.Part.size[2]", "inf reads back as null"). A package
/// from a bundle may hold them; whoever writes it into a folder tells them.
Issues folder_text_losses(const Package& package);

/// Writes a whole package into `folder` (created when missing): manifest, scene, scripts,
/// images, sounds and data-section files, stopping at the first failure. A file that already
/// says what would be written is not touched; files the package does not hold are left alone.
/// Names that would lead out of `folder` refuse the package before anything is written.
std::expected<void, PackageError> write_package_folder(const std::filesystem::path& folder,
                                                       const Package& package,
                                                       const ManifestChecks& checks = {});

}  // namespace dravo::package
