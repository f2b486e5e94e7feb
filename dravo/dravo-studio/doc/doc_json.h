#pragma once
// The document's JSON text, the `doc` of a `Granted` answer: one compact object with exactly
// the members "name", "entities" (`EntityDto`s in document order), "blocks" (`PinDto`s in
// document order), "scripts" (script key to source), "tables" (name to rows) and "maps" (id to
// map), the last three in byte order of their keys. Writing cannot fail.

#include <string>

#include "dravo/dravo-studio/doc/doc.h"

namespace dravo::studio {

/// The document as JSON text.
std::string doc_to_json(const StudioDoc& doc);

}  // namespace dravo::studio
