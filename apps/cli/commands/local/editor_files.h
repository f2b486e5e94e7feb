#pragma once
// Editor files of a game folder: the type files (refreshed every time) and three small settings
// files that point a Luau language server at them (created once, never overwritten, so that a
// creator's own changes survive).

#include <filesystem>

#include "lib/base/error.h"

namespace cli {

/// `.luaurc`: non-strict mode and the `blocks`, `shared` and `std` require aliases, as paths from
/// the game folder that Luau's require resolver takes ("./...").
inline constexpr std::string_view luaurc_text =
    "{\"languageMode\":\"nonstrict\",\"aliases\":{\"blocks\":\"./types/blocks\",\"shared\":"
    "\"./shared\",\"std\":\"./types/std\"}}\n";
/// `.vscode/settings.json`: the language server's platform, definition file and ignored types.
inline constexpr std::string_view vscode_settings_text =
    "{\r\n"
    "    \"luau-lsp.platform.type\": \"standard\",\r\n"
    "    \"luau-lsp.types.roblox\": false,\r\n"
    "    \"luau-lsp.types.definitionFiles\": [\"types/globals.d.luau\"],\r\n"
    "    \"luau-lsp.ignoreGlobs\": [\"types/**\"]\r\n"
    "}\r\n";
/// `.vscode/extensions.json`: the Luau language-server extension.
inline constexpr std::string_view vscode_extensions_text =
    "{\"recommendations\":[\"johnnymorganz.luau-lsp\"]}\n";

/// Regenerates the type files, then creates the settings files that don't exist yet. A game with
/// problems fails with the rendered problem list, less the first line's "error: " (the command
/// line puts its own before the failure), and gets no new file.
base::Result<void> refresh_editor_files(const std::filesystem::path& dir);

/// `refresh_editor_files`, turning a failure into one warning line on standard error.
void refresh_editor_files_or_warn(const std::filesystem::path& dir);

}  // namespace cli
