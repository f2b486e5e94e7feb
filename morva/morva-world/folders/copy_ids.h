#pragma once
// The names of scene copies: a world resource that name lookups consult after the scene's own
// names. Absent until copies are made.

#include <map>
#include <string>

#include "morva/morva-world/ids.h"

namespace morva::world {

/// Scene-copy names to script ids and back.
struct CopyIds {
    std::map<std::string, ScriptId, std::less<>> by_name;
    std::map<ScriptId, std::string> by_id;
};

}  // namespace morva::world
