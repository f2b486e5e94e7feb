#include <fmt/format.h>

#include "morva/morva-physics/physics_types.h"

namespace morva::physics {

std::string body_handle_text(BodyHandle handle) { return fmt::format("BodyHandle({})", handle); }

}  // namespace morva::physics
