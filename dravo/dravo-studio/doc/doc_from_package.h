#pragma once
// Building the studio document from a loaded package (from a folder or from a bundle), with
// the document's tables from the manifest and its tile maps from the package. Never fails:
// whatever the package holds is copied.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dravo/dravo-package/package.h"
#include "dravo/dravo-studio/doc/doc.h"

namespace dravo::studio {

/// The document of a package: name, entities in scene order, pins in manifest order, scripts
/// by key (a later script of the same key wins), the manifest's tables and the tile maps (a
/// later map of the same id wins).
StudioDoc doc_from_package(const package::Package& package);

/// The document's tables: every manifest table under its name (a later one of the same name
/// wins), then "actions" with one row per declared action and "items" with one row per
/// declared item, when there are any; each of these two replaces a manifest table so named.
std::map<std::string, Shared<DataList>> tables_from_manifest(const package::Manifest& manifest);

/// The package's tile maps in package order: the files of the data folder "maps".
std::vector<std::pair<std::string, DataValue>> package_maps(const package::Package& package);

}  // namespace dravo::studio
