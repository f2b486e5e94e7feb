#pragma once
// Package: one game package in memory (what the folder loader and the bundle reader make and
// what the bundle writer and the package writer consume), and PackageError, a failed load.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/values/data_value.h"
#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/manifest.h"

namespace dravo::package {

/// One component of a scene entity: its kind name and its value (a map).
struct SceneComponent {
    std::string name;
    DataValue value;

    bool operator==(const SceneComponent&) const = default;
};

/// One entity of `scene.json`.
struct SceneEntity {
    /// Any string the scene gives.
    std::string id;
    std::optional<std::string> folder;
    /// In byte order of the component names.
    std::vector<SceneComponent> components;

    bool operator==(const SceneEntity&) const = default;
};

/// The side a script runs on, from the folder it came from.
enum class Side : std::uint8_t { Server, Client, Shared };

/// The folder name of a side ("server", "client", "shared").
std::string_view side_name(Side side);

/// One Luau script.
struct Script {
    Side side = Side::Server;
    /// The file name without `.luau` (`main` for `server/main.luau`).
    std::string path;
    /// The text, with "\r\n" line ends turned into "\n" and no byte-order mark.
    std::string source;

    bool operator==(const Script&) const = default;
};

/// One file of `images/` or `sounds/`.
struct PackageFile {
    /// Relative to the game folder, with "/" separators ("images/props/box.png").
    std::string path;
    std::vector<std::uint8_t> bytes;

    bool operator==(const PackageFile&) const = default;
};

/// One file of a data-section folder such as `maps/`.
struct SectionFile {
    /// The file name without ".json".
    std::string id;
    DataValue value;

    bool operator==(const SectionFile&) const = default;
};

/// A game package in memory; every field owns its data.
struct Package {
    Manifest manifest;
    /// In the order of the scene's `entities` list.
    std::vector<SceneEntity> entities;
    /// Sorted by side name ("client", "server", "shared"), then by path, byte by byte.
    std::vector<Script> scripts;
    /// Sorted by path.
    std::vector<PackageFile> images;
    /// Sorted by path.
    std::vector<PackageFile> sounds;
    /// Data-section folders holding at least one file, in byte order of folder names; each
    /// folder's files sorted by id.
    std::map<std::string, std::vector<SectionFile>> sections;

    bool operator==(const Package&) const = default;
};

/// Why a package could not be loaded.
struct PackageError {
    enum class Kind : std::uint8_t {
        /// A file or folder could not be read (or written): "{relative path}: {system text}".
        Io,
        /// The bundle reader refused the package's own bundle.
        Bundle,
        /// The folder was read but has problems (never an empty list).
        Problems,
    };

    Kind kind = Kind::Io;
    /// The text of `Io` and `Bundle`.
    std::string message;
    /// The problems of `Problems`.
    Issues issues;

    static PackageError io(std::string message);
    static PackageError bundle(std::string message);
    static PackageError problems(Issues issues);

    /// The printed lines: one for `Io` and `Bundle`, one per issue for `Problems`.
    std::vector<std::string> lines() const;
    /// The lines joined by "\n".
    std::string to_string() const;

    bool operator==(const PackageError&) const = default;
};

/// A package that loaded, with the warnings that did not stop the load.
struct LoadedPackage {
    Package package;
    Issues warnings;
};

}  // namespace dravo::package
